/*
 * Turns the live particles of the ParticleSystem on the same object into world-space quads for the
 * render system. Bounds and drawing both go through the system's WorldPosition, so they agree in
 * either simulation space.
 */
#include "platform/render/particle_renderer.hpp"

#include "platform/particles/particle_system.hpp"
#include "platform/render/render_system.hpp"

namespace platform {

Bounds ParticleSystemRenderer::bounds() const {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  if (!system || system->particleCount() == 0) return Bounds(transform().position(), Vector3::zero());
  const std::vector<Particle>& live = system->particles();
  auto boxOf = [system](const Particle& p) { return Bounds(system->WorldPosition(p), Vector3::one() * p.size); };
  // The first particle seeds the box, which is why the early return for zero particles must come
  // before front().
  Bounds box = boxOf(live.front());
  for (std::size_t i = 1; i < live.size(); ++i) box.Encapsulate(boxOf(live[i]));
  return box;
}

void ParticleSystemRenderer::Render(RenderSystem& system) {
  const ParticleSystem* particles = GetComponent<ParticleSystem>();
  if (!particles || particles->particleCount() == 0) return;
  // clear() keeps the capacity, so a steady particle count allocates nothing.
  quads_.clear();
  const bool local = particles->simulationSpace == SimulationSpace::Local;
  for (const Particle& p : particles->particles()) {
    Vector3 stretch;
    // Quads want world directions, so velocities simulated in local space are turned first. A
    // speed of 10 with a scale of 0.04 gives a streak of 0.4.
    if (velocityScale > 0) stretch = (local ? transform().TransformDirection(p.velocity) : p.velocity) * velocityScale;
    quads_.push_back({particles->WorldPosition(p), p.size, p.color * material.color, p.rotation, stretch});
  }
  render::ParticleStyle style;
  // Opaque has no case of its own and falls to Alpha with Transparent.
  style.blend = material.renderMode == Material::RenderMode::Additive ? render::BlendMode::Additive
                                                                      : render::BlendMode::Alpha;
  style.texture = system.TextureFor(material.mainTexture.ptr);
  system.DrawParticles(quads_, style);
}

void ParticleSystemRenderer::Reflect(TypeBuilder<ParticleSystemRenderer>& t) {
  t.Base<Renderer>();
  t.Field("material", &ParticleSystemRenderer::material);
  t.Field("velocityScale", &ParticleSystemRenderer::velocityScale);
}

PLATFORM_REGISTER_TYPE(ParticleSystemRenderer);

}  // namespace platform

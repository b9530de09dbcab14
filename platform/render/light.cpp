/*
 * Keeps the render system's set of lights in step with which are enabled, and exposes the authored
 * fields to reflection.
 */
#include "platform/render/light.hpp"

#include "platform/render/render_system.hpp"

namespace platform {

void Light::OnEnable() { Engine::Get().System<RenderSystem>().Add(*this); }

void Light::OnDisable() {
  // Once the engine is gone there is nothing to leave.
  if (Engine::Exists()) Engine::Get().System<RenderSystem>().Remove(*this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("type", &Light::type).Field("color", &Light::color).Field("intensity", &Light::intensity);
}
PLATFORM_REGISTER_TYPE(Light);

}  // namespace platform

/*
 * Simulates particles on the CPU. Update ages and moves the live ones, drops the expired, then
 * turns the rate into a whole number of spawns spread along the path from the last pose; Emit
 * reaches the same Spawn directly with age 0. Spawn and Update share Advance, so a particle born
 * mid-step is moved by the same rule as the others. The debt, play time and last pose carry over
 * from one update to the next.
 */
#include "platform/particles/particle_emitter.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Two unit vectors across `axis`, which must be a unit vector.
void Across(Vector3 axis, Vector3& u, Vector3& v) {
  // Up would be nearly parallel to a steep axis and its cross product close to zero, so right
  // takes over there.
  Vector3 helper = std::fabs(axis.y) < 0.99f ? Vector3::up() : Vector3::right();
  u = Vector3::Cross(helper, axis).normalized();
  v = Vector3::Cross(axis, u);
}

Vector3 UnitOrForward(Vector3 direction) {
  // A zero direction has no heading, so forward stands in for it.
  Vector3 n = direction.normalized();
  return n == Vector3::zero() ? Vector3::forward() : n;
}

}  // namespace

UniformRandom UniformFrom(std::mt19937& engine) {
  // The top 24 of 32 bits fit a float exactly, so the largest result is 16777215/16777216, still
  // below 1. The engine is held by reference and must outlive the returned function.
  return [&engine] { return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f); };
}

ParticleEmitter::ParticleEmitter(const EmitterSettings& settings)
    : settings_(settings), playing_(settings.playOnAwake) {}

void ParticleEmitter::Play() {
  // Playing already means no restart: the elapsed duration keeps counting.
  if (playing_) return;
  playing_ = true;
  playTime_ = 0.0f;
}

void ParticleEmitter::Stop(bool clear) {
  playing_ = false;
  // A fraction owed before the stop must not come out after the next Play.
  emissionDebt_ = 0.0;
  if (clear) Clear();
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count, const Pose& emitterPose, const UniformRandom& random) {
  // With 90 of 100 alive, a count of 25 becomes 10. If the limit was lowered below the live count,
  // this goes negative and the loop does not run.
  count = std::min(count, settings_.maxParticles - particleCount());
  for (int i = 0; i < count; ++i) Spawn(emitterPose, 0.0f, random);
}

void ParticleEmitter::Spawn(const Pose& pose, float age, const UniformRandom& random) {
  if (particleCount() >= settings_.maxParticles) return;
  const EmitterSettings& s = settings_;
  Particle p;
  // The draws always come in this order, so a seed fixes every particle.
  p.lifetime = s.startLifetime.Pick(random);
  float speed = s.startSpeed.Pick(random);
  p.startSize = p.size = s.startSize.Pick(random);
  p.startColor = p.color = s.startColor.Pick(random);
  p.rotation = s.startRotation.Pick(random);

  Vector3 local, direction;
  switch (s.shape) {
    case EmitterShape::Cone: {
      Vector3 axis = UnitOrForward(s.direction), u, v;
      Across(axis, u, v);
      // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half
      // the radius, which encloses a quarter of the area.
      float r = s.radius * std::sqrt(random());
      float around = 2.0f * mathf::PI * random();
      local = u * (r * std::cos(around)) + v * (r * std::sin(around));
      // Uniform over the cap of directions within the half-angle.
      float cosLimit = std::cos(mathf::Clamp(s.angle, 0.0f, 90.0f) * mathf::Deg2Rad);
      // At 60 degrees cosLimit is 0.5, so a draw of 0.5 gives a cosine of 0.75, a tilt of about 41
      // degrees.
      float cosTilt = 1.0f - (1.0f - cosLimit) * random();
      float sinTilt = std::sqrt(std::fmax(0.0f, 1.0f - cosTilt * cosTilt));
      float spin = 2.0f * mathf::PI * random();
      direction = axis * cosTilt + (u * std::cos(spin) + v * std::sin(spin)) * sinTilt;
      break;
    }
    case EmitterShape::Sphere: {
      // An even height z with an even turn around it covers the sphere evenly.
      float z = 2.0f * random() - 1.0f;
      float around = 2.0f * mathf::PI * random();
      float ring = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
      direction = {ring * std::cos(around), ring * std::sin(around), z};
      // The cube root does for volume what the root does for a disc: a draw of 0.125 gives half
      // the radius.
      local = direction * (s.radius * std::cbrt(random()));
      break;
    }
    case EmitterShape::Box: {
      float x = random() - 0.5f, y = random() - 0.5f, z = random() - 0.5f;
      local = {x * s.boxSize.x, y * s.boxSize.y, z * s.boxSize.z};
      direction = UnitOrForward(s.direction);
      break;
    }
  }
  if (s.simulationSpace == SimulationSpace::World) {
    p.position = pose.TransformPoint(local);
    p.velocity = pose.rotation * (direction * speed);
  } else {
    p.position = local;
    p.velocity = direction * speed;
  }
  particles_.push_back(p);
  if (age > 0.0f) {
    Vector3 gravity = s.gravity * s.gravityModifier;
    if (s.simulationSpace == SimulationSpace::Local) gravity = Quaternion::Inverse(pose.rotation) * gravity;
    Particle& spawned = particles_.back();
    Advance(spawned, age, gravity);
    // Its whole life fitted into the rest of the step. The random draws are spent all the same.
    if (spawned.age >= spawned.lifetime) particles_.pop_back();
  }
}

void ParticleEmitter::Advance(Particle& p, float dt, Vector3 gravity) const {
  p.age += dt;
  // Velocity changes before position, so the new velocity carries the particle through the whole
  // step.
  p.velocity += gravity * dt;
  p.position += p.velocity * dt;
  float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
  p.color = p.startColor * Color::Lerp(Color::white(), settings_.endColorFactor, t);
  p.size = p.startSize * mathf::Lerp(1.0f, settings_.endSizeFactor, t);
}

void ParticleEmitter::Update(float dt, const Pose& emitterPose, const UniformRandom& random) {
  // Written as a negation so that NaN is turned away too. The last pose stays, so the next valid
  // step covers the movement since.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  const EmitterSettings& s = settings_;
  Vector3 gravity = s.gravity * s.gravityModifier;
  // Local particles turn with the emitter, so world gravity is brought into its frame to keep
  // pulling down in the world.
  if (s.simulationSpace == SimulationSpace::Local) gravity = Quaternion::Inverse(emitterPose.rotation) * gravity;

  for (Particle& p : particles_) Advance(p, dt, gravity);
  // Expired particles go before emission, which frees their places under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const Pose from = hasLastPose_ ? lastPose_ : emitterPose;
  // The part of the step that still lies within the duration of an emitter that does not loop.
  float window = dt;
  if (playing_ && !s.looping) {
    // With duration 5, play time 4.99 and a 0.02 s step, only 0.01 s still emits.
    window = std::clamp(s.duration - playTime_, 0.0f, dt);
    playTime_ += dt;
  }
  if (playing_ && s.emissionEnabled && window > 0.0f && s.rateOverTime > 0.0f && std::isfinite(s.rateOverTime)) {
    emissionDebt_ += static_cast<double>(s.rateOverTime) * window;
    // The small allowance keeps 10 per second over fifty 0.02 s steps at exactly 10.
    auto due = static_cast<int>(std::floor(emissionDebt_ + 1e-6));
    // The allowance can round up to one more than was owed, which would leave a tiny negative
    // debt.
    emissionDebt_ = std::max(0.0, emissionDebt_ - due);
    for (int i = 0; i < due; ++i) {
      // Spread over the window: the i-th leaves at this fraction of the step and has lived the rest.
      float leftAt = (static_cast<float>(i) + 0.5f) / static_cast<float>(due) * (window / dt);
      Pose at{Vector3::Lerp(from.position, emitterPose.position, leftAt),
              Quaternion::Slerp(from.rotation, emitterPose.rotation, leftAt)};
      Spawn(at, (1.0f - leftAt) * dt, random);
    }
    if (particleCount() >= s.maxParticles) emissionDebt_ = 0.0;
  }
  if (playing_ && !s.looping && playTime_ >= s.duration && particles_.empty()) Stop();
  // Recorded while stopped as well, so an emitter moved and then started does not trail particles
  // from its old place.
  lastPose_ = emitterPose;
  hasLastPose_ = true;
}

Vector3 ParticleEmitter::WorldPosition(const Particle& p, const Pose& emitterPose) const {
  return settings_.simulationSpace == SimulationSpace::Local ? emitterPose.TransformPoint(p.position) : p.position;
}

}  // namespace platform

/*
 * Connects the particle emitter to scene objects. The codecs read and write ranges in their short
 * or paired form, and Reflect exposes the settings under their file names. At run time the
 * component's public fields are the master copy: OnEnable, LateUpdate and Emit each call Apply to
 * copy them into the emitter before acting. Stepping and bursts both draw from the shared engine
 * source, so the order of these calls affects which numbers each system gets.
 */
#include "platform/particles/particle_system.hpp"

#include "platform/core/random.hpp"
#include "platform/core/time.hpp"

namespace platform {
namespace {

// The engine's one seeded source, as numbers in [0, 1).
const UniformRandom& EngineRandom() {
  // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
  static const UniformRandom random = [] { return static_cast<float>(Random::NextUInt() >> 8) * (1.0f / 16777216.0f); };
  return random;
}

}  // namespace

void Codec<FloatRange>::Load(FloatRange& v, const Json& j, LoadContext& c) {
  if (j.is_number()) {
    v = FloatRange(j.get<float>());
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    // The bounds are not sorted; [3, 1] still picks values between the two.
    v = FloatRange(j[0].get<float>(), j[1].get<float>());
  } else {
    // The value keeps what it held before when the input has the wrong form.
    c.Fail("expected a number or [min, max], found " + (j.is_array() ? j.dump() : detail::TypeName(j)));
  }
}

Json Codec<FloatRange>::Save(const FloatRange& v, SaveContext&) {
  // Equal bounds collapse to one number, so [2, 2] is written back as 2.
  return v.min == v.max ? Json(v.min) : Json::array({v.min, v.max});
}

Inspected Codec<FloatRange>::Inspect(const FloatRange& v) {
  // Save ignores its context for this type, so one without any backing is enough.
  SaveContext none(nullptr, nullptr);
  return Inspected::Of(Save(v, none));
}

void Codec<ColorRange>::Load(ColorRange& v, const Json& j, LoadContext& c) {
  // A colour is itself an array of numbers or a text; two of those make a range.
  if (j.is_array() && j.size() == 2 && !j[0].is_number()) {
    {
      // The inner braces end this scope before the one for element 1 opens, so the two do not
      // nest.
      auto scope = c.At(0);
      Codec<Color>::Load(v.min, j[0], c);
    }
    auto scope = c.At(1);
    Codec<Color>::Load(v.max, j[1], c);
  } else {
    Codec<Color>::Load(v.min, j, c);
    // Equal ends make Pick return the colour without a random draw, and Save write it as one
    // colour again.
    v.max = v.min;
  }
}

Json Codec<ColorRange>::Save(const ColorRange& v, SaveContext& c) {
  if (v.min == v.max) return Codec<Color>::Save(v.min, c);
  return Json::array({Codec<Color>::Save(v.min, c), Codec<Color>::Save(v.max, c)});
}

Inspected Codec<ColorRange>::Inspect(const ColorRange& v) {
  SaveContext none(nullptr, nullptr);
  return Inspected::Of(Save(v, none));
}

void ParticleSystem::Emit(int count) {
  // Without this, a burst right after a field change would still use the values of the last step.
  Apply();
  emitter_.Emit(count, PoseNow(), EngineRandom());
}

void ParticleSystem::OnEnable() {
  Apply();
  // The constructor leaves the emitter stopped, so a system with playOnAwake off waits for an
  // explicit Play. On an emitter that is still playing, this call changes nothing and its duration
  // runs on.
  if (playOnAwake) Play();
}

void ParticleSystem::LateUpdate() {
  Apply();
  // Apply has to come first, so that changes made during the game's Update calls count in this
  // frame's step.
  emitter_.Update(Time::deltaTime(), PoseNow(), EngineRandom());
}

Pose ParticleSystem::PoseNow() const { return {transform().position(), transform().rotation()}; }

void ParticleSystem::Apply() {
  // Values written straight to the emitter's settings are overwritten here. Gravity and direction
  // have no field and keep the emitter's defaults: 9.81 downwards, and the local z axis, which
  // makes cones and boxes follow the object's forward. A new setting needs a line here as well as
  // one in Reflect.
  EmitterSettings& s = emitter_.settings();
  s.startLifetime = startLifetime;
  s.startSpeed = startSpeed;
  s.startSize = startSize;
  s.startRotation = startRotation;
  s.startColor = startColor;
  s.endColorFactor = endColorFactor;
  s.endSizeFactor = endSizeFactor;
  s.gravityModifier = gravityModifier;
  s.simulationSpace = simulationSpace;
  s.maxParticles = maxParticles;
  s.emissionEnabled = emission.enabled;
  s.rateOverTime = emission.rateOverTime;
  s.shape = shape.shapeType;
  s.angle = shape.angle;
  s.radius = shape.radius;
  s.boxSize = shape.boxSize;
  s.playOnAwake = playOnAwake;
  s.looping = looping;
  s.duration = duration;
}

void EmissionModule::Reflect(TypeBuilder<EmissionModule>& t) {
  t.Field("enabled", &EmissionModule::enabled).Field("rateOverTime", &EmissionModule::rateOverTime);
}

void ShapeModule::Reflect(TypeBuilder<ShapeModule>& t) {
  t.Field("shapeType", &ShapeModule::shapeType)
      .Field("angle", &ShapeModule::angle)
      .Field("radius", &ShapeModule::radius)
      .Field("boxSize", &ShapeModule::boxSize);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  // These names are the keys in scene and prefab files; renaming one would break files that use
  // it.
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColorFactor", &ParticleSystem::endColorFactor)
      .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("emission", &ParticleSystem::emission)
      .Field("shape", &ParticleSystem::shape);
  t.Operation("Play", &ParticleSystem::Play)
      .Operation("Stop", &ParticleSystem::Stop)
      .Operation("Clear", &ParticleSystem::Clear)
      .Operation("Emit", &ParticleSystem::Emit);
  // Read from the emitter on request, with no setter given, since they are results of the
  // simulation.
  t.Property("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
      .Property("isAlive", [](const ParticleSystem& p) { return p.isAlive(); })
      .Property("particleCount", [](const ParticleSystem& p) { return p.particleCount(); });
}

PLATFORM_REGISTER_TYPE(EmissionModule);
PLATFORM_REGISTER_TYPE(ShapeModule);
PLATFORM_REGISTER_TYPE(ParticleSystem);

}  // namespace platform

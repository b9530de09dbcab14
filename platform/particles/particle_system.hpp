#pragma once
// The particle emitter of a scene object. Its settings are reflected fields, authored in scene and
// prefab files:
//   {"class": "ParticleSystem", "startLifetime": [0.3, 0.6], "startSpeed": 6, "startSize": [0.05, 0.15],
//    "startColor": ["#ffd040", "#ff6010"], "endColorFactor": [1, 1, 1, 0], "gravityModifier": 1,
//    "simulationSpace": 1, "maxParticles": 200, "looping": true, "playOnAwake": true,
//    "emission": {"enabled": false, "rateOverTime": 0},
//    "shape": {"shapeType": 0, "angle": 30, "radius": 0.1}}
// Ranges are a number or [min, max]; colour ranges a colour or [colour, colour]. Enumerations are
// integers: simulationSpace 0 local, 1 world; shapeType 0 cone, 1 sphere, 2 box.
//
// The system steps once per frame, in LateUpdate (after the game's Update calls have moved it and
// switched its emission), from its object's world position and rotation (scale is ignored), with
// the engine's seeded random source: a seeded run, headless or not, makes the same particles. Cones
// and boxes emit along the object's forward axis. ParticleSystemRenderer (render module) draws the
// particles; without it, or without a window, they are simulated all the same.

#include <vector>

#include "platform/particles/particle_emitter.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

/// A number, or [min, max].
template <>
struct Codec<FloatRange> {
  static void Load(FloatRange& v, const Json& j, LoadContext& c);
  static Json Save(const FloatRange& v, SaveContext&);
  static Inspected Inspect(const FloatRange& v);
};

/// A colour, or [colour, colour] (each as the Color codec reads it).
template <>
struct Codec<ColorRange> {
  static void Load(ColorRange& v, const Json& j, LoadContext& c);
  static Json Save(const ColorRange& v, SaveContext& c);
  static Inspected Inspect(const ColorRange& v);
};

/// Emission by rate, switched by the game while the system plays.
struct EmissionModule {
  bool enabled = true;
  float rateOverTime = 10.0f;  ///< particles per second

  static void Reflect(TypeBuilder<EmissionModule>& t);
};

/// Where particles start, in the object's space.
struct ShapeModule {
  EmitterShape shapeType = EmitterShape::Cone;
  float angle = 25.0f;   ///< cone half-angle, degrees in [0, 90]
  float radius = 1.0f;   ///< cone disc and sphere radius, metres
  Vector3 boxSize{1.0f, 1.0f, 1.0f};

  static void Reflect(TypeBuilder<ShapeModule>& t);
};

class ParticleSystem : public Component {
 public:
  // Settings; changes apply from the next step or emission.
  float duration = 5.0f;  ///< seconds of emission after Play when not looping
  bool looping = true;
  bool playOnAwake = true;  ///< plays whenever the object becomes active
  FloatRange startLifetime{5.0f};
  FloatRange startSpeed{5.0f};
  FloatRange startSize{1.0f};
  FloatRange startRotation{0.0f};
  ColorRange startColor;
  Color endColorFactor = Color::white();
  float endSizeFactor = 1.0f;
  float gravityModifier = 0.0f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  EmissionModule emission;
  ShapeModule shape;

  void Play() { emitter_.Play(); }
  /// Ends emission; the particles alive live out their lifetimes.
  void Stop() { emitter_.Stop(); }
  /// Removes every particle at once (playing or not stays as it was).
  void Clear() { emitter_.Clear(); }
  /// Adds `count` particles now at the object's current pose, playing or not and whatever the
  /// emission switch says; never beyond maxParticles.
  void Emit(int count);

  bool isPlaying() const { return emitter_.isPlaying(); }
  /// Playing, or has particles left.
  bool isAlive() const { return emitter_.isAlive(); }
  int particleCount() const { return emitter_.particleCount(); }
  /// Positions are in world space, or in the object's space when simulating locally.
  const std::vector<Particle>& particles() const { return emitter_.particles(); }
  /// Where a particle is in the world now.
  Vector3 WorldPosition(const Particle& p) const { return emitter_.WorldPosition(p, PoseNow()); }

  ParticleSystem() { emitter_.Stop(); }

  void OnEnable() override;
  void LateUpdate() override;

  static void Reflect(TypeBuilder<ParticleSystem>& t);

 private:
  Pose PoseNow() const;
  /// Carries the fields into the emitter.
  void Apply();

  ParticleEmitter emitter_;
};

}  // namespace platform

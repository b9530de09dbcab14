#pragma once
// A particle emitter as plain data: what it emits, where, and the particles alive now. It draws
// nothing and knows no scene: the caller passes the emitter's world pose and a random source to
// every call that creates particles, so two emitters fed the same calls hold the same particles.
//
// Emission runs while the emitter is playing and its emission is on: `rateOverTime` particles per
// second, spread evenly over each update (fractions carry over to the next update). `Emit(n)` adds n
// particles at once, playing or not. Particles keep moving and ageing after Stop until they expire.
// A looping emitter plays until stopped; one that does not loop emits for `duration` seconds after
// Play and stops playing by itself once its last particle has expired.

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

/// Uniform numbers in [0, 1). Every random choice of an emitter draws from the one passed in.
using UniformRandom = std::function<float()>;
/// Draws from `engine` (24 bits per number, the same on every platform).
UniformRandom UniformFrom(std::mt19937& engine);

/// A value picked uniformly between two bounds; equal bounds give a constant.
struct FloatRange {
  float min = 0.0f, max = 0.0f;
  constexpr FloatRange() = default;
  constexpr FloatRange(float constant) : min(constant), max(constant) {}  // NOLINT: reads as a constant
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Pick(const UniformRandom& random) const { return min == max ? min : min + (max - min) * random(); }
};

/// A colour picked between two colours (one draw, blended along all channels together).
struct ColorRange {
  Color min = Color::white(), max = Color::white();
  Color Pick(const UniformRandom& random) const { return min == max ? min : Color::Lerp(min, max, random()); }
};

struct Pose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Vector3 TransformPoint(Vector3 p) const { return position + rotation * p; }
  Vector3 InverseTransformPoint(Vector3 p) const { return Quaternion::Inverse(rotation) * (p - position); }
};

enum class EmitterShape {
  /// From a disc of `radius` across `direction`, within `angle` degrees of it.
  Cone,
  /// From anywhere inside a ball of `radius`, outward from its centre.
  Sphere,
  /// From anywhere inside a box of `boxSize` centred on the emitter, along `direction`.
  Box,
};

/// Where particles live: fixed in the world once emitted, or carried along with the emitter.
enum class SimulationSpace { Local, World };

struct EmitterSettings {
  FloatRange startLifetime{5.0f};  ///< seconds
  FloatRange startSpeed{5.0f};     ///< metres per second, along the shape's direction
  FloatRange startSize{1.0f};      ///< metres
  FloatRange startRotation{0.0f};  ///< degrees about the view direction, kept for the particle's life
  ColorRange startColor;
  /// Colour and size at the end of a particle's life, as factors of its start values, reached linearly.
  Color endColorFactor = Color::white();
  float endSizeFactor = 1.0f;
  /// Multiplies `gravity`; 0 lets particles fly straight.
  float gravityModifier = 0.0f;
  Vector3 gravity{0.0f, -9.81f, 0.0f};  ///< world gravity, metres per second squared
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;  ///< emission stops while this many are alive

  bool emissionEnabled = true;
  float rateOverTime = 10.0f;  ///< particles per second while playing with emission on

  EmitterShape shape = EmitterShape::Cone;
  Vector3 direction{0.0f, 0.0f, 1.0f};  ///< emitter-local axis of the cone and the box
  float angle = 25.0f;                  ///< cone half-angle, degrees in [0, 90]
  float radius = 1.0f;                  ///< cone disc and sphere radius, metres
  Vector3 boxSize{1.0f, 1.0f, 1.0f};

  bool playOnAwake = true;  ///< whether a new emitter starts playing
  bool looping = true;
  float duration = 5.0f;  ///< seconds of emission after Play when not looping
};

struct Particle {
  Vector3 position;  ///< in world space, or in the emitter's space when simulating locally
  Vector3 velocity;  ///< same space as the position
  Color startColor;
  Color color;       ///< current colour
  float startSize = 1.0f;
  float size = 1.0f; ///< current size
  float rotation = 0.0f;  ///< degrees
  float lifetime = 1.0f;
  float age = 0.0f;
};

class ParticleEmitter {
 public:
  ParticleEmitter() : ParticleEmitter(EmitterSettings{}) {}
  explicit ParticleEmitter(const EmitterSettings& settings);

  /// The settings may be changed at any time; they apply from the next update or emission.
  EmitterSettings& settings() { return settings_; }
  const EmitterSettings& settings() const { return settings_; }

  /// Starts playing; a stopped emitter that does not loop starts its `duration` again.
  void Play();
  /// Ends emission; the particles alive keep going until they expire, unless `clear`.
  void Stop(bool clear = false);
  /// Removes every particle; playing or not stays as it was.
  void Clear();
  bool isPlaying() const { return playing_; }
  /// Playing, or has particles left.
  bool isAlive() const { return playing_ || !particles_.empty(); }

  /// Adds `count` particles now, at `emitterPose` (world), even when stopped or with emission off;
  /// never beyond `maxParticles` (a count ≤ 0 adds none).
  void Emit(int count, const Pose& emitterPose, const UniformRandom& random);

  /// Advances the particles by `dt` seconds and emits the rate's share of the step. The emitter moved
  /// from the pose of the previous update to `emitterPose` during the step: new particles are spread
  /// along that path and aged by the part of the step since they left. `dt` ≤ 0 does nothing.
  void Update(float dt, const Pose& emitterPose, const UniformRandom& random);

  const std::vector<Particle>& particles() const { return particles_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Where a particle is in the world, given the emitter's pose now.
  Vector3 WorldPosition(const Particle& p, const Pose& emitterPose) const;

 private:
  void Spawn(const Pose& pose, float age, const UniformRandom& random);
  void Advance(Particle& p, float dt, Vector3 gravity) const;

  EmitterSettings settings_;
  std::vector<Particle> particles_;
  bool playing_;
  double emissionDebt_ = 0.0;  // particles owed by the rate, carried between updates
  float playTime_ = 0.0f;      // seconds since Play, for emitters that do not loop
  bool hasLastPose_ = false;
  Pose lastPose_;
};

}  // namespace platform

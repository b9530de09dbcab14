#pragma once
// The two spatial rules of 3D sound, computed by the engine itself so that the silent and the OpenAL
// backends hear (and advance) exactly the same thing: linear distance rolloff between a source's
// minimum and maximum distance, and the Doppler pitch shift along the source-listener line.

#include "platform/core/math.hpp"

namespace platform::audio {

/// Speed of sound in air, metres per second.
inline constexpr float kSpeedOfSound = 343.3f;
/// The Doppler shift never goes beyond these factors, however fast things move.
inline constexpr float kMinDopplerShift = 0.25f;
inline constexpr float kMaxDopplerShift = 4.0f;

/// Gain in [0, 1] of a source `distance` metres away: 1 up to `minDistance`, falling linearly to 0 at
/// `maxDistance`, 0 beyond. A range with `maxDistance` <= `minDistance` is a step at `minDistance`.
inline float LinearRolloff(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1.0f;
  if (distance >= maxDistance) return 0.0f;
  return (maxDistance - distance) / (maxDistance - minDistance);
}

/// Pitch factor heard by the listener: above 1 while source and listener approach each other, below 1
/// while they part. `level` scales the effect (0 = none, 1 = physical). Velocities in metres per second.
inline float DopplerShift(Vector3 sourcePosition, Vector3 sourceVelocity, Vector3 listenerPosition,
                          Vector3 listenerVelocity, float level) {
  if (level <= 0.0f) return 1.0f;
  Vector3 towardListener = listenerPosition - sourcePosition;
  float distance = towardListener.magnitude();
  if (distance < 1e-4f) return 1.0f;
  towardListener = towardListener / distance;
  // Speeds along the line, positive when the source moves toward the listener and when the listener
  // moves away from the source.
  float sourceSpeed = Vector3::Dot(sourceVelocity, towardListener) * level;
  float listenerSpeed = Vector3::Dot(listenerVelocity, towardListener) * level;
  float denominator = kSpeedOfSound - sourceSpeed;
  if (denominator <= kSpeedOfSound / kMaxDopplerShift) return kMaxDopplerShift;
  return mathf::Clamp((kSpeedOfSound - listenerSpeed) / denominator, kMinDopplerShift, kMaxDopplerShift);
}

}  // namespace platform::audio

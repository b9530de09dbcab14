#pragma once
// The one random source of the game. Seeded by the host (--seed), so a headless run repeats exactly.

#include <cstdint>

namespace platform {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  /// Uniform in [min, max] (both ends possible).
  static float Range(float min, float max);
  /// Uniform in [min, max): the upper bound is exclusive; returns min when max <= min.
  static int Range(int min, int max);
  /// Uniform in [0, 1].
  static float value();
  /// A random direction of length 1.
  static struct Vector3 onUnitSphere();
  static std::uint32_t NextUInt();
};

}  // namespace platform

/*
 * Draws all random values from one shared generator, so results depend on the seed and on the
 * order of calls.
 */
#include "platform/core/random.hpp"

#include <random>

#include "platform/core/math.hpp"

namespace platform {
namespace {
std::mt19937& Engine() {
  static std::mt19937 gen(12345u);
  return gen;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { Engine().seed(seed); }
std::uint32_t Random::NextUInt() { return static_cast<std::uint32_t>(Engine()()); }
// Keeps 24 bits, which a float holds exactly; the largest gives exactly 1.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF); }
float Random::Range(float min, float max) { return min + (max - min) * value(); }
int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uint32_t span = static_cast<std::uint32_t>(max - min);
  return min + static_cast<int>(NextUInt() % span);
}
Vector3 Random::onUnitSphere() {
  // Equal steps in z cover equal sphere area, so directions don't crowd at the poles.
  float z = Range(-1.0f, 1.0f);
  float a = Range(0.0f, 2.0f * mathf::PI);
  float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace platform

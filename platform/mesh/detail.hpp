#pragma once
// Arithmetic shared by the whole-mesh and the incremental normal updates; both must use exactly these
// expressions so that a dent's local update is bit-identical to a full recalculation.

#include <cmath>

#include "platform/core/math.hpp"

namespace platform::mesh_detail {

/// Unnormalised face normal; its length is twice the triangle's area, so big faces weigh more.
inline Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) { return Vector3::Cross(b - a, c - a); }

/// Unit vector of a summed normal; zero for a vertex that only touches degenerate triangles. The
/// threshold is far below the engine's general one so that millimetre-sized faces still get normals.
inline Vector3 NormalFromSum(Vector3 sum) {
  float length = std::sqrt(sum.sqrMagnitude());
  return length > 1e-30f ? sum / length : Vector3::zero();
}


/// Sine for the dent noise: Cody–Waite reduction by π/4 and short polynomials, within a couple of
/// ulps of std::sin for |x| < 8192 (mesh coordinates up to 8 units, times 1000), std::sin beyond.
/// Inline and branch-light, so the plain loop and the grid-filtered one compute the same bits fast.
inline float NoiseSine(float x) {
  const float ax = std::fabs(x);
  if (!(ax < 8192.0f)) return std::sin(x);
  int j = static_cast<int>(ax * 1.27323954473516f);  // 4/π
  j += j & 1;
  const float y = static_cast<float>(j);
  const float r = ((ax - y * 0.78515625f) - y * 2.4187564849853515625e-4f) - y * 3.77489497744594108e-8f;
  const float z = r * r;
  float result;
  if (j & 2)
    result = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
  else
    result = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
  if (j & 4) result = -result;
  return x < 0.0f ? -result : result;
}

}  // namespace platform::mesh_detail

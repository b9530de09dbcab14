#pragma once
// The dent written the plain way: every contact point against every vertex, then a full
// recalculation of normals and bounds. MeshDenter must give bit-identical vertices, normals and
// bounds; the benchmark measures it against this. (The single-dent rules themselves are checked
// against hand-worked numbers in dent_test.cpp.)

#include <cmath>
#include <span>
#include <vector>

#include "platform/mesh/dent.hpp"
#include "platform/mesh/mesh.hpp"

namespace platform::testing {

inline void ReferenceDent(Mesh& mesh, std::span<const Vector3> undented, std::span<const Vector3> contacts,
                          const DentSettings& s) {
  std::vector<Vector3> vertices = mesh.vertices();
  for (Vector3 p : contacts) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) continue;
    for (size_t k = 0; k < vertices.size(); ++k) DentVertex(vertices[k], undented[k], p, s);
  }
  mesh.SetVertices(std::move(vertices));
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

/// A closed, smoothly shared body of about `rings` × `segments` vertices: a boxy superellipsoid of
/// the given full size, long axis z — a stand-in for a car body.
inline Mesh RoundedBody(int rings, int segments, Vector3 size) {
  auto signedPow = [](float v, float e) { return std::copysign(std::pow(std::fabs(v), e), v); };
  const float e = 0.35f;  // below 1 is boxy
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  vertices.push_back({0, 0, -size.z * 0.5f});
  for (int r = 1; r < rings; ++r) {
    float theta = 3.14159265f * r / rings;  // from the back pole to the front
    for (int s = 0; s < segments; ++s) {
      float phi = 2.0f * 3.14159265f * s / segments;
      float ring = signedPow(std::sin(theta), e);
      vertices.push_back({size.x * 0.5f * ring * signedPow(std::cos(phi), e),
                          size.y * 0.5f * ring * signedPow(std::sin(phi), e),
                          -size.z * 0.5f * signedPow(std::cos(theta), e)});
    }
  }
  vertices.push_back({0, 0, size.z * 0.5f});
  auto at = [&](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
  for (int s = 0; s < segments; ++s) triangles.insert(triangles.end(), {0, at(1, s + 1), at(1, s)});
  for (int r = 1; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s)
      triangles.insert(triangles.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1),
                                         at(r + 1, s)});
  const int last = static_cast<int>(vertices.size()) - 1;
  for (int s = 0; s < segments; ++s) triangles.insert(triangles.end(), {last, at(rings - 1, s), at(rings - 1, s + 1)});
  Mesh mesh("body");
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateNormals();
  return mesh;
}

}  // namespace platform::testing

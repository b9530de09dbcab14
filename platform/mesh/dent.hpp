#pragma once
// Dents pressed into a mesh at contact points. Each vertex closer than `radius` to a contact point
// moves by the push, scaled down linearly with its distance, plus a little position-derived noise,
// and never ends farther than `maxDisplacement` from its undented place.
//
// For contact p and vertex v (index k, undented position u[k]), contact points in order, each
// seeing the vertices as the earlier contacts left them:
//   d = |p − v|;                                   if not d < radius: v stays
//   push  = settings.push × ((radius − d) / radius × impactCosine)
//   noise = unit(sin(1000 v.y), sin(1000 v.z), sin(1000 v.x)) × (randomize / 500)   (zero stays zero;
//           the sine is mesh_detail::NoiseSine, within a couple of ulps of std::sin)
//   v += rotation × (push + noise)
//   if |v − u[k]| > maxDisplacement: v = u[k] + unit(v − u[k]) × maxDisplacement
// then the normals and bounds of the mesh are recalculated.
//
// MeshDenter gives exactly these vertices (bit for bit) while visiting only the vertices near the
// contact points: it keeps the vertices in a uniform grid, re-files the ones a dent moves, and
// updates only the normals of the triangles around them.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/mesh/detail.hpp"
#include "platform/mesh/mesh.hpp"

namespace platform {

struct DentSettings {
  /// Displacement of a vertex right at a contact point, in mesh units and mesh axes.
  Vector3 push;
  /// Vertices at this distance from a contact point or farther stay; mesh units, > 0.
  float radius = 0.5f;
  /// Scales every push; how squarely the hit met the surface, in [0, 1].
  float impactCosine = 1.0f;
  /// Size of the per-vertex noise (its length is randomize / 500 mesh units).
  float randomize = 1.0f;
  /// No vertex ever ends farther than this from its undented place; mesh units.
  float maxDisplacement = 0.5f;
  /// Turns each vertex move (push plus noise) before it is applied.
  Quaternion rotation = Quaternion::identity();
};

/// The step above for one vertex and one contact point; returns whether the vertex was within reach
/// (and so moved). MeshDenter applies exactly this; a plain loop over all vertices calling it gives
/// the same vertices bit for bit.
inline bool DentVertex(Vector3& v, Vector3 undented, Vector3 contact, const DentSettings& s) {
  const float squared = (contact - v).sqrMagnitude();
  if (!(squared < s.radius * s.radius)) return false;
  const float d = std::sqrt(squared);
  const Vector3 push = s.push * ((s.radius - d) / s.radius * s.impactCosine);
  const Vector3 wave{mesh_detail::NoiseSine(1000.0f * v.y), mesh_detail::NoiseSine(1000.0f * v.z),
                     mesh_detail::NoiseSine(1000.0f * v.x)};
  const float waveLength = std::sqrt(wave.sqrMagnitude());
  const Vector3 noise = waveLength > 1e-5f ? wave * (s.randomize / 500.0f / waveLength) : Vector3::zero();
  // rotation × (push + noise), written out as Quaternion's operator* computes it, so it inlines.
  const Vector3 move = push + noise, axis{s.rotation.x, s.rotation.y, s.rotation.z};
  const Vector3 twice = Vector3::Cross(axis, move) * 2.0f;
  v += move + twice * s.rotation.w + Vector3::Cross(axis, twice);
  const Vector3 offset = v - undented;
  const float offsetSquared = offset.sqrMagnitude();
  if (offsetSquared > s.maxDisplacement * s.maxDisplacement)
    v = undented + offset * (s.maxDisplacement / std::sqrt(offsetSquared));
  return true;
}

class MeshDenter {
 public:
  /// Takes `mesh`'s current vertices as its undented shape and indexes it; recalculates its normals
  /// and bounds once, so that later dents can update them locally. `cellSize` (mesh units) sets the
  /// grid; about half the usual dent radius is a good value.
  explicit MeshDenter(Mesh& mesh, float cellSize = 0.25f);

  /// Dents `mesh` (the mesh given at construction, or one with the same vertex count and triangles)
  /// at `contactPoints` (mesh space); non-finite contact points are skipped. Recomputes normals and
  /// bounds. Returns how many vertices moved; when none did, the mesh is left untouched (its version
  /// does not change). Changes made to the mesh by others between dents are noticed by its version
  /// and the grid is rebuilt (which recalculates normals and bounds). Settings that are not finite, or a vertex count that no longer matches
  /// the undented shape, give one error line and no dent.
  int Dent(Mesh& mesh, std::span<const Vector3> contactPoints, const DentSettings& settings);

  /// The vertex positions before the first dent.
  const std::vector<Vector3>& undentedVertices() const { return undented_; }

 private:
  void Index(Mesh& mesh);
  int CellCoordinate(float value, int axis) const;
  int CellOf(Vector3 p) const;
  void Refile(int vertex, int cell);
  std::uint32_t NextStamp();
  void UpdateNormals(Mesh& mesh);

  std::vector<Vector3> undented_;
  float cellSize_;

  // Uniform grid over the undented bounds grown by the usual largest displacement; positions
  // outside it fall into the border cells.
  Vector3 gridOrigin_;
  float cellLength_ = 1.0f;
  float inverseCell_ = 1.0f;
  int dims_[3] = {1, 1, 1};
  std::vector<std::vector<int>> cells_;
  std::vector<int> cellOf_;
  std::vector<int> slotOf_;  // place of each vertex in its cell's list

  // Triangles around each vertex, in triangle order, a triangle once per corner it has there.
  std::vector<int> adjacencyStart_;
  std::vector<int> adjacentTriangles_;

  // Face normal of every triangle as the full recalculation computes it, kept up to date.
  std::vector<Vector3> faceNormals_;

  std::vector<std::uint32_t> stamp_, triangleStamp_;
  std::uint32_t stampValue_ = 0;
  std::vector<int> moved_, movedThisContact_, affected_;
  std::uint64_t indexedVersion_ = 0;
};

}  // namespace platform

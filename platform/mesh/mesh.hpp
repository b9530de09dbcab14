#pragma once
// A mutable triangle mesh: per-vertex attributes, an index list and its bounds. Every change bumps
// `version()`, which the renderer compares with the version it last uploaded.
//
// Attributes other than positions are optional: one whose length differs from `vertexCount()` is
// treated as absent (the renderer falls back to white colour, zero uv, computed normals). Vertex
// colours multiply the material colour; the game's own models carry their paint in them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/mesh/bounds.hpp"

namespace platform {

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  /// Three vertex indices (a, b, c) per triangle; its front is the side that cross(b − a, c − a)
  /// points to, the side RecalculateNormals makes the normals face.
  const std::vector<int>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

  /// Replaces the positions; bounds stay as they were until RecalculateBounds or SetTriangles.
  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetTangents(std::vector<Vector4> tangents);
  void SetColors(std::vector<Color> colors);
  void SetUV(std::vector<Vector2> uv);
  /// Replaces the index list and recalculates the bounds. A list whose length is not a multiple of 3
  /// or which names a vertex that does not exist is refused with an error line; returns false then.
  bool SetTriangles(std::vector<int> triangles);

  /// In-place access for deformers; counts as a change. Do not keep the span across other calls.
  std::span<Vector3> EditVertices();
  std::span<Vector3> EditNormals();

  /// Smooth, area-weighted normals: each vertex gets the normalised sum of the (unnormalised) face
  /// normals of the triangles that use it, so only vertices shared by index are smoothed across.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds);

  /// Removes every vertex, attribute and triangle; keeps the name and the dynamic mark.
  void Clear();

  /// Hint for the renderer that this mesh changes often (stream it instead of storing it once).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  /// Changes on every change of the mesh. Versions come from one counter shared by all meshes, so
  /// a value never reappears: a mesh assigned over another, or made at the address of a destroyed
  /// one, never shows a version the renderer already uploaded.
  std::uint64_t version() const { return version_; }

 private:
  void Changed();

  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector4> tangents_;
  std::vector<Color> colors_;
  std::vector<Vector2> uv_;
  std::vector<int> triangles_;
  Bounds bounds_;
  bool dynamic_ = false;
  std::uint64_t version_ = NextVersion();

  static std::uint64_t NextVersion();
};

/// The normals RecalculateNormals would give, without a mesh; triangles naming a missing vertex are
/// skipped.
std::vector<Vector3> SmoothNormals(std::span<const Vector3> vertices, std::span<const int> triangles);
Bounds BoundsOf(std::span<const Vector3> points);

}  // namespace platform

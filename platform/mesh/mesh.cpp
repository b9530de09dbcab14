/*
 * Stores mesh attributes and derives normals and bounds from them. Changes to the contents go
 * through Changed, which stamps the mesh with a fresh number from one process-wide counter. The
 * attribute setters take their vectors as given; only SetTriangles checks its input, against the
 * vertices present at that moment, so positions have to be set before indices. SmoothNormals and
 * BoundsOf keep no state and work on plain spans, and the Recalculate methods store their results.
 */
#include "platform/mesh/mesh.hpp"

#include <atomic>

#include "platform/core/log.hpp"
#include "platform/mesh/detail.hpp"

namespace platform {

// The increment comes first, so the first version handed out is 1 and 0 is never one. The atomic
// keeps versions distinct when meshes are changed on several threads.
std::uint64_t Mesh::NextVersion() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

void Mesh::Changed() { version_ = NextVersion(); }

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  Changed();
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
  tangents_ = std::move(tangents);
  Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  Changed();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  Changed();
}

// Both checks run before the move, so a refused list leaves the old triangles, bounds and version
// alone. An empty list passes and removes the triangles.
bool Mesh::SetTriangles(std::vector<int> triangles) {
  if (triangles.size() % 3 != 0) {
    log::Always(log::Level::Error, "mesh",
                "mesh '" + name_ + "': triangle list of " + std::to_string(triangles.size()) +
                    " indices is not a multiple of 3; triangles left unchanged");
    return false;
  }
  for (int index : triangles) {
    if (index < 0 || index >= vertexCount()) {
      log::Always(log::Level::Error, "mesh",
                  "mesh '" + name_ + "': triangle index " + std::to_string(index) + " names no vertex (" +
                      std::to_string(vertexCount()) + " vertices); set the vertices first");
      return false;
    }
  }
  triangles_ = std::move(triangles);
  RecalculateBounds();
  Changed();
  return true;
}

// The version moves when the span is handed out, not when it is written to. Bounds and normals are
// not updated, so recalculate them after moving vertices.
std::span<Vector3> Mesh::EditVertices() {
  Changed();
  return vertices_;
}

std::span<Vector3> Mesh::EditNormals() {
  Changed();
  return normals_;
}

void Mesh::RecalculateNormals() {
  normals_ = SmoothNormals(vertices_, triangles_);
  Changed();
}

void Mesh::RecalculateBounds() {
  bounds_ = BoundsOf(vertices_);
  Changed();
}

void Mesh::SetBounds(const Bounds& bounds) {
  bounds_ = bounds;
  Changed();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  colors_.clear();
  uv_.clear();
  triangles_.clear();
  bounds_ = Bounds();
  Changed();
}

std::vector<Vector3> SmoothNormals(std::span<const Vector3> vertices, std::span<const int> triangles) {
  const auto count = static_cast<int>(vertices.size());
  std::vector<Vector3> sums(vertices.size());
  // Leftover indices that do not fill a triangle are ignored. For (0,0,0), (2,0,0), (0,2,0) the
  // face normal is (0,0,4), which each corner adds to its sum; alone it normalises to (0,0,1).
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    Vector3 face = mesh_detail::FaceNormal(vertices[a], vertices[b], vertices[c]);
    sums[a] += face;
    sums[b] += face;
    sums[c] += face;
  }
  for (Vector3& n : sums) n = mesh_detail::NormalFromSum(n);
  return sums;
}

Bounds BoundsOf(std::span<const Vector3> points) {
  if (points.empty()) return Bounds();
  // Four points at a time in twelve lanes, each lane always seeing the same axis, so the compiler
  // can use vector min/max instructions.
  float lo[12], hi[12];
  // Seeding every lane from the first point keeps the lanes valid when there are fewer than four
  // points and no block runs.
  for (int lane = 0; lane < 12; ++lane) lo[lane] = hi[lane] = points[0][lane % 3];
  const size_t blocks = points.size() / 4;
  for (size_t b = 0; b < blocks; ++b) {
    float chunk[12];
    for (int q = 0; q < 4; ++q) {
      const Vector3& p = points[4 * b + q];
      chunk[3 * q] = p.x, chunk[3 * q + 1] = p.y, chunk[3 * q + 2] = p.z;
    }
    for (int lane = 0; lane < 12; ++lane) {
      lo[lane] = chunk[lane] < lo[lane] ? chunk[lane] : lo[lane];
      hi[lane] = chunk[lane] > hi[lane] ? chunk[lane] : hi[lane];
    }
  }
  Vector3 min{lo[0], lo[1], lo[2]}, max{hi[0], hi[1], hi[2]};
  // Folds the other three lanes of each axis into the first: lanes 3, 6 and 9 are x again.
  for (int lane = 3; lane < 12; ++lane) {
    int axis = lane % 3;
    if (lo[lane] < min[axis]) min[axis] = lo[lane];
    if (hi[lane] > max[axis]) max[axis] = hi[lane];
  }
  Bounds b = Bounds::FromMinMax(min, max);
  // Takes the points left over from the blocks: of 10 points, 8 go through the lanes and points 8
  // and 9 are added here.
  for (size_t i = blocks * 4; i < points.size(); ++i) b.Encapsulate(points[i]);
  return b;
}

}  // namespace platform

/*
 * Presses dents into a mesh while touching only nearby vertices. Index files the vertices in a
 * uniform grid, lists the triangles around each vertex and caches the face normals. Dent then
 * searches the cells around each contact, moves vertices through DentVertex, re-files those that
 * changed cell, and has UpdateNormals refresh the surrounding normals. The mesh version seen at
 * the end of each pass tells the next Dent whether the index still matches; the undented positions
 * are captured once and never change.
 */
#include "platform/mesh/dent.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/mesh/detail.hpp"

namespace platform {
namespace {

// The grid never grows past this many cells; a larger mesh gets coarser cells.
constexpr double kMaxCells = 1 << 20;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// A cell size that is zero, negative or not finite falls back to 0.25, since the grid divides by
// it.
MeshDenter::MeshDenter(Mesh& mesh, float cellSize)
    : undented_(mesh.vertices()), cellSize_(cellSize > 0.0f && std::isfinite(cellSize) ? cellSize : 0.25f) {
  Index(mesh);
}

int MeshDenter::CellCoordinate(float value, int axis) const {
  // Clamped in float first: out-of-grid and non-finite positions land in the border cells.
  float cell = std::floor((value - gridOrigin_[axis]) * inverseCell_);
  // Written as a negated comparison so that NaN, which fails every comparison, lands in cell 0 and
  // never reaches the cast to int.
  if (!(cell >= 0.0f)) return 0;
  if (cell >= static_cast<float>(dims_[axis] - 1)) return dims_[axis] - 1;
  return static_cast<int>(cell);
}

int MeshDenter::CellOf(Vector3 p) const {
  // x varies fastest, then y, then z. With dims 4, 3, 2 the cell (1, 2, 1) has index (1 * 3 + 2) *
  // 4 + 1 = 21. The search in Dent uses the same formula.
  return (CellCoordinate(p.z, 2) * dims_[1] + CellCoordinate(p.y, 1)) * dims_[0] + CellCoordinate(p.x, 0);
}

// Moves a vertex between cells in constant time: the last entry of the old list fills the gap and
// its slot is corrected. If the vertex is itself the last entry, those writes change nothing and
// pop_back removes it. Order within a cell is therefore not kept.
void MeshDenter::Refile(int vertex, int cell) {
  std::vector<int>& from = cells_[cellOf_[vertex]];
  const int last = from.back();
  from[slotOf_[vertex]] = last;
  slotOf_[last] = slotOf_[vertex];
  from.pop_back();
  slotOf_[vertex] = static_cast<int>(cells_[cell].size());
  cells_[cell].push_back(vertex);
  cellOf_[vertex] = cell;
}

// Hands out a fresh mark, so clearing "already seen" flags costs nothing per pass. When the
// counter wraps to 0, old marks could match again, so both arrays are zeroed and counting restarts
// at 1.
std::uint32_t MeshDenter::NextStamp() {
  if (++stampValue_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    std::fill(triangleStamp_.begin(), triangleStamp_.end(), 0u);
    stampValue_ = 1;
  }
  return stampValue_;
}

// The grid is laid over the undented box, but the vertices are filed at their current positions,
// so it also works on a mesh that is already dented.
void MeshDenter::Index(Mesh& mesh) {
  const auto& vertices = mesh.vertices();
  const int count = mesh.vertexCount();

  Bounds box = BoundsOf(undented_);
  // Expand moves each face by half the amount, so doubling it gives a margin of one full default
  // displacement on every side.
  box.Expand(2.0f * DentSettings{}.maxDisplacement);
  Vector3 size = box.size();
  double cell = cellSize_;
  // Counts cells in double, so a tiny cell size cannot overflow an int. A box 100 units on a side
  // at 0.25 would need 401 cells per axis; seven enlargements bring the cell to about 1.19 and the
  // count to 84 per axis.
  auto cellsFor = [&](double c) {
    return (std::floor(size.x / c) + 1) * (std::floor(size.y / c) + 1) * (std::floor(size.z / c) + 1);
  };
  while (cellsFor(cell) > kMaxCells) cell *= 1.25;
  gridOrigin_ = box.min();
  cellLength_ = static_cast<float>(cell);
  inverseCell_ = static_cast<float>(1.0 / cell);
  for (int axis = 0; axis < 3; ++axis) dims_[axis] = static_cast<int>(std::floor(size[axis] / cell)) + 1;

  cells_.assign(static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2], {});
  cellOf_.resize(count);
  slotOf_.resize(count);
  for (int k = 0; k < count; ++k) {
    cellOf_[k] = CellOf(vertices[k]);
    slotOf_[k] = static_cast<int>(cells_[cellOf_[k]].size());
    cells_[cellOf_[k]].push_back(k);
  }

  const auto& triangles = mesh.triangles();
  // Counts are stored one place ahead, so the running sum turns them into start offsets. For
  // triangles (0,1,2) and (0,2,3) the corner counts 2, 1, 2, 1 become the starts 0, 2, 3, 5, 6,
  // and vertex k owns the range from start k up to start k + 1.
  adjacencyStart_.assign(count + 1, 0);
  // A triangle with an index outside the vertex array is left out of the adjacency and keeps a
  // zero face normal, which preserves the numbering of the others.
  auto valid = [&](size_t t) {
    for (size_t c = 0; c < 3; ++c)
      if (triangles[t + c] < 0 || triangles[t + c] >= count) return false;
    return true;
  };
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    if (valid(t))
      for (size_t c = 0; c < 3; ++c) ++adjacencyStart_[triangles[t + c] + 1];
  for (int k = 0; k < count; ++k) adjacencyStart_[k + 1] += adjacencyStart_[k];
  adjacentTriangles_.assign(adjacencyStart_[count], 0);
  // Write cursors, one per vertex. Filling in ascending triangle order matters, because
  // UpdateNormals sums in this order and float addition depends on it.
  std::vector<int> fill(adjacencyStart_.begin(), adjacencyStart_.end() - 1);
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    if (valid(t))
      for (size_t c = 0; c < 3; ++c) adjacentTriangles_[fill[triangles[t + c]]++] = static_cast<int>(t / 3);

  faceNormals_.assign(triangles.size() / 3, Vector3::zero());
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    if (valid(t))
      faceNormals_[t / 3] = mesh_detail::FaceNormal(vertices[triangles[t]], vertices[triangles[t + 1]],
                                                    vertices[triangles[t + 2]]);
  // Marks start at 0 and NextStamp never returns 0, so nothing counts as seen at first.
  stamp_.assign(count, 0);
  triangleStamp_.assign(faceNormals_.size(), 0);
  stampValue_ = 0;
  moved_.reserve(count);
  movedThisContact_.reserve(count);
  affected_.reserve(count);
  // The incremental update keeps the normals equal to a full recalculation only if they start so.
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
  // Read after the recalculations, so that they cannot pass for a change made by others.
  indexedVersion_ = mesh.version();
}

int MeshDenter::Dent(Mesh& mesh, std::span<const Vector3> contactPoints, const DentSettings& s) {
  // The displacement limit pairs vertex k with undented position k, so a different count makes the
  // stored shape unusable.
  if (mesh.vertexCount() != static_cast<int>(undented_.size())) {
    log::Always(log::Level::Error, "mesh",
                "mesh '" + mesh.name() + "' has " + std::to_string(mesh.vertexCount()) +
                    " vertices but its undented copy " + std::to_string(undented_.size()) +
                    "; dent skipped (make a new MeshDenter after replacing the vertices)");
    return 0;
  }
  if (!Finite(s.push) || !std::isfinite(s.radius) || !std::isfinite(s.impactCosine) ||
      !std::isfinite(s.randomize) || !std::isfinite(s.maxDisplacement) ||
      !(std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) && std::isfinite(s.rotation.z) &&
        std::isfinite(s.rotation.w))) {
    log::Always(log::Level::Error, "mesh", "mesh '" + mesh.name() + "': dent settings are not finite; dent skipped");
    return 0;
  }
  // A contact list that is empty or a radius that is not positive can move nothing, so even a
  // needed re-index is put off.
  if (!(s.radius > 0.0f) || contactPoints.empty()) return 0;
  if (mesh.version() != indexedVersion_) Index(mesh);

  // Refers to the mesh's own array, so later contacts and the re-filing below read the moved
  // positions.
  const std::vector<Vector3>& current = mesh.vertices();
  Vector3* vertices = nullptr;  // taken on the first move, so a dent that misses changes nothing
  const std::uint32_t movedMark = NextStamp();
  moved_.clear();

  for (Vector3 p : contactPoints) {
    if (!Finite(p)) continue;
    // Reach of the query: the radius plus a margin well above the rounding of the distance test.
    float magnitude = std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) + s.radius;
    // For radius 0.5 and a contact at (1, 0, 0), magnitude is 1.5 and reach about 0.5005. A larger
    // reach only costs time, because DentVertex still applies the exact radius.
    float reach = s.radius + s.radius * 1e-3f + magnitude * 1e-6f;
    int lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
      // Clamping keeps the range valid for a contact outside the grid, which then searches border
      // cells.
      lo[axis] = CellCoordinate(p[axis] - reach, axis);
      hi[axis] = CellCoordinate(p[axis] + reach, axis);
    }
    movedThisContact_.clear();
    const float reachSquared = reach * reach;
    for (int z = lo[2]; z <= hi[2]; ++z)
      for (int y = lo[1]; y <= hi[1]; ++y)
        for (int x = lo[0]; x <= hi[0]; ++x) {
          const int cell = (z * dims_[1] + y) * dims_[0] + x;
          if (cells_[cell].empty()) continue;
          // Inner cells whose box lies wholly beyond the reach hold no vertex within the radius;
          // border cells also hold everything outside the grid, so they are always searched.
          const int at[3] = {x, y, z};
          float gapSquared = 0.0f;
          bool border = false;
          for (int axis = 0; axis < 3; ++axis) {
            border = border || at[axis] == 0 || at[axis] == dims_[axis] - 1;
            float cellMin = gridOrigin_[axis] + static_cast<float>(at[axis]) * cellLength_;
            // Distance from the contact to the cell along this axis, zero when it lies within the
            // cell's span. A cell from 1.0 to 1.25 is 0.3 away from a contact at 0.7.
            float gap = std::fmax(0.0f, std::fmax(cellMin - p[axis], p[axis] - (cellMin + cellLength_)));
            gapSquared += gap * gap;
          }
          if (!border && gapSquared > reachSquared) continue;
          for (int k : cells_[cell]) {
            Vector3 v = current[k];
            // Works on the copy v, so the mesh is opened for editing only once a vertex is really
            // hit.
            if (!DentVertex(v, undented_[k], p, s)) continue;
            if (!vertices) vertices = mesh.EditVertices().data();
            vertices[k] = v;
            movedThisContact_.push_back(k);
            // A vertex hit by several contacts enters moved_ once, so the returned count is of
            // distinct vertices.
            if (stamp_[k] != movedMark) {
              stamp_[k] = movedMark;
              moved_.push_back(k);
            }
          }
        }
    // Re-filed only after the whole contact, so no vertex is visited twice for one contact.
    for (int k : movedThisContact_) {
      int cell = CellOf(current[k]);
      if (cell != cellOf_[k]) Refile(k, cell);
    }
  }
  if (moved_.empty()) return 0;

  UpdateNormals(mesh);
  mesh.RecalculateBounds();
  indexedVersion_ = mesh.version();
  return static_cast<int>(moved_.size());
}

void MeshDenter::UpdateNormals(Mesh& mesh) {
  // A new mark lets stamp_ serve a second purpose, now tracking affected vertices; the moved ones
  // are already listed in moved_.
  const std::uint32_t affectedMark = NextStamp();
  const auto& triangles = mesh.triangles();
  const std::vector<Vector3>& vertices = mesh.vertices();
  affected_.clear();
  // Triangles with a moved corner get new face normals; all their corners need new vertex normals.
  for (int k : moved_)
    for (int a = adjacencyStart_[k]; a < adjacencyStart_[k + 1]; ++a) {
      const int triangle = adjacentTriangles_[a];
      // A triangle with two or three moved corners is reached once per corner but recomputed only
      // once.
      if (triangleStamp_[triangle] == affectedMark) continue;
      triangleStamp_[triangle] = affectedMark;
      const int* t = &triangles[3 * triangle];
      faceNormals_[triangle] = mesh_detail::FaceNormal(vertices[t[0]], vertices[t[1]], vertices[t[2]]);
      for (int c = 0; c < 3; ++c)
        if (stamp_[t[c]] != affectedMark) {
          stamp_[t[c]] = affectedMark;
          affected_.push_back(t[c]);
        }
    }
  std::span<Vector3> normals = mesh.EditNormals();
  // Summed in triangle order from zero, exactly as the full recalculation sums them.
  for (int k : affected_) {
    Vector3 sum;
    // Sums all triangles around the vertex, including unmoved ones, from the cached face normals.
    // This needs every face normal above to be refreshed first.
    for (int a = adjacencyStart_[k]; a < adjacencyStart_[k + 1]; ++a) sum += faceNormals_[adjacentTriangles_[a]];
    normals[k] = mesh_detail::NormalFromSum(sum);
  }
}

}  // namespace platform

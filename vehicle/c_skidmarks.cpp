/*
 * Turns wheel contacts into strips of quads held in a ring of marks. AddSkidMark stores a mark,
 * works out its left and right edges from the previous mark of its trail and raises a flag.
 * LateUpdate sees the flag and has Rebuild write the whole mesh again from the ring, so many marks
 * in a frame cost one rebuild. Awake must size the ring before marks can be stored.
 */
#include "vehicle/c_skidmarks.hpp"

#include <algorithm>

#include "platform/mesh/mesh.hpp"
#include "platform/render/mesh_filter.hpp"

using namespace platform;

void C_Skidmarks::Awake() {
  // At least one slot is made even for a zero or negative maxMarks, which keeps the modulo by ring
  // size valid.
  skidmarks.assign(static_cast<std::size_t>(std::max(maxMarks, 1)), markSection{});
  auto* holder = GetComponent<MeshFilter>();
  if (holder && holder->sharedMesh()) {
    mesh_ = holder->sharedMesh();
  } else {
    mesh_ = std::make_shared<Mesh>("Skidmarks");
    if (holder) holder->SetSharedMesh(mesh_);
  }
  mesh_->MarkDynamic();
}

void C_Skidmarks::Start() {
  // The mesh is built in world coordinates.
  if (transform().position() != Vector3::zero()) transform().setPosition(Vector3::zero());
}

int C_Skidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  intensity = std::min(intensity, 1.0f);
  if (intensity < 0) return -1;
  if (skidmarks.empty()) return -1;
  const int ring = static_cast<int>(skidmarks.size());
  // Once the ring is full the oldest mark is overwritten: with 1024 slots, mark 1030 lands in slot
  // 6 and replaces mark 6.
  markSection& curr = skidmarks[static_cast<std::size_t>(numMarks % ring)];
  curr.pos = pos + normal * groundOffset;
  curr.normal = normal;
  curr.intensity = intensity;
  curr.lastIndex = lastIndex;
  if (lastIndex != -1) {
    markSection& last = skidmarks[static_cast<std::size_t>(lastIndex % ring)];
    Vector3 across = Vector3::Cross(curr.pos - last.pos, normal).normalized();
    // With slipWidth 0.5 and intensity 0.4 the factor is 1 - 0.5 + 0.2 = 0.7, so a 0.275 mark is
    // drawn 0.1925 wide.
    const float width = markWidth * (1.0f - slipWidth + slipWidth * intensity);
    Vector3 half = across * (width * 0.5f);
    curr.posl = curr.pos + half;
    curr.posr = curr.pos - half;
    curr.tangent = {across.x, across.y, across.z, 1.0f};
    // The opening mark of a trail had no direction when it was added, so it takes its edges from
    // the second mark.
    if (last.lastIndex == -1) {
      last.tangent = curr.tangent;
      last.posl = last.pos + half;
      last.posr = last.pos - half;
    }
  }
  const int number = numMarks;
  ++numMarks;
  updated = true;
  return number;
}

void C_Skidmarks::LateUpdate() {
  if (updated) Rebuild();
}

void C_Skidmarks::Rebuild() {
  updated = false;
  if (!mesh_) return;
  const int ring = static_cast<int>(skidmarks.size());
  const int visited = std::min(numMarks, ring);
  // A slot makes a segment when its previous mark is still in the ring and is not the oldest one.
  segments_.clear();
  for (int i = 0; i < visited; ++i) {
    const markSection& s = skidmarks[static_cast<std::size_t>(i)];
    // With 4 slots and 10 marks added, the ring holds marks 6 to 9 and a previous mark must be 7
    // or later. An older number would now point at a slot reused by an unrelated mark.
    if (s.lastIndex != -1 && s.lastIndex > numMarks - ring) segments_.push_back({i, s.lastIndex % ring});
  }
  const std::size_t corners = segments_.size() * 4;
  auto at = [this](int slot) -> const markSection& { return skidmarks[static_cast<std::size_t>(slot)]; };

  // Every attribute replaces the mesh's own, so the mesh ends as cleared and rebuilt. Each array is
  // made just before it is handed over, so it reuses the memory of the one it replaces.
  std::vector<Vector3> vertices;
  vertices.reserve(corners);
  // Each quad lists previous left, previous right, current left, current right; the other
  // attributes and the triangle indices depend on this order.
  for (auto [curr, last] : segments_)
    vertices.insert(vertices.end(), {at(last).posl, at(last).posr, at(curr).posl, at(curr).posr});
  mesh_->SetVertices(std::move(vertices));

  std::vector<Vector3> normals;
  normals.reserve(corners);
  for (auto [curr, last] : segments_)
    normals.insert(normals.end(), {at(last).normal, at(last).normal, at(curr).normal, at(curr).normal});
  mesh_->SetNormals(std::move(normals));

  std::vector<Vector4> tangents;
  tangents.reserve(corners);
  for (auto [curr, last] : segments_)
    tangents.insert(tangents.end(), {at(last).tangent, at(last).tangent, at(curr).tangent, at(curr).tangent});
  mesh_->SetTangents(std::move(tangents));

  std::vector<int> triangles;
  triangles.reserve(segments_.size() * 6);
  // The two triangles of a quad share the edge between corners b + 1 and b + 2.
  for (int b = 0; b < static_cast<int>(corners); b += 4) triangles.insert(triangles.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
  mesh_->SetTriangles(std::move(triangles));

  std::vector<Color> colors;
  colors.reserve(corners);
  // The mark number a slot holds now, and the alpha it is drawn with at its age.
  auto alpha = [&](int slot) {
    // With 4 slots and 10 marks, slot 2 gives 2 + 4 * (7 / 4) = 6 by integer division, so its age
    // is (9 - 6) / 4 = 0.75.
    const int number = slot + ring * ((numMarks - 1 - slot) / ring);
    const float age = static_cast<float>(numMarks - 1 - number) / static_cast<float>(ring);
    return at(slot).intensity * opacity * (1.0f - ageFade * age);
  };
  for (auto [curr, last] : segments_) {
    const Color lastColor(0, 0, 0, alpha(last)), currColor(0, 0, 0, alpha(curr));
    colors.insert(colors.end(), {lastColor, lastColor, currColor, currColor});
  }
  mesh_->SetColors(std::move(colors));

  std::vector<Vector2> uvs;
  uvs.reserve(corners);
  for (std::size_t k = 0; k < segments_.size(); ++k) uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  mesh_->SetUV(std::move(uvs));
}

void C_Skidmarks::Reflect(TypeBuilder<C_Skidmarks>& t) {
  t.Field("maxMarks", &C_Skidmarks::maxMarks)
      .Field("markWidth", &C_Skidmarks::markWidth)
      .Field("groundOffset", &C_Skidmarks::groundOffset)
      .Field("slipWidth", &C_Skidmarks::slipWidth)
      .Field("ageFade", &C_Skidmarks::ageFade)
      .Field("opacity", &C_Skidmarks::opacity);
  t.Property("numMarks", [](const C_Skidmarks& s) { return s.numMarks; });
  t.Property("updated", [](const C_Skidmarks& s) { return s.updated; });
  t.Property("segments", [](const C_Skidmarks& s) { return s.mesh() ? s.mesh()->vertexCount() / 4 : 0; });
}
PLATFORM_REGISTER_TYPE(C_Skidmarks);

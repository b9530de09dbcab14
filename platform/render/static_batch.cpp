/*
 * Merges the meshes of the enabled renderers below an object into a few larger ones, grouped by
 * equal material and by grid square. Start does the work once: it gathers geometry in Builders,
 * switches the source renderers off and turns each Builder into a Batch. Render then queues those
 * batches with the object's current transform, so moving the object moves all of them together.
 */
#include "platform/render/static_batch.hpp"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/mesh/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"

namespace platform {
namespace {

// Compares exact values, and textures by pointer, so two separate texture objects with the same
// picture stay apart. A material property that affects drawing must be in this key, or renderers
// that differ in it would merge and take the first one's look.
bool SameMaterial(const Material& a, const Material& b) {
  auto key = [](const Material& m) {
    return std::tuple(m.color.r, m.color.g, m.color.b, m.color.a, m.mainTexture.get(), m.vertexColors,
                      static_cast<int>(m.renderMode), m.lit, static_cast<int>(m.cull), m.mainTextureScale.x,
                      m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y, static_cast<int>(m.mapping),
                      m.specular, m.shininess, m.castShadows, m.receiveShadows);
  };
  return key(a) == key(b);
}

struct Builder {
  Material material;
  std::pair<int, int> square;
  std::vector<Vector3> vertices, normals;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
};

}  // namespace

void StaticBatch::Start() {
  std::vector<Builder> builders;
  const Matrix4x4 worldToBatch = transform().localToWorldMatrix().inverse();
  for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>()) {
    const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!renderer->enabled() || !mesh || mesh->triangles().empty()) continue;
    // Into this object's space, so the batch draws with this object's transform.
    const Matrix4x4 toBatch = worldToBatch * renderer->transform().localToWorldMatrix();
    const Vector3 at = renderer->transform().position();
    std::pair<int, int> square{0, 0};
    // Floor, unlike a plain cast, keeps squares equal in size across zero: with chunkSize 120, x =
    // -30 gives -1 and x = 30 gives 0. The renderer's position decides, so a mesh reaching over a
    // border stays whole.
    if (chunkSize > 0)
      square = {static_cast<int>(std::floor(at.x / chunkSize)), static_cast<int>(std::floor(at.z / chunkSize))};
    Builder* b = nullptr;
    for (Builder& candidate : builders)
      if (candidate.square == square && SameMaterial(candidate.material, renderer->material)) b = &candidate;
    if (!b) {
      builders.push_back({renderer->material, square, {}, {}, {}, {}, {}});
      b = &builders.back();
    }
    // Indices are shifted past the vertices already gathered: with 24 present, index 3 becomes 27.
    const int base = static_cast<int>(b->vertices.size());
    const std::size_t n = mesh->vertices().size();
    const Matrix4x4 normalToBatch = toBatch.inverse();  // its transpose carries normals
    for (std::size_t i = 0; i < n; ++i) {
      b->vertices.push_back(toBatch.MultiplyPoint(mesh->vertices()[i]));
      // An attribute array of the wrong length counts as missing and gets a default, which keeps
      // all four arrays the same length as meshes are joined.
      Vector3 nrm = mesh->normals().size() == n ? mesh->normals()[i] : Vector3::up();
      Vector3 carried{normalToBatch.at(0, 0) * nrm.x + normalToBatch.at(1, 0) * nrm.y + normalToBatch.at(2, 0) * nrm.z,
                      normalToBatch.at(0, 1) * nrm.x + normalToBatch.at(1, 1) * nrm.y + normalToBatch.at(2, 1) * nrm.z,
                      normalToBatch.at(0, 2) * nrm.x + normalToBatch.at(1, 2) * nrm.y + normalToBatch.at(2, 2) * nrm.z};
      b->normals.push_back(carried.normalized());
      b->colors.push_back(mesh->colors().size() == n ? mesh->colors()[i] : Color::white());
      b->uv.push_back(mesh->uv().size() == n ? mesh->uv()[i] : Vector2{});
    }
    for (int index : mesh->triangles()) b->triangles.push_back(base + index);
    // Without this the piece would be drawn twice, by its own renderer and in the batch.
    renderer->setEnabled(false);
  }
  batches_.clear();
  for (Builder& b : builders) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName(gameObject().name() + " batch");
    mesh->SetVertices(std::move(b.vertices));
    mesh->SetNormals(std::move(b.normals));
    mesh->SetColors(std::move(b.colors));
    mesh->SetUV(std::move(b.uv));
    mesh->SetTriangles(std::move(b.triangles));
    batches_.push_back({b.material, std::move(mesh)});
  }
}

Bounds StaticBatch::bounds() const {
  const Matrix4x4 toWorld = transform().localToWorldMatrix();
  Bounds world(transform().position(), Vector3::zero());
  for (const Batch& b : batches_) {
    const Bounds local = b.mesh->bounds();
    world.Encapsulate(toWorld.MultiplyPoint(local.min()));
    world.Encapsulate(toWorld.MultiplyPoint(local.max()));
  }
  return world;
}

void StaticBatch::Render(RenderSystem& system) {
  const Matrix4x4 toWorld = transform().localToWorldMatrix();
  for (const Batch& b : batches_) system.DrawMesh(b.mesh, b.material, toWorld);
}

void StaticBatch::Reflect(TypeBuilder<StaticBatch>& t) {
  t.Base<Renderer>();
  t.Field("chunkSize", &StaticBatch::chunkSize);
}
PLATFORM_REGISTER_TYPE(StaticBatch);

}  // namespace platform

/*
 * Enters renderers into the RenderSystem while they are enabled, and lets a mesh renderer report
 * its world box and submit its mesh. Both look up the MeshFilter on the same object at each call,
 * so a changed mesh or transform needs no notification. The field lists at the end tie the scene
 * file keys to the members.
 */
#include "platform/render/mesh_renderer.hpp"

#include "platform/render/mesh_filter.hpp"
#include "platform/render/render_system.hpp"

namespace platform {

void Renderer::OnEnable() { Engine::Get().System<RenderSystem>().Add(*this); }

void Renderer::OnDisable() {
  // A component can be disabled after the engine is gone; then there is no list left to leave.
  if (Engine::Exists()) Engine::Get().System<RenderSystem>().Remove(*this);
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
  const Matrix4x4 toWorld = transform().localToWorldMatrix();
  // Without vertices the box shrinks to a point at the object.
  if (!mesh || mesh->vertexCount() == 0) return Bounds(transform().position(), Vector3::zero());
  const Bounds local = mesh->bounds();
  // Starts from a transformed corner, not from an empty box, which would pull the world origin in.
  Bounds world = Bounds::FromMinMax(toWorld.MultiplyPoint(local.min()), toWorld.MultiplyPoint(local.min()));
  // Each bit of `corner` picks max or min on one axis: 5 (binary 101) is max x, min y, max z. All
  // eight are needed, since a rotation can make any of them the outermost.
  for (int corner = 1; corner < 8; ++corner) {
    Vector3 p{corner & 1 ? local.max().x : local.min().x, corner & 2 ? local.max().y : local.min().y,
              corner & 4 ? local.max().z : local.min().z};
    world.Encapsulate(toWorld.MultiplyPoint(p));
  }
  return world;
}

void MeshRenderer::Render(RenderSystem& system) {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh()) return;
  system.DrawMesh(filter->sharedMesh(), material, transform().localToWorldMatrix());
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Base<Renderer>();
  t.Field("material", &MeshRenderer::material);
}

void Material::Reflect(TypeBuilder<Material>& t) {
  t.Field("color", &Material::color)
      .Field("mainTexture", &Material::mainTexture)
      .Field("vertexColors", &Material::vertexColors)
      .Field("renderMode", &Material::renderMode)
      .Field("lit", &Material::lit)
      .Field("cull", &Material::cull)
      .Field("mainTextureScale", &Material::mainTextureScale)
      .Field("mainTextureOffset", &Material::mainTextureOffset)
      .Field("mapping", &Material::mapping)
      .Field("specular", &Material::specular)
      .Field("shininess", &Material::shininess)
      .Field("castShadows", &Material::castShadows)
      .Field("receiveShadows", &Material::receiveShadows);
}

PLATFORM_REGISTER_TYPE(Renderer);
PLATFORM_REGISTER_TYPE(MeshRenderer);
PLATFORM_REGISTER_TYPE(Material);

}  // namespace platform

/*
 * Loads OBJ meshes as resources and lets a filter switch from a shared mesh to a private copy.
 * Both live in the same pointer, with `owned_` telling them apart.
 */
#include "platform/render/mesh_filter.hpp"

#include <filesystem>

#include "platform/mesh/obj.hpp"

namespace platform {
namespace {
// Mesh resources: "meshes/sedan" finds meshes/sedan.obj.
std::shared_ptr<Mesh> LoadMeshResource(const std::string& fullPath) {
  std::filesystem::path path(fullPath);
  if (path.extension().empty()) path += ".obj";
  std::optional<Mesh> mesh = LoadObj(path);
  return mesh ? std::make_shared<Mesh>(std::move(*mesh)) : nullptr;
}

// Runs during static initialisation, so the loader is registered without an explicit call.
[[maybe_unused]] const bool g_meshLoaderRegistered = [] {
  Resources::RegisterLoader<Mesh>(LoadMeshResource);
  return true;
}();
}  // namespace

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_.ptr = std::move(mesh);
  // The old path no longer names this mesh.
  mesh_.path.clear();
  owned_ = false;
}

Mesh* MeshFilter::mesh() {
  // Copies once; later calls return the same mesh. With no mesh set, the copy starts empty.
  if (!owned_) {
    mesh_.ptr = mesh_.ptr ? std::make_shared<Mesh>(*mesh_.ptr) : std::make_shared<Mesh>();
    owned_ = true;
  }
  return mesh_.ptr.get();
}

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
  t.Field("mesh", &MeshFilter::mesh_);
  t.Property("vertexCount", [](const MeshFilter& f) { return f.sharedMesh() ? f.sharedMesh()->vertexCount() : 0; });
}
PLATFORM_REGISTER_TYPE(MeshFilter);

}  // namespace platform

#pragma once
// Holds the mesh that a MeshRenderer on the same object draws. Scene files name it by resource
// path: {"class": "MeshFilter", "mesh": "meshes/sedan"} (meshes/sedan.obj under the assets).

#include <memory>

#include "platform/mesh/mesh.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

class MeshFilter : public Component {
 public:
  /// The mesh as loaded, shared with every other filter that names the same resource.
  std::shared_ptr<Mesh> sharedMesh() const { return mesh_.ptr; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  /// This filter's own copy of the mesh, made on first use (the shared one stays as it was), for
  /// objects that change their mesh, such as a car body that dents.
  Mesh* mesh();
  /// True once `mesh()` has made the private copy.
  bool ownsMesh() const { return owned_; }

  static void Reflect(TypeBuilder<MeshFilter>& t);

 private:
  Res<Mesh> mesh_;
  bool owned_ = false;
};

}  // namespace platform

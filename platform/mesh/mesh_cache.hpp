#pragma once
// Meshes by resource path, each file read once. Shared meshes are read-only; an object that changes
// its mesh (a car body that dents) takes its own copy with Instantiate, so the shared one stays intact.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/mesh/mesh.hpp"

namespace platform {

class MeshCache {
 public:
  /// `root` is the assets folder; resource paths are relative to it ("meshes/sedan.obj"). A path
  /// without an extension gets ".obj".
  explicit MeshCache(std::filesystem::path root);

  /// The shared mesh of a file, or nullptr when it cannot be read (logged once, at the first request).
  std::shared_ptr<const Mesh> Get(std::string_view resourcePath);
  /// A private copy of the file's mesh, for an object that changes it; nullptr when it cannot be read.
  std::unique_ptr<Mesh> Instantiate(std::string_view resourcePath);
  /// Forgets every mesh; shared meshes still held elsewhere stay valid.
  void Clear() { meshes_.clear(); }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Resolve(std::string_view resourcePath) const;

 private:
  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<const Mesh>> meshes_;
};

}  // namespace platform

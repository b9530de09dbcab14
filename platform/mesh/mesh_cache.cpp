/*
 * Loads meshes on first request and keeps them in a map keyed by the resolved path, so
 * "meshes/sedan" and "meshes/sedan.obj" share one entry. Instantiate goes through Get and copies
 * the result.
 */
#include "platform/mesh/mesh_cache.hpp"

#include "platform/mesh/obj.hpp"

namespace platform {

MeshCache::MeshCache(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path MeshCache::Resolve(std::string_view resourcePath) const {
  std::filesystem::path path(resourcePath);
  if (!path.has_extension()) path += ".obj";
  return path.is_absolute() ? path.lexically_normal() : (root_ / path).lexically_normal();
}

std::shared_ptr<const Mesh> MeshCache::Get(std::string_view resourcePath) {
  std::filesystem::path path = Resolve(resourcePath);
  auto [it, inserted] = meshes_.try_emplace(path.string());
  if (inserted) {
    // A failure stays cached as nullptr, so a missing file is reported once, not every frame.
    if (std::optional<Mesh> mesh = LoadObj(path)) it->second = std::make_shared<const Mesh>(std::move(*mesh));
  }
  return it->second;
}

std::unique_ptr<Mesh> MeshCache::Instantiate(std::string_view resourcePath) {
  std::shared_ptr<const Mesh> shared = Get(resourcePath);
  // The copy carries the shared mesh's version as well, until its first change gives it a new one.
  return shared ? std::make_unique<Mesh>(*shared) : nullptr;
}

}  // namespace platform

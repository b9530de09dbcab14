#pragma once
// Resources by path (meshes, sound clips, pictures, prefabs and data assets), loaded once and cached.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/scene/type_table.hpp"

namespace platform {

/// A reference to a loaded resource (mesh, sound clip, picture, data asset) by its resource path.
template <class T>
struct Res {
  std::string path;
  std::shared_ptr<T> ptr;
  T* get() const { return ptr.get(); }
  T* operator->() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
};

class Resources {
 public:
  /// The folder that holds the game's assets (scenes, prefabs, data assets, media).
  static void SetRoot(std::string root);
  static const std::string& Root();
  static std::string FullPath(const std::string& relative);

  /// Registers how files of type T are loaded. The loader gets the full path and may return a
  /// placeholder (and log) for a missing file; it returns nullptr only when nothing can stand in.
  template <class T>
  static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& fullPath)> loader) {
    Loaders()[typeid(T)] = [loader](const std::string& p) -> std::shared_ptr<void> { return loader(p); };
  }
  /// A resource by path (cached). Data assets (`Asset` classes) load from PATH.json; nullptr when the
  /// resource is missing or of another type.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path);
  /// A prefab template by path (PATH.json under the assets); it stays inactive and receives no calls.
  static GameObject* LoadPrefab(const std::string& path);
  /// Forgets cached resources and prefab templates (tests, or a change of asset root).
  static void Clear();

 private:
  using AnyLoader = std::function<std::shared_ptr<void>(const std::string&)>;
  static std::map<std::type_index, AnyLoader>& Loaders();
  static std::shared_ptr<void> LoadAny(std::type_index type, const std::string& path);
  static std::shared_ptr<Asset> LoadAsset(const std::string& path);
};

/// Base of data assets (settings, catalogues) loaded from JSON by resource path.
class Asset {
 public:
  virtual ~Asset() = default;
  const TypeInfo* type = nullptr;
  std::string resourcePath;
  /// Called after the fields are loaded.
  virtual void OnAfterLoad() {}
};

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& path) {
  if constexpr (std::is_base_of_v<Asset, T>) {
    return std::dynamic_pointer_cast<T>(LoadAsset(path));
  } else {
    return std::static_pointer_cast<T>(LoadAny(typeid(T), path));
  }
}

}  // namespace platform

#pragma once
// The JSON scene, prefab and asset format, and the copier behind Instantiate.
//
// A scene file (scenes/NAME.json):
//   {"ambientLight": [r, g, b], "objects": [OBJECT, ...]}
// OBJECT:
//   {"name": "Camera", "tag": "MainCamera", "layer": "Default" (name or index), "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll] (Euler degrees), "scale": [x, y, z],
//    "components": [{"class": "Camera", "enabled": true, FIELD: VALUE, ...}, ...],
//    "children": [OBJECT, ...]}
// A prefab instance in place of an OBJECT:
//   {"prefab": "prefabs/ramp", NAME/TAG/LAYER/ACTIVE/POSITION/ROTATION/SCALE overrides,
//    "components": [{"class": "C_Launcher", FIELD: VALUE}]   (patch the first of that class, or add it),
//    "children": [OBJECT, ...]                               (appended),
//    "overrides": {"Child/Path": {same keys as above, for that descendant}}}
// A prefab file (prefabs/NAME.json) holds one OBJECT; a data asset file holds
//   {"class": "C_Settings", FIELD: VALUE, ...}.
// References are texts: "/Root/Child" from the scene's roots, "Child/Grand" or "." from the root
// of the prefab being built, "prefab:PATH" for a prefab template; null for none.

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/object.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

/// Reads and parses a JSON file; throws LoadError naming the file on a missing file or bad JSON.
Json ReadJsonFile(const std::string& fullPath, const std::string& displayName);
/// Parses the text of a file named `displayName` as ReadJsonFile does (depth bound included).
Json ParseJsonText(std::string_view text, const std::string& displayName);

/// Builds a detached hierarchy (no lifecycle calls yet) from an OBJECT; throws LoadError.
std::unique_ptr<GameObject> BuildObject(const Json& j, LoadContext& ctx);

/// Writes a live hierarchy as an OBJECT (the copier's format: references inside the hierarchy
/// become "@i/j" index paths from its root, others externals).
Json SaveObject(GameObject& object, SaveContext& ctx);

/// Builds the scene file's objects as detached roots; throws LoadError.
struct BuiltScene {
  std::vector<std::unique_ptr<GameObject>> roots;
  std::optional<Color> ambientLight;
};
BuiltScene BuildSceneFile(const Json& j, const std::string& displayName);

/// The copier behind Objects::Instantiate.
GameObject* CopyHierarchy(GameObject& original, Transform* parent, const Vector3* position,
                          const Quaternion* rotation);

/// A prefab template (cached); throws LoadError (used inside other loads).
GameObject* LoadPrefabOrThrow(const std::string& path);

}  // namespace platform

/*
 * Turns scene JSON into trees of game objects and components, and live objects back into the same
 * JSON. BuildFrom is the recursive core for scenes, prefab instances and copies; instances and
 * copies go through SaveObject first, so what a save skips, such as destroyed children, does not
 * reach the result. A LoadContext travels through each build with the root for relative
 * references, the place named in errors and the pending fixups. Fixups have to wait until the
 * objects of the build exist, and OnAfterLoad follows them. Errors travel as LoadError;
 * CopyHierarchy turns them into a null result, and also places and activates what it built.
 */
#include "platform/scene/loader.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/json_limits.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/engine.hpp"

namespace platform {

// Binary mode keeps the bytes as stored, so byte offsets in parse errors match the file even where
// text mode would translate line ends. displayName is used in messages only.
Json ReadJsonFile(const std::string& fullPath, const std::string& displayName) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) throw LoadError(displayName + ": cannot open file");
  std::stringstream buf;
  buf << in.rdbuf();
  // Without this test a read that broke off midway would be parsed as a shorter text. An empty
  // file gets past it and fails in the parser as malformed JSON.
  if (in.bad()) throw LoadError(displayName + ": cannot read file");
  return ParseJsonText(buf.str(), displayName);
}

Json ParseJsonText(std::string_view text, const std::string& displayName) {
  // Depth is measured on the raw text, so an over-nested document is refused before a tree is
  // built from it.
  if (auto at = JsonTooDeepAt(text))
    throw LoadError(displayName + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                    std::to_string(*at));
  // parse_error derives from Json::exception, so its handler must come first or the byte position
  // would be lost from the message.
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw LoadError(displayName + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
  } catch (const Json::exception& e) {  // a number beyond a double, for one
    throw LoadError(displayName + ": malformed JSON: " + e.what());
  }
}

namespace {

// Accepted both for plain objects and for prefab instances. A key added here also needs code that
// reads it, or it will be accepted and have no effect.
const std::set<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",   "position", "rotation",
                                           "scale",    "components", "children", "prefab", "overrides"};

// Checks every key before applying any, so a misspelt key fails the load instead of being ignored.
// An absent key leaves the value the object was constructed with.
void ApplyObjectHeader(GameObject& o, const Json& j, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!kObjectKeys.count(it.key())) {
      // The result of At needs a named local: the key is part of the reported place while that
      // local lives.
      auto s = ctx.At(it.key());
      ctx.Fail("unknown key '" + it.key() + "' of an object");
    }
  }
  if (j.contains("name")) {
    auto s = ctx.At("name");
    std::string n;
    Codec<std::string>::Load(n, j["name"], ctx);
    o.setName(n);
  }
  if (j.contains("tag")) {
    auto s = ctx.At("tag");
    std::string t;
    Codec<std::string>::Load(t, j["tag"], ctx);
    o.setTag(t);
  }
  if (j.contains("layer")) {
    auto s = ctx.At("layer");
    const Json& l = j["layer"];
    if (l.is_string()) {
      int idx = Layers::NameToLayer(l.get<std::string>());
      if (idx < 0) ctx.Fail("unknown layer '" + l.get<std::string>() + "'");
      o.setLayer(idx);
    } else if (l.is_number_integer() && detail::FitsInteger<int>(l) && l.get<int>() >= 0 && l.get<int>() < 32) {
      // FitsInteger is tested before get<int> because the conversion could wrap: 4294967299 would
      // come out as 3 and pass the range test.
      o.setLayer(l.get<int>());
    } else {
      ctx.Fail("expected a layer name or an index 0..31");
    }
  }
  if (j.contains("active")) {
    auto s = ctx.At("active");
    bool a = true;
    Codec<bool>::Load(a, j["active"], ctx);
    BuildAccess::SetActiveSelf(o, a);
  }
  Transform& t = o.transform();
  if (j.contains("position")) {
    auto s = ctx.At("position");
    Vector3 p;
    Codec<Vector3>::Load(p, j["position"], ctx);
    t.setLocalPosition(p);
  }
  if (j.contains("rotation")) {
    auto s = ctx.At("rotation");
    Quaternion q;
    Codec<Quaternion>::Load(q, j["rotation"], ctx);
    t.setLocalRotation(q);
  }
  if (j.contains("scale")) {
    auto s = ctx.At("scale");
    Vector3 sc;
    Codec<Vector3>::Load(sc, j["scale"], ctx);
    t.setLocalScale(sc);
  }
}

// "class" and "enabled" are handled before the field lookup, so a reflected field with either name
// cannot be loaded from here.
void LoadComponentFields(Component& c, const TypeInfo& type, const Json& j, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "class") continue;
    auto s = ctx.At(key);
    if (key == "enabled") {
      bool e = true;
      Codec<bool>::Load(e, it.value(), ctx);
      BuildAccess::SetEnabledFlag(c, e);
      continue;
    }
    const FieldInfo* f = type.FindField(key);
    // f is used on the next line, so this relies on Fail not returning, as do the other checks in
    // these builders.
    if (!f) ctx.Fail("unknown field '" + key + "' of class " + type.name);
    f->load(type.castComponent(&c), it.value(), ctx);
  }
}

// Returns the registry's own entry. A registered type without createComponent gets the same error
// as an unknown name, since neither can be added to an object.
const TypeInfo& ComponentType(const Json& cj, LoadContext& ctx) {
  if (!cj.is_object()) ctx.Fail("expected a component object, found " + detail::TypeName(cj));
  if (!cj.contains("class") || !cj["class"].is_string()) ctx.Fail("a component needs a \"class\" text");
  std::string cls = cj["class"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Find(cls);
  if (!type || !type->createComponent) {
    auto s = ctx.At("class");
    ctx.Fail("unknown class '" + cls + "'");
  }
  return *type;
}

// Merges a prefab instance's overrides into the template's saved form.
void MergeHeader(Json& target, const Json& patch) {
  // Each value is replaced whole: a patch that gives "position" must give the complete position.
  for (const char* k : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
    if (patch.contains(k)) target[k] = patch[k];
}

// Pairs the nth patch of a class with the nth component of that class, and appends patches that
// find no partner. With saved components A, B, A and three patches of class A, the first changes
// index 0, the second index 2 and the third is added at the end. Reordering same-class components
// in a template therefore changes which one a patch reaches.
void MergeComponents(Json& target, const Json& patches, LoadContext& ctx) {
  if (!patches.is_array()) ctx.Fail("expected an array of components");
  Json& comps = target["components"];
  if (!comps.is_array()) comps = Json::array();
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    auto s = ctx.At(i);
    const Json& p = patches[i];
    ComponentType(p, ctx);  // validates the class
    std::string cls = p["class"].get<std::string>();
    int nth = seen[cls]++;
    Json* match = nullptr;
    int count = 0;
    // The class test short-circuits, so count advances on components of this class only.
    for (auto& c : comps)
      if (c["class"] == cls && count++ == nth) {
        match = &c;
        break;
      }
    if (match) {
      // A patched key replaces the saved value entirely, arrays included; keys the patch omits
      // keep the template's value.
      for (auto it = p.begin(); it != p.end(); ++it) (*match)[it.key()] = it.value();
    } else {
      comps.push_back(p);
    }
  }
}

// Walks names separated by slashes: "Arm/Hand" takes the first child named Arm, then its first
// child named Hand. Later siblings with the same name cannot be reached, nor can a child whose own
// name contains a slash. The result points into root's tree, so it must not be kept across a
// change to the arrays above it.
Json* FindChildJson(Json& root, std::string_view path) {
  Json* cur = &root;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    Json* next = nullptr;
    if (cur->contains("children"))
      for (auto& c : (*cur)["children"])
        if (c.contains("name") && c["name"] == std::string(part)) {
          next = &c;
          break;
        }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return cur;
}

void ApplyPatch(Json& target, const Json& patch, LoadContext& ctx) {
  MergeHeader(target, patch);
  if (patch.contains("components")) {
    auto s = ctx.At("components");
    MergeComponents(target, patch["components"], ctx);
  }
  if (patch.contains("children")) {
    auto s = ctx.At("children");
    if (!patch["children"].is_array()) ctx.Fail("expected an array of objects");
    // Children are appended, not matched by name. One that shares its name with a template child
    // becomes a second child; existing children are changed through "overrides".
    for (auto& c : patch["children"]) target["children"].push_back(c);
  }
}

std::unique_ptr<GameObject> BuildFrom(const Json& j, LoadContext& ctx);

// Saves the template to JSON, patches that JSON and builds the instance from it, so the template
// itself is not modified. Nested prefabs in the template are already expanded in the saved form,
// which lets override paths reach inside them.
std::unique_ptr<GameObject> BuildPrefabInstance(const Json& j, LoadContext& ctx) {
  std::string path;
  {
    auto s = ctx.At("prefab");
    Codec<std::string>::Load(path, j["prefab"], ctx);
  }
  GameObject* templ = nullptr;
  try {
    templ = LoadPrefabOrThrow(path);
  } catch (const LoadError& e) {
    auto s = ctx.At("prefab");
    ctx.Fail(std::string("prefab '") + path + "' failed to load (" + e.what() + ")");
  }
  // The save gets the externals of the context that later builds from its output, so both sides
  // work with the same table.
  SaveContext save(templ, &ctx.externals);
  Json merged = SaveObject(*templ, save);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kObjectKeys.count(it.key())) {
      auto s = ctx.At(it.key());
      ctx.Fail("unknown key '" + it.key() + "' of a prefab instance");
    }
  // The instance's own patch goes first, so override paths can also name children it has just
  // added.
  ApplyPatch(merged, j, ctx);
  if (j.contains("overrides")) {
    auto s = ctx.At("overrides");
    if (!j["overrides"].is_object()) ctx.Fail("expected an object of child paths");
    for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it) {
      auto s2 = ctx.At(it.key());
      if (!it.value().is_object()) ctx.Fail("expected an object of overrides, found " + detail::TypeName(it.value()));
      Json* child = FindChildJson(merged, it.key());
      if (!child) ctx.Fail("the prefab '" + path + "' has no child '" + it.key() + "'");
      ApplyPatch(*child, it.value(), ctx);
    }
  }
  // If the merged object still held this key, BuildFrom would come straight back here.
  merged.erase("prefab");
  // The copied references are relative to the instance's own root.
  GameObject* outer = ctx.root();
  // A null root makes BuildFrom treat the instance as a root of its own; it leaves the root null,
  // so the outer one is put back afterwards.
  ctx.setRoot(nullptr);
  auto instance = BuildFrom(merged, ctx);
  ctx.setRoot(outer);
  return instance;
}

/// Objects nested in one build, counted across prefab instances (whose templates are built by
/// nested loads): the builder and everything that walks a hierarchy recurse once per level.
constexpr int kMaxObjectDepth = 256;
// One unguarded counter for all builds, so two builds must not run on different threads at once.
int g_buildDepth = 0;

// Level 256 is accepted and level 257 fails. The check comes before the increment because a
// constructor that throws gets no destructor call, which would leave the count too high.
struct DepthScope {
  explicit DepthScope(const LoadContext& ctx) {
    if (g_buildDepth >= kMaxObjectDepth)
      ctx.Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    ++g_buildDepth;
  }
  ~DepthScope() { --g_buildDepth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};

// Builds the object, then its components in array order, then its children. A prefab instance uses
// two depth levels, one for the reference and one for the merged object built from it.
std::unique_ptr<GameObject> BuildFrom(const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object, found " + detail::TypeName(j));
  DepthScope depth(ctx);
  if (j.contains("prefab")) return BuildPrefabInstance(j, ctx);

  auto obj = std::make_unique<GameObject>();
  // Relative references inside this object resolve against the outermost root of the build.
  bool isRoot = ctx.root() == nullptr;
  if (isRoot) ctx.setRoot(obj.get());
  ApplyObjectHeader(*obj, j, ctx);
  if (j.contains("components")) {
    auto s = ctx.At("components");
    const Json& comps = j["components"];
    if (!comps.is_array()) ctx.Fail("expected an array of components");
    for (std::size_t i = 0; i < comps.size(); ++i) {
      auto s2 = ctx.At(i);
      const TypeInfo& type = ComponentType(comps[i], ctx);
      Component* c = obj->AddComponent(type);
      LoadComponentFields(*c, type, comps[i], ctx);
    }
  }
  if (j.contains("children")) {
    auto s = ctx.At("children");
    const Json& kids = j["children"];
    if (!kids.is_array()) ctx.Fail("expected an array of objects");
    for (std::size_t i = 0; i < kids.size(); ++i) {
      auto s2 = ctx.At(i);
      GameObject* saved = ctx.root();
      auto child = BuildFrom(kids[i], ctx);
      ctx.setRoot(saved);
      // The child is attached only once complete, so while its fields load it has no parent yet.
      BuildAccess::AppendChild(obj->transform(), std::move(child));
    }
  }
  if (isRoot) ctx.setRoot(nullptr);
  return obj;
}

void CallAfterLoad(GameObject& root) {
  root.Visit([](GameObject& o) {
    for (auto& c : o.components()) c->OnAfterLoad();
  });
}

}  // namespace

// Runs neither the fixups nor OnAfterLoad; both are left to the caller.
std::unique_ptr<GameObject> BuildObject(const Json& j, LoadContext& ctx) { return BuildFrom(j, ctx); }

// Tag, layer, active and enabled are written only when they differ from the default, which the
// builder restores by leaving them alone. Pose, components and children are always written.
Json SaveObject(GameObject& object, SaveContext& ctx) {
  Json j;
  j["name"] = object.name();
  if (object.tag() != "Untagged") j["tag"] = object.tag();
  if (object.layer() != 0) j["layer"] = object.layer();
  if (!object.activeSelf()) j["active"] = false;
  SaveContext& sc = ctx;
  Transform& t = object.transform();
  j["position"] = Codec<Vector3>::Save(t.localPosition(), sc);
  j["rotation"] = Codec<Quaternion>::Save(t.localRotation(), sc);
  j["scale"] = Codec<Vector3>::Save(t.localScale(), sc);
  Json comps = Json::array();
  for (auto& c : object.components()) {
    if (c->destroyed()) continue;
    const TypeInfo& type = c->type();
    // Throws rather than skipping, so a copy is not made with a component silently missing.
    if (!type.createComponent) {
      throw LoadError("cannot copy '" + object.name() + "': its component " + type.name + " is not reflected");
    }
    Json cj;
    cj["class"] = type.name;
    if (!c->enabled()) cj["enabled"] = false;
    std::vector<const TypeInfo*> chain;
    // Inserting at the front puts the base first: for C derived from B derived from A the order is
    // A, B, C. If two levels use the same field name, the most derived value is the one kept.
    for (const TypeInfo* ti = &type; ti; ti = ti->base) chain.insert(chain.begin(), ti);
    void* self = type.castComponent(c.get());
    for (const TypeInfo* ti : chain)
      for (auto& f : ti->fields) cj[f.name] = f.save(self, sc);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json kids = Json::array();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (!child.destroyed()) kids.push_back(SaveObject(child, sc));
  }
  j["children"] = std::move(kids);
  return j;
}

// Returns owned roots that are not yet in a scene or activated.
BuiltScene BuildSceneFile(const Json& j, const std::string& displayName) {
  LoadContext ctx(displayName, nullptr);
  BuiltScene out;
  if (!j.is_object()) ctx.Fail("expected a scene object with \"objects\"");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "objects" && it.key() != "ambientLight") {
      auto s = ctx.At(it.key());
      ctx.Fail("unknown key '" + it.key() + "' of a scene");
    }
  }
  if (j.contains("ambientLight")) {
    auto s = ctx.At("ambientLight");
    Color c;
    Codec<Color>::Load(c, j["ambientLight"], ctx);
    out.ambientLight = c;
  }
  auto s = ctx.At("objects");
  if (!j.contains("objects") || !j["objects"].is_array()) ctx.Fail("expected an array of objects");
  const Json& objs = j["objects"];
  for (std::size_t i = 0; i < objs.size(); ++i) {
    auto s2 = ctx.At(i);
    out.roots.push_back(BuildFrom(objs[i], ctx));
    ctx.sceneRoots.push_back(out.roots.back().get());
  }
  // Waits for the whole list, so an object early in the file can refer to one that comes later.
  // OnAfterLoad has its own loop for the same reason: it sees the fixups of every root done.
  ctx.RunFixups();
  for (auto& r : out.roots) CallAfterLoad(*r);
  return out;
}

// A given position or rotation is in world space; a null one keeps the original's local value.
// Returns null after logging if the hierarchy cannot be saved or rebuilt. The pointer returned
// does not own the copy, which belongs to the parent or the scene.
GameObject* CopyHierarchy(GameObject& original, Transform* parent, const Vector3* position,
                          const Quaternion* rotation) {
  LoadContext ctx("copy of '" + original.name() + "'", nullptr);
  std::unique_ptr<GameObject> copy;
  try {
    SaveContext save(&original, &ctx.externals);
    Json j = SaveObject(original, save);
    copy = BuildFrom(j, ctx);
    // BuildFrom has reset the root to null, so the copy is set again before the fixups run.
    ctx.setRoot(copy.get());
    ctx.RunFixups();
  } catch (const LoadError& e) {
    log::Always(log::Level::Error, "scene", e.what());
    return nullptr;
  }
  copy->setName(original.name() + "(Clone)");
  CallAfterLoad(*copy);
  GameObject* raw = copy.get();
  Engine& engine = Engine::Get();
  Scene* scene = engine.activeScene();
  if (!scene) scene = &engine.NewEmptyScene();
  // Place it before activation so Awake sees its final pose and parent.
  if (position) raw->transform().setLocalPosition(*position);
  if (rotation) raw->transform().setLocalRotation(*rotation);
  if (parent) {
    // The local pose is read before attaching and written back afterwards. Under an unrotated,
    // unscaled parent at x = 10, a copy with local x = 1 and no position given ends at world x =
    // 11; with position x = 1 it stays at world x = 1, which is local x = -9.
    Vector3 local = raw->transform().localPosition();
    Quaternion localRot = raw->transform().localRotation();
    BuildAccess::AppendChild(*parent, std::move(copy));
    if (position) raw->transform().setPosition(*position);
    else raw->transform().setLocalPosition(local);
    if (rotation) raw->transform().setRotation(*rotation);
    else raw->transform().setLocalRotation(localRot);
    // Under an inactive parent the copy is attached but not activated here.
    if (parent->gameObject().activeInHierarchy()) engine.Activate(*raw);
  } else {
    scene->AddRoot(std::move(copy));
    engine.Activate(*raw);
  }
  return raw;
}

}  // namespace platform

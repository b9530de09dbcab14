/*
 * Finds reflected classes by C++ type or name, turns JSON references into live objects and back,
 * and caches resources, data assets and prefab templates by path. Loading takes two passes: plain
 * fields are set as the JSON is walked, while an object reference only queues a fix-up, which
 * RunFixups resolves once its possible targets exist. Failures inside a load travel as LoadError
 * with the file and the JSON pointer of the bad value; LoadAsset and LoadPrefab log them and
 * return null. The class registry and the resource store are each one shared instance, and
 * pointers to prefab templates stay valid only until Resources::Clear.
 */
#include "platform/scene/reflect.hpp"

#include <filesystem>
#include <set>
#include <unordered_map>

#include "platform/core/json_limits.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/engine.hpp"
#include "platform/scene/loader.hpp"
#include "platform/scene/sequence.hpp"

namespace platform {

// ---------------------------------------------------------------- type info

namespace {
// One walk serves all five member tables, chosen by the pointer to member. It goes from the class
// towards its bases, so an entry in a derived class hides a base entry of the same name. The
// result points into the table's vector, so growing that table can invalidate it.
template <class V>
auto FindIn(const TypeInfo* t, std::vector<V> TypeInfo::*list, std::string_view name) -> const V* {
  for (; t; t = t->base)
    for (auto& e : t->*list)
      if (e.name == name) return &e;
  return nullptr;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const { return FindIn(this, &TypeInfo::fields, n); }
const PropertyInfo* TypeInfo::FindProperty(std::string_view n) const { return FindIn(this, &TypeInfo::properties, n); }
const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  return FindIn(this, &TypeInfo::operations, n);
}
const PropertyInfo* TypeInfo::FindStaticField(std::string_view n) const {
  return FindIn(this, &TypeInfo::staticFields, n);
}
const OperationInfo* TypeInfo::FindStaticOperation(std::string_view n) const {
  return FindIn(this, &TypeInfo::staticOperations, n);
}
// Compares addresses, which works because the registry keeps a single TypeInfo per C++ type. A
// class counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace {
struct Registry {
  // Owns the entries. The unique_ptr keeps each TypeInfo at a fixed address when the map rehashes,
  // which the raw pointers in byName rely on.
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
  std::unordered_map<std::string, TypeInfo*> byName;
};
Registry& Reg() {
  static Registry* r = new Registry;  // never destroyed: registrations come from static initialisers
  return *r;
}
}  // namespace

// Creates an empty entry on the first request, so a class can be referred to before it has been
// described. All() leaves such an entry out until its registered flag is set.
TypeInfo& TypeRegistry::Slot(std::type_index type) {
  auto& r = Reg();
  auto it = r.byType.find(type);
  if (it != r.byType.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->cppType = type;
  TypeInfo* raw = info.get();
  r.byType.emplace(type, std::move(info));
  return *raw;
}

void TypeRegistry::Name(TypeInfo& info, std::string name) {
  auto& r = Reg();
  // Without this the class would still be found under its former name.
  if (!info.name.empty()) r.byName.erase(info.name);
  info.name = std::move(name);
  r.byName[info.name] = &info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = Reg();
  auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second;
}

// Never creates an entry, unlike Slot, and may return one whose registered flag is not set yet.
const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& r = Reg();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [k, v] : Reg().byType)
    if (v->registered) out.push_back(v.get());
  return out;
}

// ---------------------------------------------------------------- contexts

std::string LoadContext::pointer() const {
  // Builds a JSON Pointer from the keys being loaded. The separator and the escape sign inside a
  // key are escaped, so the keys "components" and "a/b" give "/components/a~1b".
  std::string p;
  for (auto& t : tokens_) {
    p += '/';
    for (char ch : t) {
      if (ch == '~') p += "~0";
      else if (ch == '/') p += "~1";
      else p += ch;
    }
  }
  return p.empty() ? "/" : p;
}

// Always throws. Callers depend on that: they use the value they have just checked without a
// further test.
void LoadContext::Fail(const std::string& message) const { throw LoadError(file_ + ": " + pointer() + ": " + message); }

void LoadContext::RunFixups() {
  // Fix-ups may queue more (a prefab loaded on demand has its own context), so walk by index.
  for (std::size_t i = 0; i < fixups_.size(); ++i) fixups_[i]();
  fixups_.clear();
}

namespace {
// An empty path or "." means the root itself, so "/Root" and "/Root/Child" can both be resolved
// through here.
GameObject* FindUnder(GameObject* root, std::string_view path) {
  if (!root) return nullptr;
  if (path.empty() || path == ".") return root;
  Transform* t = root->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Reads the index paths that SaveContext::Reference writes: "2/0" is the first child of the root's
// third child, and an empty path is the root. A character other than a digit gives null.
GameObject* FindByIndices(GameObject* root, std::string_view path) {
  GameObject* cur = root;
  while (cur && !path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    std::size_t idx = 0;
    for (char ch : part) {
      if (ch < '0' || ch > '9') return nullptr;
      idx = idx * 10 + static_cast<std::size_t>(ch - '0');
    }
    Transform* t = cur->transform().GetChild(idx);
    cur = t ? &t->gameObject() : nullptr;
    // The last part has no slash after it. Without this exit npos + 1 would wrap to 0, substr
    // would return the same part again and the walk would go on downwards.
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return cur;
}
}  // namespace

// The first characters select the form: "prefab:", "/", "@", or else a path relative to `root`. A
// reference that leads nowhere throws, so the caller never receives null.
GameObject* LoadContext::Resolve(const std::string& reference, const std::string& where, GameObject* root) const {
  GameObject* found = nullptr;
  if (reference.rfind("prefab:", 0) == 0) {
    try {
      found = LoadPrefabOrThrow(reference.substr(7));
    } catch (const LoadError& e) {
      // Wraps the prefab's own error in the referring file and pointer, so the message shows the
      // chain of loads that led to it.
      throw LoadError(file_ + ": " + where + ": " + e.what());
    }
  } else if (!reference.empty() && reference.front() == '/') {
    std::string_view p(reference);
    p.remove_prefix(1);
    auto slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    // Roots of the load in progress are searched before anything else. For "/Root/Child", first is
    // "Root" and rest is "Child"; if a root of that name lacks the child, the next root with the
    // same name is tried.
    for (GameObject* r : sceneRoots)
      if (!found && r->name() == first) found = FindUnder(r, rest);
    if (!found) found = detail::FindByPath(reference);
  } else if (reference.rfind("@", 0) == 0) {
    std::string_view p(reference);
    p.remove_prefix(1);
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    found = FindByIndices(root, p);
  } else {
    if (!root) throw LoadError(file_ + ": " + where + ": relative reference '" + reference + "' outside a prefab");
    found = FindUnder(root, reference);
  }
  if (!found) throw LoadError(file_ + ": " + where + ": reference '" + reference + "' names no object");
  return found;
}

// Expects the shape that CheckReference accepts. The number indexes the list filled by
// SaveContext::Reference, and the result is null if that object has been destroyed since.
GameObject* LoadContext::External(const Json& reference, const std::string& where) const {
  const std::uint64_t n = reference["$external"].get<std::uint64_t>();
  if (n >= externals.size())
    throw LoadError(file_ + ": " + where + ": external reference " + std::to_string(n) + " names no object");
  return externals[n].get();
}

// A target inside the saved hierarchy becomes a path of sibling indices, which names the matching
// object in a copy even where siblings share a name. Climbing from the target finds the last index
// first, hence the insertion at the front: the first child of the root's third child gives "@2/0".
Json SaveContext::Reference(GameObject* target) {
  if (!target) return nullptr;
  if (root_ && target->transform().IsChildOf(root_->transform())) {
    std::vector<int> indices;
    for (Transform* t = &target->transform(); t != &root_->transform(); t = t->parent())
      indices.insert(indices.begin(), t->GetSiblingIndex());
    std::string path = "@";
    for (std::size_t i = 0; i < indices.size(); ++i) {
      if (i) path += '/';
      path += std::to_string(indices[i]);
    }
    return path;
  }
  // Each outside reference gets its own slot, even for a repeated target. The slot number is the
  // size after the push minus one, so the first is 0.
  externals_->push_back(Handle<GameObject>(target));
  return Json{{"$external", externals_->size() - 1}};
}

// ---------------------------------------------------------------- codecs

namespace detail {
std::string TypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

// Null is not accepted here, so callers handle it first. Requiring an unsigned number lets
// External read it without checking the type again.
void CheckReference(const Json& j, LoadContext& c) {
  if (j.is_string()) return;
  if (j.is_object() && j.size() == 1 && j.contains("$external") && j["$external"].is_number_unsigned()) return;
  c.Fail("expected a reference text or null, found " + TypeName(j));
}

void LoadFloats(float* out, int n, const Json& j, LoadContext& c, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) c.Fail(std::string("expected ") + what);
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) c.Fail(std::string("expected ") + what + " of numbers");
    const double d = j[i].get<double>();
    // The range is checked on the double because converting one that a float cannot hold, such as
    // 1e300, is undefined behaviour.
    if (!FitsFloat<float>(d))
      c.Fail(std::string("expected ") + what + " of numbers within the float range");
    out[i] = static_cast<float>(d);
  }
}

Inspected InspectObject(GameObject* o) {
  Inspected i;
  if (!o) return i;
  i.kind = Inspected::Kind::Object;
  i.object = o;
  return i;
}

Inspected InspectComponent(Component* c) {
  Inspected i;
  if (!c) return i;
  i.kind = Inspected::Kind::Component;
  i.component = c;
  return i;
}

// Fields missing from the JSON keep the value they have, while a key that neither the class nor
// its bases declare is an error, so misspelt names are reported.
void LoadStruct(const TypeInfo& type, void* obj, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object of class " + type.name + ", found " + TypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Has to live until the load below is done: it keeps the key on the context's pointer, so
    // errors raised deeper down name this field.
    auto s = ctx.At(it.key());
    const FieldInfo* f = type.FindField(it.key());
    if (!f) ctx.Fail("unknown field '" + it.key() + "' of " + type.name);
    f->load(obj, it.value(), ctx);
  }
}

Json SaveStruct(const TypeInfo& type, const void* obj, SaveContext& ctx) {
  Json out = Json::object();
  for (const TypeInfo* t = &type; t; t = t->base)
    for (auto& f : t->fields) out[f.name] = f.save(obj, ctx);
  return out;
}

void BadArgument(const std::string& expected, const OperationArgument& a) {
  throw LoadError("expected " + expected + " as the argument, got " + (a.value ? ShownJson(*a.value) : std::string("none")));
}

double GameTimeNow() { return Time::timeAsDouble(); }
double RealTimeNow() { return static_cast<double>(Time::unscaledTime()); }
}  // namespace detail

void Codec<Color>::Load(Color& v, const Json& j, LoadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Runs only after the check below, so stoi sees nothing but hex digits. "#ff8000" gives
    // 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1.
    auto hex = [&](std::size_t at) {
      return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) c.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.Fail("expected a colour [r, g, b] or [r, g, b, a]");
  // The fourth value stays 1 for a three-number colour, making it opaque.
  float f[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) c.Fail("expected colour components as numbers");
    f[i] = j[i].get<float>();
  }
  v = {f[0], f[1], f[2], f[3]};
}

void Codec<Handle<GameObject>>::Load(Handle<GameObject>& h, const Json& j, LoadContext& c) {
  if (!j.is_null()) detail::CheckReference(j, c);  // a bad value leaves the field as it was
  h.reset();
  if (j.is_null()) return;
  // Taken now because the key will have left the context's pointer by the time the fix-up runs.
  std::string where = c.pointer();
  LoadContext* ctx = &c;
  GameObject* root = c.root();
  Json ref = j;
  // The handle is captured by reference and the context by pointer, so the object holding the
  // field must not move or die before RunFixups. The JSON is copied, so it need not live that
  // long.
  c.Defer([&h, ref, where, ctx, root] {
    h.reset(ref.is_object() ? ctx->External(ref, where) : ctx->Resolve(ref.get<std::string>(), where, root));
  });
}

// ---------------------------------------------------------------- operations by name

bool InvokeOperation(GameObject& target, const std::string& className, const std::string& operation,
                     const OperationArgument& argument, Json* result) {
  // The first live component that fits runs the operation, and no other does. An empty class name
  // accepts any class, and a base class name also matches derived components.
  for (auto& c : target.components()) {
    if (c->destroyed()) continue;
    const TypeInfo& t = c->type();
    if (!className.empty()) {
      const TypeInfo* wanted = TypeRegistry::Find(className);
      if (!wanted || !t.IsA(*wanted)) continue;
    }
    const OperationInfo* op = t.FindOperation(operation);
    if (!op) continue;
    Json r = op->call(t.castComponent(c.get()), argument);
    if (result) *result = std::move(r);
    // Leaving straight after the call also matters because the operation may add components, which
    // could invalidate this loop's iterators.
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- resources

namespace {
struct ResourceStore {
  std::string root;
  // The type is part of the key, so one path can be cached separately for each resource type.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  // A null entry records a load that failed; its reason is in assetErrors.
  std::map<std::string, std::shared_ptr<Asset>> assets;
  std::map<std::string, std::string> assetErrors;
  std::map<std::string, std::unique_ptr<GameObject>> prefabs;
  // Paths whose load has begun but not ended, which is how a prefab that contains itself is
  // noticed.
  std::set<std::string> loadingPrefabs;
};
ResourceStore& Store() {
  static ResourceStore s;
  return s;
}
}  // namespace

void Resources::SetRoot(std::string root) {
  // Cached entries are keyed by relative path, so they would otherwise keep answering with files
  // from the previous root.
  Clear();
  Store().root = std::move(root);
}
const std::string& Resources::Root() { return Store().root; }
std::string Resources::FullPath(const std::string& relative) {
  if (!relative.empty() && relative.front() == '/') return relative;
  return (std::filesystem::path(Store().root) / relative).string();
}

std::map<std::type_index, Resources::AnyLoader>& Resources::Loaders() {
  static std::map<std::type_index, AnyLoader> loaders;
  return loaders;
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, const std::string& path) {
  auto& s = Store();
  auto key = std::make_pair(type, path);
  auto it = s.cache.find(key);
  if (it != s.cache.end()) return it->second;
  auto loader = Loaders().find(type);
  if (loader == Loaders().end()) {
    log::Always(log::Level::Error, "resources", "no loader for the resource '" + path + "'");
    return nullptr;
  }
  auto res = loader->second(FullPath(path));
  // A null from the loader is cached too, so a failed load is not repeated until Clear. A missing
  // loader is not cached and is logged on each request.
  s.cache[key] = res;
  return res;
}

// Remembers failures as well as successes: a second request for a bad path returns null without
// reading the file or logging again until Clear.
std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path) {
  auto& s = Store();
  auto it = s.assets.find(path);
  if (it != s.assets.end()) return it->second;
  std::shared_ptr<Asset> asset;
  std::string display = path + ".json";
  try {
    std::string full = FullPath(path + ".json");
    // With an error code exists does not throw; a path that cannot be examined is treated as
    // missing.
    std::error_code missing;
    if (!std::filesystem::exists(full, missing)) {
      log::Always(log::Level::Warning, "resources", "no data asset at '" + display + "'");
      s.assetErrors[path] = display + ": no such file";
      s.assets[path] = nullptr;
      return nullptr;
    }
    Json j = ReadJsonFile(full, display);
    std::unique_ptr<Asset> a = BuildAsset(j, path);
    asset = std::shared_ptr<Asset>(std::move(a));
  } catch (const LoadError& e) {
    log::Always(log::Level::Error, "resources", e.what());
    s.assetErrors[path] = e.what();
  }
  s.assets[path] = asset;
  return asset;
}

std::unique_ptr<Asset> Resources::BuildAsset(const Json& j, const std::string& path) {
  const std::string display = path + ".json";
  LoadContext ctx(display, nullptr);
  if (!j.is_object() || !j.contains("class") || !j["class"].is_string()) ctx.Fail("a data asset needs a \"class\" text");
  const TypeInfo* type = TypeRegistry::Find(j["class"].get<std::string>());
  if (!type || !type->createAsset) {
    auto sc = ctx.At("class");
    ctx.Fail("unknown data asset class '" + j["class"].get<std::string>() + "'");
  }
  std::unique_ptr<Asset> a = type->createAsset();
  a->type = type;
  a->resourcePath = path;
  for (auto f = j.begin(); f != j.end(); ++f) {
    if (f.key() == "class") continue;
    auto sc = ctx.At(f.key());
    const FieldInfo* fi = type->FindField(f.key());
    if (!fi) ctx.Fail("unknown field '" + f.key() + "' of class " + type->name);
    fi->load(a.get(), f.value(), ctx);
  }
  // References must be filled in before OnAfterLoad, so that the hook sees a complete asset.
  ctx.RunFixups();
  a->OnAfterLoad();
  return a;
}

// An empty result means that no failure is recorded, which is also the case for a path never
// requested.
std::string Resources::AssetError(const std::string& path) {
  auto& errors = Store().assetErrors;
  auto it = errors.find(path);
  return it == errors.end() ? std::string() : it->second;
}

GameObject* LoadPrefabOrThrow(const std::string& path) {
  auto& s = Store();
  auto it = s.prefabs.find(path);
  if (it != s.prefabs.end()) return it->second.get();
  // If A holds B and B holds A, the inner request for A arrives before A is cached and finds it
  // here, which ends the recursion with an error. A reference from a prefab to its own template is
  // refused in the same way.
  if (s.loadingPrefabs.count(path)) throw LoadError(path + ".json: the prefab contains itself");
  s.loadingPrefabs.insert(path);
  std::string display = path + ".json";
  try {
    Json j = ReadJsonFile(Resources::FullPath(path + ".json"), display);
    LoadContext ctx(display, nullptr);
    auto root = BuildObject(j, ctx);
    ctx.setRoot(root.get());
    // Done before caching, so a template with an unresolved reference never reaches the cache.
    ctx.RunFixups();
    GameObject* raw = root.get();
    s.prefabs[path] = std::move(root);
    s.loadingPrefabs.erase(path);
    return raw;
  } catch (...) {
    // Runs for any exception type; a path left in the set would make the next attempt look like a
    // cycle. The failure itself is not cached, so a later call reads the file again.
    s.loadingPrefabs.erase(path);
    throw;
  }
}

GameObject* Resources::LoadPrefab(const std::string& path) {
  try {
    return LoadPrefabOrThrow(path);
  } catch (const LoadError& e) {
    log::Always(log::Level::Error, "resources", e.what());
    return nullptr;
  }
}

// Destroys the prefab templates, so raw pointers from LoadPrefab end here, while resources and
// assets live on for as long as a caller shares them. The root path is kept.
void Resources::Clear() {
  auto& s = Store();
  s.cache.clear();
  s.assets.clear();
  s.assetErrors.clear();
  s.prefabs.clear();
}

// ---------------------------------------------------------------- sequences

void Sequence::promise_type::unhandled_exception() {
  // Rethrows the current exception just to reach its message. Nothing escapes to the code that
  // resumed the sequence, so a failure ends this sequence alone.
  try {
    throw;
  } catch (const std::exception& e) {
    log::Always(log::Level::Error, "sequence", std::string("a timed sequence failed: ") + e.what());
  } catch (...) {
    log::Always(log::Level::Error, "sequence", "a timed sequence failed");
  }
  finished = true;
}

}  // namespace platform

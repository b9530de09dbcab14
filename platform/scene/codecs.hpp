/*
 * Maps C++ field types to JSON and back at compile time: Codec<T> picks a specialisation whose
 * Load checks the JSON kind before reading, whose Save writes the same form, and whose Inspect
 * gives a view of the value. Vectors and reflected structs recurse into the codecs of their parts,
 * while LoadContext tracks the position for error messages. References cannot be resolved while
 * objects are still being built, so their Load queues a closure that RunFixups runs later; fields
 * must keep their addresses until then. The last part decodes operation arguments with similar
 * checks but without a context.
 */
#pragma once
// How each field type reads from and writes to JSON (Codec<T>), the load and save contexts that carry
// the file, the JSON pointer and the reference fix-ups, and how operation arguments are decoded.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/resources.hpp"
#include "platform/scene/type_table.hpp"

namespace platform {

// ---------------------------------------------------------------- load and save contexts

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Carries the file, the JSON pointer and the reference fix-ups of one load or copy.
class LoadContext {
 public:
  // The root may be null when the file holds no references, as in Layers::Load.
  LoadContext(std::string file, GameObject* relativeRoot) : file_(std::move(file)), root_(relativeRoot) {}

  const std::string& file() const { return file_; }
  std::string pointer() const;
  // Adds one step to the JSON pointer for as long as it lives. The destructor pops the last token,
  // so scopes must end in reverse order of creation, which local variables do, also when an error
  // unwinds the stack. Keep it in a named variable: an unnamed one would pop at the end of its own
  // statement. Copying one would pop twice.
  struct Scope {
    Scope(LoadContext& c, std::string token) : ctx(c) { ctx.tokens_.push_back(std::move(token)); }
    ~Scope() { ctx.tokens_.pop_back(); }
    LoadContext& ctx;
  };
  // The Scope is built directly in the caller's variable, so one push is matched by one pop.
  Scope At(std::string token) { return Scope(*this, std::move(token)); }
  Scope At(std::size_t index) { return Scope(*this, std::to_string(index)); }

  // Does not return, and the codecs lean on that: the line after a failed check reads the JSON as
  // if the check had passed.
  [[noreturn]] void Fail(const std::string& message) const;

  /// Queues a reference to resolve once the whole hierarchy exists.
  void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
  void RunFixups();
  /// Resolves a reference text: "/A/B" (absolute), "A/B" or "." (relative to the root of this load),
  /// "@0/2" (child indices below that root), "prefab:PATH" (a prefab template).
  /// `root` is the root that relative references were written against (captured when queued).
  GameObject* Resolve(const std::string& reference, const std::string& pointerForErrors, GameObject* root) const;

  // Affects references queued from now on. Those queued earlier by the component codec captured
  // the old root and are still resolved against it.
  void setRoot(GameObject* root) { root_ = root; }
  GameObject* root() const { return root_; }
  /// Objects outside a copied hierarchy, referenced as {"$external": n}.
  std::vector<Handle<GameObject>> externals;
  /// Roots of the scene being built, for absolute paths before the scene is live.
  std::vector<GameObject*> sceneRoots;

 private:
  std::string file_;
  // Not owned; the objects belong to whoever builds the hierarchy.
  GameObject* root_;
  // The path to the value being read, outermost first, with one entry per open Scope.
  std::vector<std::string> tokens_;
  // These closures may hold references to fields and a pointer to this context, so both must
  // outlive the call to RunFixups and stay where they are.
  std::vector<std::function<void()>> fixups_;
};

/// Writes references relative to the hierarchy being copied; others become externals.
class SaveContext {
 public:
  SaveContext(GameObject* root, std::vector<Handle<GameObject>>* externals) : root_(root), externals_(externals) {}
  Json Reference(GameObject* target);

 private:
  // Neither pointer is owned; both must outlive the context.
  GameObject* root_;
  std::vector<Handle<GameObject>>* externals_;
};

// ---------------------------------------------------------------- codecs

template <class T, class = void>
struct Codec;

// True when `T::Reflect` names a member that decltype can take; otherwise the specialisation below
// drops out and this false version is chosen.
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect)>> : std::true_type {};

namespace detail {
Inspected InspectObject(GameObject* o);
Inspected InspectComponent(Component* c);
void LoadStruct(const TypeInfo& type, void* obj, const Json& j, LoadContext& ctx);
Json SaveStruct(const TypeInfo& type, const void* obj, SaveContext& ctx);
std::string TypeName(const Json& j);
}  // namespace detail

template <>
struct Codec<bool> {
  static void Load(bool& v, const Json& j, LoadContext& c) {
    // Strict: 0, 1 and "true" are refused, not converted.
    if (!j.is_boolean()) c.Fail("expected true or false, found " + detail::TypeName(j));
    v = j.get<bool>();
  }
  static Json Save(const bool& v, SaveContext&) { return v; }
  static Inspected Inspect(const bool& v) { return Inspected::Of(v); }
};

// Leaves out bool, which is written as true or false and not as a number.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(T& v, const Json& j, LoadContext& c) {
    // The JSON library keeps integers and floats apart, so 3 passes and 3.0 is refused.
    if (!j.is_number_integer()) c.Fail("expected an integer, found " + detail::TypeName(j));
    v = j.get<T>();
  }
  static Json Save(const T& v, SaveContext&) { return v; }
  static Inspected Inspect(const T& v) { return Inspected::Of(v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(T& v, const Json& j, LoadContext& c) {
    // Takes both number kinds, so a field may be written as 5 or 5.0.
    if (!j.is_number()) c.Fail("expected a number, found " + detail::TypeName(j));
    v = j.get<T>();
  }
  static Json Save(const T& v, SaveContext&) { return v; }
  static Inspected Inspect(const T& v) { return Inspected::Of(v); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Load(T& v, const Json& j, LoadContext& c) {
    // Enumerations travel by value, not by name, so renumbering the enumerators changes the
    // meaning of saved files.
    if (!j.is_number_integer()) c.Fail("expected an integer (enumeration value), found " + detail::TypeName(j));
    v = static_cast<T>(j.get<int>());
  }
  static Json Save(const T& v, SaveContext&) { return static_cast<int>(v); }
  static Inspected Inspect(const T& v) { return Inspected::Of(static_cast<int>(v)); }
};

template <>
struct Codec<std::string> {
  static void Load(std::string& v, const Json& j, LoadContext& c) {
    if (!j.is_string()) c.Fail("expected a string, found " + detail::TypeName(j));
    v = j.get<std::string>();
  }
  static Json Save(const std::string& v, SaveContext&) { return v; }
  static Inspected Inspect(const std::string& v) { return Inspected::Of(v); }
};

template <>
struct Codec<Json> {
  // Keeps the JSON as it is, whatever its kind, so this load has no failure case.
  static void Load(Json& v, const Json& j, LoadContext&) { v = j; }
  static Json Save(const Json& v, SaveContext&) { return v; }
  static Inspected Inspect(const Json& v) { return Inspected::Of(v); }
};

namespace detail {
// `out` is the first of `n` floats lying one after another. The callers pass &v.x, so the
// components must stay adjacent and in x, y, z, w order. `what` describes the expected form.
void LoadFloats(float* out, int n, const Json& j, LoadContext& c, const char* what);
}

template <>
struct Codec<Vector2> {
  static void Load(Vector2& v, const Json& j, LoadContext& c) { detail::LoadFloats(&v.x, 2, j, c, "[x, y]"); }
  static Json Save(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
  static Inspected Inspect(const Vector2& v) { return Inspected::Of(Json::array({v.x, v.y})); }
};
template <>
struct Codec<Vector3> {
  static void Load(Vector3& v, const Json& j, LoadContext& c) { detail::LoadFloats(&v.x, 3, j, c, "[x, y, z]"); }
  static Json Save(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
  static Inspected Inspect(const Vector3& v) { return Inspected::Of(Json::array({v.x, v.y, v.z})); }
};
template <>
struct Codec<Vector4> {
  static void Load(Vector4& v, const Json& j, LoadContext& c) { detail::LoadFloats(&v.x, 4, j, c, "[x, y, z, w]"); }
  static Json Save(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
  static Inspected Inspect(const Vector4& v) { return Inspected::Of(Json::array({v.x, v.y, v.z, v.w})); }
};
/// Orientations are written as Euler angles [x, y, z] in degrees.
template <>
struct Codec<Quaternion> {
  // The angles are turned into a quaternion at once and are not kept. Several angle triples
  // describe the same orientation, so a saved file may show other numbers than the one that was
  // loaded.
  static void Load(Quaternion& q, const Json& j, LoadContext& c) {
    Vector3 e;
    detail::LoadFloats(&e.x, 3, j, c, "Euler angles [x, y, z]");
    q = Quaternion::Euler(e);
  }
  static Json Save(const Quaternion& q, SaveContext&) {
    Vector3 e = q.eulerAngles();
    return Json::array({e.x, e.y, e.z});
  }
  static Inspected Inspect(const Quaternion& q) {
    Vector3 e = q.eulerAngles();
    return Inspected::Of(Json::array({e.x, e.y, e.z}));
  }
};
/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
  static void Load(Color& v, const Json& j, LoadContext& c);
  static Json Save(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
  static Inspected Inspect(const Color& v) { return Inspected::Of(Json::array({v.r, v.g, v.b, v.a})); }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Load(std::vector<T>& v, const Json& j, LoadContext& c) {
    if (!j.is_array()) c.Fail("expected an array, found " + detail::TypeName(j));
    // Clearing first makes the elements start from their defaults; with resize alone, old elements
    // would keep values that the JSON leaves out. The full size is set before the first element
    // loads because queued reference fix-ups hold addresses of elements, and a vector that grew in
    // between would move them.
    v.clear();
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      // Adds the index to the pointer, so an error in the third element is reported under /2.
      auto scope = c.At(i);
      Codec<T>::Load(v[i], j[i], c);
    }
  }
  static Json Save(const std::vector<T>& v, SaveContext& c) {
    Json out = Json::array();
    for (auto& e : v) out.push_back(Codec<T>::Save(e, c));
    return out;
  }
  static Inspected Inspect(const std::vector<T>& v) {
    Inspected i;
    i.kind = Inspected::Kind::List;
    for (auto& e : v) i.items.push_back(Codec<T>::Inspect(e));
    return i;
  }
};

/// Object references: a reference text (see LoadContext::Resolve) or null.
template <>
struct Codec<Handle<GameObject>> {
  static void Load(Handle<GameObject>& h, const Json& j, LoadContext& c);
  static Json Save(const Handle<GameObject>& h, SaveContext& c) { return c.Reference(h.get()); }
  static Inspected Inspect(const Handle<GameObject>& h) { return detail::InspectObject(h.get()); }
};

/// Component references name the object; the component is the first of the field's class on it.
template <class T>
struct Codec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  // Works in two stages: now it checks the JSON and empties the handle, later the queued closure
  // finds the object and takes its component. Null ends after the first stage and leaves the
  // handle empty.
  static void Load(Handle<T>& h, const Json& j, LoadContext& c) {
    h.reset();
    if (j.is_null()) return;
    if (!j.is_string() && !j.is_object()) c.Fail("expected a reference text or null, found " + detail::TypeName(j));
    // Taken now because the scopes that make up this path will have closed when the closure runs.
    std::string where = c.pointer();
    LoadContext* ctx = &c;
    // Captured for the same reason: the context's root may have been changed by setRoot before the
    // fix-ups run.
    GameObject* root = c.root();
    Json ref = j;
    // Captures the handle by reference, so the field may not move or die before RunFixups. The
    // JSON is copied, as the document may be gone by then.
    c.Defer([&h, ref, where, ctx, root] {
      GameObject* o = nullptr;
      if (ref.is_object() && ref.contains("$external")) {
        // An index into `externals`: with two entries, {"$external": 1} is the second and 2 is out
        // of range, which gives null and leaves the handle empty.
        std::size_t n = ref["$external"].get<std::size_t>();
        o = n < ctx->externals.size() ? ctx->externals[n].get() : nullptr;
      } else {
        o = ctx->Resolve(ref.get<std::string>(), where, root);
      }
      if (!o) return;
      T* comp = o->GetComponent<T>();
      // An object that exists but lacks the component is an error, unlike a null object above. It
      // throws directly with the saved position, since the context's own pointer no longer
      // describes this field.
      if (!comp) {
        throw LoadError(ctx->file() + ": " + where + ": object '" + o->name() + "' has no " +
                        TypeRegistry::For<T>().name);
      }
      h.reset(comp);
    });
  }
  static Json Save(const Handle<T>& h, SaveContext& c) { return c.Reference(h ? &h->gameObject() : nullptr); }
  static Inspected Inspect(const Handle<T>& h) { return detail::InspectComponent(h.get()); }
};

template <class T>
struct Codec<Res<T>> {
  static void Load(Res<T>& r, const Json& j, LoadContext& c) {
    r = {};
    if (j.is_null()) return;
    if (!j.is_string()) c.Fail("expected a resource path or null, found " + detail::TypeName(j));
    // The path is stored before loading and kept if loading yields nothing, so Save still writes
    // it back. A null pointer is an error just for types derived from Asset; other resource types
    // are left with a path and no data.
    r.path = j.get<std::string>();
    r.ptr = Resources::Load<T>(r.path);
    if (!r.ptr && std::is_base_of_v<Asset, T>) c.Fail("no data asset of the right class at '" + r.path + "'");
  }
  static Json Save(const Res<T>& r, SaveContext&) { return r.path.empty() ? Json() : Json(r.path); }
  static Inspected Inspect(const Res<T>& r) { return Inspected::Of(r.path.empty() ? Json() : Json(r.path)); }
};

/// Plain structs with a static Reflect (catalogue entries, wheels…) are JSON objects.
template <class T>
struct Codec<T, std::enable_if_t<HasReflect<T>::value && !std::is_base_of_v<Component, T> &&
                                 !std::is_base_of_v<Asset, T>>> {
  static void Load(T& v, const Json& j, LoadContext& c) { detail::LoadStruct(TypeRegistry::For<T>(), &v, j, c); }
  static Json Save(const T& v, SaveContext& c) { return detail::SaveStruct(TypeRegistry::For<T>(), &v, c); }
  // Hands out a pointer to the live value instead of a copy, so the result is valid while `v`
  // exists and stays in place.
  static Inspected Inspect(const T& v) {
    Inspected i;
    i.kind = Inspected::Kind::Struct;
    i.structType = &TypeRegistry::For<T>();
    i.structPtr = &v;
    return i;
  }
};

// ---------------------------------------------------------------- operation arguments

namespace detail {
// Like LoadContext::Fail it does not return, so the reads after each check can count on the right
// JSON kind.
[[noreturn]] void BadArgument(const std::string& expected, const OperationArgument& a);
GameObject* FindByPath(const std::string& path);

// Chooses the conversion from the parameter type, with references and const stripped. Nothing is
// converted between kinds: a number is no string, and 2.0 is no integer.
template <class T>
std::decay_t<T> DecodeArgument(const OperationArgument& a) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, GameObject*>) {
    // A live object takes precedence over JSON. Without one, a string is looked up as a path, and
    // a missing or null value means no object; other JSON is refused.
    if (a.object) return a.object;
    if (a.value && a.value->is_string()) return FindByPath(a.value->template get<std::string>());
    if (!a.value || a.value->is_null()) return nullptr;
    BadArgument("an object path", a);
  } else if constexpr (std::is_same_v<D, Handle<GameObject>>) {
    return Handle<GameObject>(DecodeArgument<GameObject*>(a));
  } else if constexpr (std::is_same_v<D, bool>) {
    if (!a.value || !a.value->is_boolean()) BadArgument("true or false", a);
    return a.value->template get<bool>();
  } else if constexpr (std::is_enum_v<D>) {
    if (!a.value || !a.value->is_number_integer()) BadArgument("an integer", a);
    return static_cast<D>(a.value->template get<int>());
  } else if constexpr (std::is_integral_v<D>) {
    if (!a.value || !a.value->is_number_integer()) BadArgument("an integer", a);
    return a.value->template get<D>();
  } else if constexpr (std::is_floating_point_v<D>) {
    if (!a.value || !a.value->is_number()) BadArgument("a number", a);
    return a.value->template get<D>();
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (!a.value || !a.value->is_string()) BadArgument("a string", a);
    return a.value->template get<std::string>();
  } else {
    // The condition depends on D so that it fails when this branch is instantiated, and not as
    // soon as the template is parsed.
    static_assert(sizeof(D) == 0, "operation argument type not supported by reflection");
  }
}

// Numbers, bools and strings pass through and enumerations become integers. Other result types,
// objects included, are reported as JSON null.
template <class R>
Json EncodeResult(R&& r) {
  using D = std::decay_t<R>;
  if constexpr (std::is_arithmetic_v<D> || std::is_same_v<D, std::string>) return Json(r);
  else if constexpr (std::is_enum_v<D>) return Json(static_cast<int>(r));
  else return Json();
}
}  // namespace detail

}  // namespace platform

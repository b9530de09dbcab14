/*
 * Turns a class's members into a by-name table of callable closures. PLATFORM_REGISTER_TYPE runs
 * AutoRegister during static initialisation, which finds the class's TypeInfo slot, lets Fill set
 * factories, the cast and update flags, then hands a TypeBuilder to T::Reflect. The builder
 * appends entries whose lambdas hold a member pointer and take the instance as void*. That pointer
 * must be a T* converted to void*, as castComponent yields, because the lambdas cast it straight
 * back to T*.
 */
#pragma once
// Reflection: every class declares its fields, properties and operations once, by name, in a static
//   static void Reflect(platform::TypeBuilder<MyClass>& t);
// and registers itself with PLATFORM_REGISTER_TYPE(MyClass) in its .cpp. The scene loader, the prefab
// copier, button bindings, delayed calls by name and the automation interface all use that one table.
//
// This header brings in the whole of reflection: the type table (type_table.hpp), resources
// (resources.hpp), the codecs (codecs.hpp) and the builder below.

#include "platform/scene/codecs.hpp"
#include "platform/scene/resources.hpp"
#include "platform/scene/type_table.hpp"

namespace platform {

// ---------------------------------------------------------------- the builder

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B>
  TypeBuilder& Base() {
    // For creates the slot if B has not registered yet, so the order in which .cpp files
    // initialise does not matter. Only a pointer is kept, so members B registers later are still
    // reachable through it.
    info_.base = &TypeRegistry::For<B>();
    return *this;
  }

  // F is deduced from members declared in T itself; an inherited field belongs in the base's own
  // Reflect and is reached through Base.
  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.load = [member](void* o, const Json& j, LoadContext& c) { Codec<F>::Load(static_cast<T*>(o)->*member, j, c); };
    f.save = [member](const void* o, SaveContext& c) { return Codec<F>::Save(static_cast<const T*>(o)->*member, c); };
    f.inspect = [member](const void* o) { return Codec<F>::Inspect(static_cast<const T*>(o)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  /// A read-only value computed from the instance (shown to automation).
  template <class G>
  TypeBuilder& Property(std::string name, G getter) {
    info_.properties.push_back({std::move(name), [getter](const void* o) {
                                  using R = std::decay_t<decltype(getter(*static_cast<const T*>(o)))>;
                                  // R is decayed so that a getter returning const std::string&
                                  // picks the codec for std::string.
                                  return Codec<R>::Inspect(getter(*static_cast<const T*>(o)));
                                }});
    return *this;
  }

  template <class R>
  TypeBuilder& Operation(std::string name, R (T::*method)()) {
    // The 0 is the arity; the argument is accepted only to share one call signature, and is
    // ignored.
    info_.operations.push_back({std::move(name), 0, [method](void* o, const OperationArgument&) -> Json {
                                  // A void result cannot be passed to EncodeResult, so this is
                                  // settled at compile time and the caller gets a null Json.
                                  if constexpr (std::is_void_v<R>) {
                                    (static_cast<T*>(o)->*method)();
                                    return Json();
                                  } else {
                                    return detail::EncodeResult((static_cast<T*>(o)->*method)());
                                  }
                                }});
    return *this;
  }
  template <class R, class A>
  TypeBuilder& Operation(std::string name, R (T::*method)(A)) {
    info_.operations.push_back({std::move(name), 1, [method](void* o, const OperationArgument& a) -> Json {
                                  // Decoding comes before the call, so an argument that throws
                                  // here leaves the object untouched.
                                  auto arg = detail::DecodeArgument<A>(a);
                                  if constexpr (std::is_void_v<R>) {
                                    (static_cast<T*>(o)->*method)(arg);
                                    return Json();
                                  } else {
                                    return detail::EncodeResult((static_cast<T*>(o)->*method)(arg));
                                  }
                                }});
    return *this;
  }

  template <class V>
  TypeBuilder& StaticField(std::string name, V* variable) {
    // The pointer is read at each inspection, so the current value is shown; the variable must
    // outlive the table entry.
    info_.staticFields.push_back({std::move(name), [variable](const void*) { return Codec<V>::Inspect(*variable); }});
    return *this;
  }
  /// A static value computed on read.
  template <class G>
  TypeBuilder& StaticProperty(std::string name, G getter) {
    info_.staticFields.push_back({std::move(name), [getter](const void*) {
                                    using R = std::decay_t<decltype(getter())>;
                                    return Codec<R>::Inspect(getter());
                                  }});
    return *this;
  }
  template <class R>
  TypeBuilder& StaticOperation(std::string name, R (*fn)()) {
    info_.staticOperations.push_back({std::move(name), 0, [fn](void*, const OperationArgument&) -> Json {
                                        if constexpr (std::is_void_v<R>) {
                                          fn();
                                          return Json();
                                        } else {
                                          return detail::EncodeResult(fn());
                                        }
                                      }});
    return *this;
  }
  template <class R, class A>
  TypeBuilder& StaticOperation(std::string name, R (*fn)(A)) {
    info_.staticOperations.push_back({std::move(name), 1, [fn](void*, const OperationArgument& a) -> Json {
                                        auto arg = detail::DecodeArgument<A>(a);
                                        if constexpr (std::is_void_v<R>) {
                                          fn(arg);
                                          return Json();
                                        } else {
                                          return detail::EncodeResult(fn(arg));
                                        }
                                      }});
    return *this;
  }

 private:
  // Refers to the registry's own slot. The lambdas never capture the builder, so it can be a
  // short-lived local.
  TypeInfo& info_;
};

// ---------------------------------------------------------------- registry templates

template <class T>
void TypeRegistry::Fill(TypeInfo& info) {
  if constexpr (std::is_base_of_v<Component, T>) {
    // Abstract classes and those without a public default constructor leave the factory empty, so
    // test it before calling.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    }
    info.castComponent = [](Component* c) -> void* { return static_cast<void*>(dynamic_cast<T*>(c)); };
    // Naming a member through T gives a pointer typed by the class that declares it. If T::Update
    // comes straight from Component, the types match and the flag is false; an override in T or in
    // a class between them makes it true.
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  }
  if constexpr (std::is_base_of_v<Asset, T>) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.createAsset = [] { return std::unique_ptr<Asset>(new T()); };
    }
  }
}

template <class T>
const TypeInfo& TypeRegistry::For() {
  TypeInfo& info = Slot(typeid(T));
  // An empty name marks a slot not yet filled. A class first seen here gets its typeid name and
  // stays unregistered until AutoRegister runs; one already registered is left alone.
  if (info.name.empty()) {
    Name(info, typeid(T).name());
    Fill<T>(info);
  }
  return info;
}

template <class T>
bool TypeRegistry::AutoRegister(const char* name) {
  TypeInfo& info = Slot(typeid(T));
  Name(info, name);
  info.registered = true;
  Fill<T>(info);
  if constexpr (HasReflect<T>::value) {
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
  }
  return true;
}

template <class T>
const TypeInfo& GameObject::TypeOf() {
  return TypeRegistry::For<T>();
}

/// Calls an operation by name on the first component of `target` that declares it (of class
/// `className` when given). Returns false when no component has it; a bad argument throws LoadError.
bool InvokeOperation(GameObject& target, const std::string& className, const std::string& operation,
                     const OperationArgument& argument, Json* result = nullptr);

}  // namespace platform

// T is pasted into a variable name, so it must be a plain identifier: Door works inside its
// namespace, game::Door does not. The same text becomes the lookup name, "Door".
#define PLATFORM_REGISTER_TYPE(T) \
  [[maybe_unused]] static const bool platform_registered_##T = ::platform::TypeRegistry::AutoRegister<T>(#T)

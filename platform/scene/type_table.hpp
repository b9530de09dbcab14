#pragma once
// The type table: for every reflected class, its fields, properties and operations by name
// (TypeInfo), kept by TypeRegistry. Classes fill it through TypeBuilder (reflect.hpp).

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/object.hpp"

namespace platform {

using Json = nlohmann::json;
class Asset;
class LoadContext;
class SaveContext;

/// A value seen through reflection: plain data as JSON, or a reference to follow, or a list.
struct Inspected {
  enum class Kind { Value, Object, Component, List, Struct, Null };
  Kind kind = Kind::Null;
  Json value;
  GameObject* object = nullptr;
  Component* component = nullptr;
  std::vector<Inspected> items;
  const TypeInfo* structType = nullptr;
  const void* structPtr = nullptr;

  static Inspected Of(Json v) {
    Inspected i;
    i.kind = Kind::Value;
    i.value = std::move(v);
    return i;
  }
};

/// The argument of an operation called by name: a JSON value, or an object a binding resolved.
struct OperationArgument {
  const Json* value = nullptr;
  GameObject* object = nullptr;
};

struct FieldInfo {
  std::string name;
  std::function<void(void*, const Json&, LoadContext&)> load;
  std::function<Json(const void*, SaveContext&)> save;
  std::function<Inspected(const void*)> inspect;
};

struct PropertyInfo {
  std::string name;
  std::function<Inspected(const void*)> inspect;  ///< instance property (object may be null for static)
};

struct OperationInfo {
  std::string name;
  int arity = 0;
  std::function<Json(void*, const OperationArgument&)> call;  ///< object is null for static operations
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::unique_ptr<Asset>()> createAsset;
  std::function<void*(Component*)> castComponent;  ///< Component* → T* as void*
  std::vector<FieldInfo> fields;
  std::vector<PropertyInfo> properties;
  std::vector<OperationInfo> operations;
  std::vector<PropertyInfo> staticFields;
  std::vector<OperationInfo> staticOperations;
  bool hasFixedUpdate = false, hasUpdate = false, hasLateUpdate = false;
  bool registered = false;  ///< false for classes only seen through AddComponent

  const FieldInfo* FindField(std::string_view n) const;
  const PropertyInfo* FindProperty(std::string_view n) const;
  const OperationInfo* FindOperation(std::string_view n) const;
  const PropertyInfo* FindStaticField(std::string_view n) const;
  const OperationInfo* FindStaticOperation(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  static std::vector<const TypeInfo*> All();
  template <class T>
  static const TypeInfo& For();
  template <class T>
  static bool AutoRegister(const char* name);

 private:
  static TypeInfo& Slot(std::type_index type);
  static void Name(TypeInfo& info, std::string name);
  template <class T>
  static void Fill(TypeInfo& info);
};


}  // namespace platform

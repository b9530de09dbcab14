/*
 * Evaluates parsed expressions against the loaded scenes and turns the results into JSON.
 * Evaluate() takes a starting value from Root(), then applies each access through Field() or
 * Index() while building the path text for error messages. The Inspected result can hold plain
 * pointers into live objects, so it should be used before the game moves on; ToJson() copies it
 * into independent data. Errors carry a missing flag that separates what may appear later from
 * what can never be read, and IsVisible() relies on that difference.
 */
#include "app/expression.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/core/clock.hpp"
#include "platform/device/automation.hpp"
#include "platform/device/settings_table.hpp"
#include "platform/prefs/player_prefs.hpp"

namespace crashgame::app {
using platform::Component;
using platform::GameObject;
using platform::Inspected;
using platform::TypeInfo;

namespace {

// A null pointer becomes kind Null, so a later access reports "is null" and does not dereference
// it. OfObject() does the same.
Inspected OfComponent(Component* c) {
  Inspected i;
  i.kind = c ? Inspected::Kind::Component : Inspected::Kind::Null;
  i.component = c;
  return i;
}

Inspected OfObject(GameObject* o) {
  Inspected i;
  i.kind = o ? Inspected::Kind::Object : Inspected::Kind::Null;
  i.object = o;
  return i;
}

/// A field or property declared by the component's class or one of its bases.
std::optional<Inspected> ReadMember(Component* c, const std::string& name) {
  // Goes from the component's own class up to its bases, so a derived member hides a base member
  // of the same name.
  for (const TypeInfo* t = &c->type(); t; t = t->base) {
    // The accessors of each class expect a pointer to that class's own part of the object, which
    // with several bases may differ from the Component pointer. Classes without a cast are passed
    // over.
    void* self = t->castComponent ? t->castComponent(c) : nullptr;
    if (!self) continue;
    for (auto& f : t->fields)
      if (f.name == name) return f.inspect(self);
    for (auto& p : t->properties)
      if (p.name == name) return p.inspect(self);
  }
  return std::nullopt;
}

/// On an object: its flags, else the first of its components that has a member of that name.
std::optional<Inspected> ReadObjectMember(GameObject* o, const std::string& name) {
  // These names are tested before the components, so a component member called "name" cannot hide
  // the object's own. "active" takes the parents into account, "activeSelf" does not.
  if (name == "active") return Inspected::Of(o->activeInHierarchy());
  if (name == "activeSelf") return Inspected::Of(o->activeSelf());
  if (name == "name") return Inspected::Of(o->name());
  for (auto& c : o->components())
    if (!c->destroyed())
      if (auto v = ReadMember(c.get(), name)) return v;
  return std::nullopt;
}

std::string KindName(const Inspected& v) {
  switch (v.kind) {
    case Inspected::Kind::Object:
      return "an object";
    case Inspected::Kind::Component:
      return "a component";
    case Inspected::Kind::List:
      return "a list";
    case Inspected::Kind::Struct:
      return "a structure";
    case Inspected::Kind::Null:
      return "null";
    case Inspected::Kind::Value:
      return platform::detail::TypeName(v.value);
  }
  return "a value";
}

// Applies one ".name" step. A null value or an absent key of a JSON object counts as missing,
// because either may be filled later; an unknown member of an object, component or structure is a
// permanent error.
Inspected Field(const Inspected& v, const std::string& name, const std::string& where) {
  auto noSuch = [&](const std::string& owner) -> EvalError {
    return EvalError(false, where + ": " + owner + " has no field or property '" + name + "'");
  };
  switch (v.kind) {
    case Inspected::Kind::Null:
      throw EvalError(true, where + " is null");
    case Inspected::Kind::Object: {
      if (auto r = ReadObjectMember(v.object, name)) return *r;
      throw noSuch("object '" + v.object->name() + "'");
    }
    case Inspected::Kind::Component: {
      Component* c = v.component;
      // The component's own members come first, then "enabled", then its object with the other
      // components on it. So "@Class.activeSelf" works although the class declares no such field.
      if (auto r = ReadMember(c, name)) return *r;
      if (name == "enabled") return Inspected::Of(c->enabled());
      if (auto r = ReadObjectMember(&c->gameObject(), name)) return *r;
      throw noSuch(c->type().name + " (on '" + c->gameObject().name() + "')");
    }
    case Inspected::Kind::List:
      if (name == "count") return Inspected::Of(v.items.size());
      throw EvalError(false, where + " is a list: use [i] or .count, not ." + name);
    case Inspected::Kind::Struct:
      for (const TypeInfo* t = v.structType; t; t = t->base)
        for (auto& f : t->fields)
          if (f.name == name) return f.inspect(v.structPtr);
      throw noSuch(v.structType->name);
    case Inspected::Kind::Value: {
      const Json& j = v.value;
      if (j.is_array()) {
        if (name == "count") return Inspected::Of(j.size());
        static const std::string axes = "xyzw";
        // Lets arrays that hold vectors be read by axis: ".z" is element 2 of a three-element
        // array. On a two-element array 2 is not below the size, so the access ends in the
        // permanent error below.
        if (name.size() == 1 && axes.find(name[0]) != std::string::npos && axes.find(name[0]) < j.size())
          return Inspected::Of(j[axes.find(name[0])]);
      }
      if (j.is_object()) {
        // A real key named "count" wins over the number of entries.
        if (j.contains(name)) return Inspected::Of(j[name]);
        if (name == "count") return Inspected::Of(j.size());
        throw EvalError(true, where + " has no key '" + name + "'");
      }
      if (j.is_null()) throw EvalError(true, where + " is null");
      throw EvalError(false, where + " is " + KindName(v) + ", which has no field '" + name + "'");
    }
  }
  throw noSuch("the value");
}

Inspected Index(const Inspected& v, int index, const std::string& where) {
  auto past = [&](std::size_t size) {
    return EvalError(
        true, where + "[" + std::to_string(index) + "]: index past the end (" + std::to_string(size) + " items)");
  };
  if (v.kind == Inspected::Kind::List) {
    // The cast also covers negative indexes: -1 becomes the largest size_t and is reported as past
    // the end. The error counts as missing because the list may still grow.
    if (static_cast<std::size_t>(index) >= v.items.size()) throw past(v.items.size());
    return v.items[static_cast<std::size_t>(index)];
  }
  if (v.kind == Inspected::Kind::Value && v.value.is_array()) {
    if (static_cast<std::size_t>(index) >= v.value.size()) throw past(v.value.size());
    return Inspected::Of(v.value[static_cast<std::size_t>(index)]);
  }
  if (v.kind == Inspected::Kind::Null || (v.kind == Inspected::Kind::Value && v.value.is_null()))
    throw EvalError(true, where + " is null");
  throw EvalError(false, where + " is " + KindName(v) + ", not a list");
}

// Produces the value an expression starts from. firstAccess tells Evaluate() how many accesses
// were used up here: 1 for a static field, which needs its class and field name together, and 0
// for the other roots.
Inspected Root(const Expr& e, std::size_t& firstAccess) {
  using R = Expr::Root;
  firstAccess = 0;
  switch (e.root) {
    case R::Instance: {
      Component* c = FindInstance(e.name);
      if (!c) throw EvalError(true, "@" + e.name + ": no " + e.name + " in the loaded scenes");
      return OfComponent(c);
    }
    case R::Path: {
      GameObject* o = platform::Objects::Find(e.name);
      if (!o) throw EvalError(true, e.name + ": no such object in the loaded scenes");
      return OfObject(o);
    }
    case R::Static: {
      const TypeInfo* t = platform::TypeRegistry::Find(e.name);
      if (!t) throw EvalError(false, e.text + ": unknown class '" + e.name + "'");
      // Relies on a static expression having at least one access; front() on an empty list is
      // undefined.
      const std::string& field = e.accesses.front().field;
      const platform::PropertyInfo* p = t->FindStaticField(field);
      if (!p) throw EvalError(false, e.text + ": " + e.name + " has no static field '" + field + "'");
      firstAccess = 1;
      return p->inspect(nullptr);
    }
    case R::Prefs: {
      auto v = platform::PlayerPrefs::Store().Find(e.name);
      // A key that is not saved reads as a null value and raises no error, so an expression can
      // compare it with null.
      if (!v) return Inspected::Of(nullptr);
      return std::visit([](auto& x) { return Inspected::Of(Json(x)); }, *v);
    }
    case R::AllPrefs:
      return Inspected::Of(PrefsJson());
    case R::Scene:
      return Inspected::Of(platform::SceneManager::ActiveSceneName());
    case R::Toasts:
      return Inspected::Of(platform::AutomationRegistry::toasts());
    case R::OpenedUrls:
      return Inspected::Of(platform::AutomationRegistry::openedUrls());
    case R::Ads:
      return Inspected::Of(platform::AutomationRegistry::adCalls());
    case R::Notifications:
      return Inspected::Of(platform::AutomationRegistry::notifications());
    case R::Time:
      return Inspected::Of(platform::Time::time());
    case R::Settings:
      return Inspected::Of(platform::SettingsTable::Current().Listing());
    case R::Clock:
      return Inspected::Of(Json{{"local", platform::DeviceClock::Now().ToString()},
                                {"utc", platform::DeviceClock::UtcNow().ToString()},
                                {"offsetHours", platform::DeviceClock::OffsetHours()}});
  }
  return Inspected::Of(nullptr);
}

std::string RootText(const Expr& e) {
  switch (e.root) {
    case Expr::Root::Instance:
      return "@" + e.name;
    case Expr::Root::Path:
      return e.name;
    case Expr::Root::Static:
      return e.name + "." + e.accesses.front().field;
    default:
      return e.text;
  }
}

// Looks at one level only and needs equal values: {"a": 1} is a subset of {"a": 1, "b": 2}, but
// {"a": 2} is not. An empty object is a subset of every object.
bool SubsetOf(const Json& part, const Json& whole) {
  if (!part.is_object() || !whole.is_object()) return false;
  for (auto it = part.begin(); it != part.end(); ++it)
    if (!whole.contains(it.key()) || whole[it.key()] != it.value()) return false;
  return true;
}

}  // namespace

// Tries the static instance field first, then components in the loaded scenes that mark themselves
// as published, then the first active match and at last the first inactive one. A null result
// means that no instance exists now, while an unknown or non-component class throws.
Component* FindInstance(const std::string& className) {
  const TypeInfo* type = platform::TypeRegistry::Find(className);
  if (!type) throw EvalError(false, "@" + className + ": unknown class '" + className + "'");
  if (!type->castComponent) throw EvalError(false, "@" + className + ": " + className + " is not a component class");
  static constexpr const char* kPublished[] = {"Instance", "instance"};
  // A static field holding the single instance.
  for (const char* name : kPublished) {
    if (const platform::PropertyInfo* p = type->FindStaticField(name)) {
      Inspected v = p->inspect(nullptr);
      // A static field can still refer to a destroyed component or hold another type; either sends
      // the search on to the scenes.
      if (v.kind == Inspected::Kind::Component && v.component && !v.component->destroyed() &&
          v.component->type().IsA(*type))
        return v.component;
    }
  }
  std::vector<Component*> active, inactive;
  for (GameObject* root : platform::Objects::AllRoots()) {
    root->Visit([&](GameObject& o) {
      for (auto& c : o.components())
        if (!c->destroyed() && c->type().IsA(*type)) (c->isActiveAndEnabled() ? active : inactive).push_back(c.get());
    });
  }
  // An instance property that says "I am the published one".
  for (auto* list : {&active, &inactive}) {
    // Active components are asked before inactive ones, so an active published instance wins over
    // an inactive one.
    for (Component* c : *list) {
      for (const char* name : kPublished) {
        auto v = ReadMember(c, name);
        if (v && v->kind == Inspected::Kind::Value && v->value == true) return c;
      }
    }
  }
  if (!active.empty()) return active.front();
  return inactive.empty() ? nullptr : inactive.front();
}

Inspected Evaluate(const Expr& e) {
  std::size_t i = 0;
  Inspected v = Root(e, i);
  std::string where = RootText(e);
  // Starts at i because Root() may have used the first access already; RootText() has put that
  // field into the path, too.
  for (; i < e.accesses.size(); ++i) {
    const auto& a = e.accesses[i];
    // An empty field name marks an index step. The path grows only after a step succeeds, so an
    // error names the part that was reached: an empty PopUp in "@WelcomeGiftPage.PopUp.name" gives
    // "@WelcomeGiftPage.PopUp is null".
    if (a.field.empty()) {
      v = Index(v, a.index, where);
      where += '[';
      where += std::to_string(a.index);
      where += ']';
    } else {
      v = Field(v, a.field, where);
      where += "." + a.field;
    }
  }
  return v;
}

// Lists and structures are expanded recursively, but objects and components are cut to name and
// active state, so references between them cannot lead to endless recursion.
Json ToJson(const Inspected& v) {
  switch (v.kind) {
    case Inspected::Kind::Value:
      return NormalizeFloats(v.value);
    case Inspected::Kind::Object:
      return Json{{"name", v.object->name()}, {"active", v.object->activeInHierarchy()}};
    case Inspected::Kind::Component:
      return Json{{"name", v.component->gameObject().name()},
                  {"active", v.component->gameObject().activeInHierarchy()}};
    case Inspected::Kind::List: {
      Json out = Json::array();
      for (auto& item : v.items) out.push_back(ToJson(item));
      return out;
    }
    case Inspected::Kind::Struct: {
      Json out = Json::object();
      for (const TypeInfo* t = v.structType; t; t = t->base)
        for (auto& f : t->fields) out[f.name] = ToJson(f.inspect(v.structPtr));
      return out;
    }
    case Inspected::Kind::Null:
      return nullptr;
  }
  return nullptr;
}

Json EvaluateJson(const Expr& expr) { return ToJson(Evaluate(expr)); }

Component* EvaluateComponent(const Expr& expr) {
  Inspected v = Evaluate(expr);
  if (v.kind == Inspected::Kind::Component) return v.component;
  // An empty reference may be filled later, so it counts as missing; a value of another kind does
  // not.
  if (v.kind == Inspected::Kind::Null) throw EvalError(true, expr.text + " is null");
  throw EvalError(false, expr.text + " is " + KindName(v) + ", not a component");
}

GameObject* EvaluateObject(const Expr& expr) {
  Inspected v = Evaluate(expr);
  if (v.kind == Inspected::Kind::Object) return v.object;
  if (v.kind == Inspected::Kind::Component) return &v.component->gameObject();
  if (v.kind == Inspected::Kind::Null) throw EvalError(true, expr.text + " is null");
  throw EvalError(false, expr.text + " is " + KindName(v) + ", not an object");
}

bool IsVisible(const Expr& target) {
  Inspected v;
  try {
    v = Evaluate(target);
  } catch (const EvalError& e) {
    // Only missing targets count as not visible. Other errors are passed on, so a misspelt class
    // or field is reported and does not read as hidden forever.
    if (e.missing) return false;
    throw;
  }
  switch (v.kind) {
    case Inspected::Kind::Object:
      return v.object->activeInHierarchy();
    case Inspected::Kind::Component:
      return v.component->isActiveAndEnabled();
    case Inspected::Kind::Null:
      return false;
    default:
      throw EvalError(false, target.text + " is " + KindName(v) + ", not an object");
  }
}

// Equality accepts two values of any type. The ordering operators need two numbers or two strings,
// and other pairs throw a permanent error.
bool Compare(const Json& left, CompareOp op, const Json& right) {
  auto cannot = [&] {
    return EvalError(
        false, "cannot compare " + left.dump() + " with " + right.dump() + " using " + std::string(CompareOpText(op)));
  };
  switch (op) {
    case CompareOp::Equal:
      return left == right;
    case CompareOp::NotEqual:
      return left != right;
    case CompareOp::Contains:
      if (left.is_string() && right.is_string())
        return left.get<std::string>().find(right.get<std::string>()) != std::string::npos;
      if (left.is_array()) {
        // An item matches when it is equal or, for objects, when it includes all the given
        // entries: [{"id": 1, "on": true}] contains {"id": 1}.
        for (auto& item : left)
          if (item == right || SubsetOf(right, item)) return true;
        return false;
      }
      if (left.is_object()) {
        // On an object, a string asks for a key and an object asks for matching entries.
        if (right.is_string()) return left.contains(right.get<std::string>());
        if (right.is_object()) return SubsetOf(right, left);
      }
      throw cannot();
    default:
      break;
  }
  // Negative, zero or positive, like a string comparison, so the second switch can serve numbers
  // and strings alike.
  int order = 0;
  if (left.is_number() && right.is_number()) {
    double a = left.get<double>(), b = right.get<double>();
    order = a < b ? -1 : (a > b ? 1 : 0);
  } else if (left.is_string() && right.is_string()) {
    // Compares characters and not numeric values, so "10" comes before "9".
    order = left.get<std::string>().compare(right.get<std::string>());
  } else {
    throw cannot();
  }
  switch (op) {
    case CompareOp::Less:
      return order < 0;
    case CompareOp::LessEqual:
      return order <= 0;
    case CompareOp::Greater:
      return order > 0;
    case CompareOp::GreaterEqual:
      return order >= 0;
    default:
      return false;
  }
}

Json PrefsJson() {
  Json out = Json::object();
  for (auto& entry : platform::PlayerPrefs::Store().Entries())
    out[entry.key] = std::visit([](auto& x) { return NormalizeFloats(Json(x)); }, entry.value);
  return out;
}

Json VisiblePages() {
  std::vector<const TypeInfo*> pageTypes;
  // A registered page name without a known class is ignored.
  for (auto& name : platform::AutomationRegistry::pageClasses())
    if (const TypeInfo* t = platform::TypeRegistry::Find(name)) pageTypes.push_back(t);
  Json out = Json::array();
  if (pageTypes.empty()) return out;
  for (GameObject* root : platform::Objects::AllRoots()) {
    root->Visit(
        [&](GameObject& o) {
          for (auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            for (const TypeInfo* t : pageTypes) {
              if (c->type().IsA(*t)) {
                out.push_back(o.name());
                // Leaves the callback for this object only, so an object with several page
                // components is listed once.
                return;
              }
            }
          }
        },
        false);
  }
  return out;
}

// A float 0.1 widened to double prints as 0.10000000149011612; this turns it into the double 0.1.
// Arrays and objects are processed item by item, and other values come back unchanged.
Json NormalizeFloats(Json value) {
  if (value.is_number_float()) {
    double d = value.get<double>();
    float f = static_cast<float>(d);
    // Only a double that survives the trip through float can have come from one. A real double 0.1
    // does not, so it keeps its full precision.
    if (std::isfinite(d) && static_cast<double>(f) == d) {
      char buffer[32];
      // Gives the shortest digits that read back as the same float. to_chars writes no terminator,
      // which strtod needs, so one is added after the text.
      auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
      *result.ptr = '\0';
      return std::strtod(buffer, nullptr);
    }
    return value;
  }
  if (value.is_array() || value.is_object())
    for (auto& item : value) item = NormalizeFloats(std::move(item));
  return value;
}

}  // namespace crashgame::app

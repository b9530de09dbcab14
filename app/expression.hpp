#pragma once
// Reading the game's state for the automation interface: targets and expressions of
// shared/automation.md evaluated through the reflection tables (platform/scene/reflect.hpp).

#include <stdexcept>
#include <string>

#include "app/script.hpp"
#include "platform/scene/scene.hpp"

namespace crashgame::app {

/// An expression that cannot be read. `missing` means it names nothing right now (no such object,
/// an empty reference, an index past the end) but may once the game moves on; otherwise it can
/// never be read (unknown class or field).
class EvalError : public std::runtime_error {
 public:
  EvalError(bool missing, const std::string& message) : std::runtime_error(message), missing(missing) {}
  bool missing;
};

/// The value of an expression. Throws EvalError.
platform::Inspected Evaluate(const Expr& expr);
/// The value as JSON: objects and components as {"name": …, "active": …}, floats written as the
/// shortest text that reads back as the same float.
Json ToJson(const platform::Inspected& value);
Json EvaluateJson(const Expr& expr);

/// The component a target names: @Class itself, or a component reached through fields. Throws
/// EvalError (also when the value is no component).
platform::Component* EvaluateComponent(const Expr& expr);
/// The scene object a target names (a component's object for component targets). Throws EvalError.
platform::GameObject* EvaluateObject(const Expr& expr);

/// `visible TARGET`: the target is an object active in the hierarchy (a component: also enabled).
/// A target that names nothing now is not visible. Throws EvalError when it can never be read.
bool IsVisible(const Expr& target);

/// `left OP right`. Throws EvalError when the two sides cannot be compared with OP.
bool Compare(const Json& left, CompareOp op, const Json& right);

/// The live instance of a component class (see automation.md), or nullptr. Throws EvalError
/// (not missing) when no component class has that name.
platform::Component* FindInstance(const std::string& className);

/// Every saved key and value.
Json PrefsJson();
/// Names of the visible pages (objects with an active component of a registered page class).
Json VisiblePages();
/// Replaces every float that came from a single-precision value by its shortest decimal form.
Json NormalizeFloats(Json value);

}  // namespace crashgame::app

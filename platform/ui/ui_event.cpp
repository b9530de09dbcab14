/*
 * Runs the bindings that a scene file attaches to widget events, and checks them during loading.
 * ValidatePersistentCalls looks at names straight away but defers the target check until
 * references are resolved. At run time Invoke reads the target handle afresh, picks one argument,
 * and turns a missing operation or a LoadError into a log line, so the event's remaining bindings
 * still get their turn.
 */
#include "platform/ui/ui_event.hpp"

#include "platform/core/log.hpp"

namespace platform {
namespace {
constexpr const char* kTag = "ui";

// With a class name, components of derived classes match too; without one, any live component
// declaring the operation will do.
bool HasOperation(const GameObject& target, const std::string& className, const std::string& operation) {
  const TypeInfo* wanted = className.empty() ? nullptr : TypeRegistry::Find(className);
  for (auto& c : target.components()) {
    if (c->destroyed()) continue;
    if (wanted && !c->type().IsA(*wanted)) continue;
    if (c->type().FindOperation(operation)) return true;
  }
  return false;
}

std::string Describe(const PersistentCall& call) {
  return "operation '" + call.operation + "'" + (call.className.empty() ? "" : " of class " + call.className);
}
}  // namespace

void PersistentCall::Invoke(const Json* dynamicArgument, const std::string& owner) const {
  GameObject* t = target.get();
  if (!t) return;  // none, or destroyed since: nothing to call
  OperationArgument arg;
  // The first source present wins: the binding's own argument, then its object, then the event's
  // value. A slider binding with argument 0.5 therefore passes 0.5 wherever the slider stands.
  if (!argument.is_null()) arg.value = &argument;
  else if (objectArgument) arg.object = objectArgument.get();
  else if (dynamicArgument && !dynamicArgument->is_null()) arg.value = dynamicArgument;
  const std::string who = owner.empty() ? std::string("widget event") : "'" + owner + "'";
  try {
    if (!InvokeOperation(*t, className, operation, arg))
      log::Always(log::Level::Error, kTag, who + ": object '" + t->name() + "' has no " + Describe(*this));
  } catch (const LoadError& e) {
    log::Always(log::Level::Error, kTag, who + ": " + Describe(*this) + " on '" + t->name() + "': " + e.what());
  }
}

void PersistentCall::Reflect(TypeBuilder<PersistentCall>& t) {
  t.Field("target", &PersistentCall::target)
      .Field("class", &PersistentCall::className)
      .Field("operation", &PersistentCall::operation)
      .Field("argument", &PersistentCall::argument)
      .Field("objectArgument", &PersistentCall::objectArgument);
}
PLATFORM_REGISTER_TYPE(PersistentCall);

void detail::ValidatePersistentCalls(std::vector<PersistentCall>& calls, LoadContext& c) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    auto at = c.At(i);
    if (calls[i].operation.empty()) c.Fail("a binding needs an \"operation\"");
    if (!calls[i].className.empty() && !TypeRegistry::Find(calls[i].className)) {
      auto field = c.At("class");
      c.Fail("unknown class '" + calls[i].className + "'");
    }
  }
  // Targets are known once the whole hierarchy is built: check after the reference fix-ups.
  const std::string where = c.pointer();
  LoadContext* ctx = &c;
  // `calls` and the context are captured by reference and pointer, so both must stay in place
  // until the deferred check runs; the path is copied because the context moves on. An empty
  // target passes, as Invoke ignores it.
  c.Defer([&calls, where, ctx] {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const PersistentCall& call = calls[i];
      GameObject* t = call.target.get();
      if (t && !HasOperation(*t, call.className, call.operation))
        throw LoadError(ctx->file() + ": " + where + "/" + std::to_string(i) + "/operation: object '" + t->name() +
                        "' has no " + Describe(call));
    }
  });
}

}  // namespace platform

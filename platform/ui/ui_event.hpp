#pragma once
// Widget events (a button's onClick, a slider's onValueChanged): the listeners bound in the scene
// file, called through reflection, then the listeners added by code at run time.
//
// In a scene file an event is a list of bindings:
//   "onClick": [{"target": "/Canvas/Menu", "class": "C_GameManager", "operation": "StartGame"},
//               {"target": "/Canvas/Menu", "operation": "OpenMenu", "objectArgument": "/Canvas/Shop"},
//               {"target": ".", "operation": "SetVolume", "argument": 0.5}]
// "class" is optional (the first component of the target that declares the operation is called);
// "argument" is one JSON value; "objectArgument" an object reference. Without either, an event that
// carries a value (a slider's float, a toggle's bool) passes that value. A binding naming an unknown
// class, or an operation the target does not have, fails the load with the file and the pointer.

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/reflect.hpp"

namespace platform {

/// One binding of a widget event, as the scene file writes it.
struct PersistentCall {
  Handle<GameObject> target;
  std::string className;  ///< "class" in the file
  std::string operation;
  Json argument;  ///< null: none
  Handle<GameObject> objectArgument;

  /// Calls the operation; a missing target or operation, or a bad argument, gives one error line
  /// naming `owner` (the widget's object).
  void Invoke(const Json* dynamicArgument, const std::string& owner) const;
  static void Reflect(TypeBuilder<PersistentCall>& t);
};

namespace detail {
template <class T>
Json EventArgumentJson(const T& v) {
  if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) return Json(v);
  else if constexpr (std::is_same_v<T, Vector2>) return Json::array({v.x, v.y});
  else return Json();
}
/// Checks, once references are resolved, that each binding's target has its operation.
void ValidatePersistentCalls(std::vector<PersistentCall>& calls, LoadContext& c);
}  // namespace detail

template <class... Args>
class UiEvent {
 public:
  using Callback = std::function<void(Args...)>;
  struct ListenerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
  };

  /// A run-time listener; keep the id to remove it. The caller makes sure what it captures outlives it.
  ListenerId AddListener(Callback callback) {
    Listener l;
    l.id = ++nextId_;
    l.call = std::move(callback);
    listeners_.push_back(std::move(l));
    return {listeners_.back().id};
  }
  /// A run-time listener on a member function of a scene object; it is skipped once `owner` is
  /// destroyed, and removed by RemoveListener(owner, method).
  template <class C>
  void AddListener(C* owner, void (C::*method)(Args...)) {
    Listener l;
    l.id = ++nextId_;
    l.owner = owner;
    l.key = KeyOf(method);
    l.call = [owner, method](Args... a) { (owner->*method)(a...); };
    if constexpr (std::is_base_of_v<Tracked, C>) {
      l.alive.reset(owner);
      l.tracked = true;
    }
    listeners_.push_back(std::move(l));
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == id.value; });
  }
  template <class C>
  void RemoveListener(C* owner, void (C::*method)(Args...)) {
    auto key = KeyOf(method);
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
      if (it->owner == owner && it->key == key) {
        listeners_.erase(std::next(it).base());
        return;
      }
  }
  /// Removes the run-time listeners only; the scene's bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }

  std::size_t listenerCount() const { return listeners_.size(); }
  std::size_t GetPersistentEventCount() const { return persistent_.size(); }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  /// Adds a binding as a scene file would (scenes built in code, tools).
  void AddPersistentListener(PersistentCall call) { persistent_.push_back(std::move(call)); }

  /// Bindings first, then run-time listeners in the order added; listeners added or removed while
  /// it runs take effect from the next call. `owner` names the widget in error lines.
  void Invoke(Args... args, const std::string& owner = {}) const {
    Json dynamic;
    if constexpr (sizeof...(Args) == 1) dynamic = detail::EventArgumentJson(args...);
    const auto calls = persistent_;
    for (auto& call : calls) call.Invoke(sizeof...(Args) == 1 ? &dynamic : nullptr, owner);
    const auto snapshot = listeners_;
    for (auto& l : snapshot) {
      if (l.tracked && !l.alive) continue;
      l.call(args...);
    }
  }

 private:
  template <class, class>
  friend struct Codec;
  using Key = std::array<unsigned char, 16>;
  struct Listener {
    std::uint64_t id = 0;
    const void* owner = nullptr;
    Key key{};
    Callback call;
    Handle<Tracked> alive;
    bool tracked = false;  ///< skipped once `alive` reads empty
  };
  template <class F>
  static Key KeyOf(F f) {
    static_assert(sizeof(F) <= sizeof(Key));
    Key k{};
    std::memcpy(k.data(), &f, sizeof(F));
    return k;
  }
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
  std::uint64_t nextId_ = 0;
};

/// An event field reads and writes as its list of bindings.
template <class... Args>
struct Codec<UiEvent<Args...>, void> {
  static void Load(UiEvent<Args...>& e, const Json& j, LoadContext& c) {
    Codec<std::vector<PersistentCall>>::Load(e.persistent_, j, c);
    detail::ValidatePersistentCalls(e.persistent_, c);
  }
  static Json Save(const UiEvent<Args...>& e, SaveContext& c) {
    return Codec<std::vector<PersistentCall>>::Save(e.persistent_, c);
  }
  static Inspected Inspect(const UiEvent<Args...>& e) { return Codec<std::vector<PersistentCall>>::Inspect(e.persistent_); }
};

}  // namespace platform

#pragma once
// Static multicast events. Subscribers are kept by identity (object + member function, or a free
// function): adding twice calls twice, removing removes the last matching entry. Raising calls a
// snapshot of the list taken when the raise starts, so handlers may add or remove handlers (their
// own included) while it runs; what they add is called from the next raise on. A subscriber that is
// a scene object (Tracked) is skipped from the moment it is destroyed, so a missed unsubscribe never
// calls freed memory; it still counts until removed, so the miss stays visible.

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/scene/handle.hpp"

namespace platform {

template <class... Args>
class Event {
 public:
  template <class C>
  void Add(C* owner, void (C::*method)(Args...)) {
    if constexpr (std::is_base_of_v<Tracked, C>) {
      subscribers_.push_back({owner, KeyOf(method), [owner, method, slot = owner->slot(),
                                                     generation = owner->generation()](Args... a) {
                                if (detail::SlotAlive(slot, generation)) (owner->*method)(a...);
                              }});
    } else {
      subscribers_.push_back({owner, KeyOf(method), [owner, method](Args... a) { (owner->*method)(a...); }});
    }
  }
  template <class C>
  void Remove(C* owner, void (C::*method)(Args...)) {
    RemoveKey(owner, KeyOf(method));
  }
  void Add(void (*fn)(Args...)) { subscribers_.push_back({nullptr, KeyOf(fn), fn}); }
  void Remove(void (*fn)(Args...)) { RemoveKey(nullptr, KeyOf(fn)); }

  /// Calls every subscriber in the order added; does nothing without subscribers.
  void Raise(Args... args) const {
    if (subscribers_.empty()) return;
    auto snapshot = subscribers_;
    for (auto& s : snapshot) s.call(args...);
  }
  std::size_t count() const { return subscribers_.size(); }
  bool empty() const { return subscribers_.empty(); }
  /// Drops every subscriber (used when a test or host starts a new game).
  void Clear() { subscribers_.clear(); }

 private:
  using Key = std::array<unsigned char, 16>;
  struct Subscriber {
    const void* owner;
    Key key;
    std::function<void(Args...)> call;
  };
  template <class F>
  static Key KeyOf(F f) {
    static_assert(sizeof(F) <= sizeof(Key));
    Key k{};
    std::memcpy(k.data(), &f, sizeof(F));
    return k;
  }
  void RemoveKey(const void* owner, const Key& key) {
    for (auto it = subscribers_.rbegin(); it != subscribers_.rend(); ++it) {
      if (it->owner == owner && it->key == key) {
        subscribers_.erase(std::next(it).base());
        return;
      }
    }
  }
  std::vector<Subscriber> subscribers_;
};

}  // namespace platform

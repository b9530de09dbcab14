#pragma once
// Generational weak handles. Every scene object and component owns a slot in one table; destroying
// it bumps the slot's generation, so every handle to it reads empty from then on (the engine
// convention that a destroyed object compares equal to none).

#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

class Tracked {
 public:
  Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked();
  /// False once destroyed (the memory may live on until the end of the frame).
  bool alive() const;
  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }

 protected:
  /// Makes every handle to this read empty; called by Destroy.
  void Expire();

 private:
  std::uint32_t slot_;
  std::uint32_t generation_;
};

namespace detail {
bool SlotAlive(std::uint32_t slot, std::uint32_t generation);
}

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) { reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) {
    reset(other.get());
  }

  void reset(T* target = nullptr) {
    ptr_ = target;
    if (target) {
      slot_ = target->slot();
      generation_ = target->generation();
    }
  }
  /// The target, or nullptr once it has been destroyed.
  T* get() const { return ptr_ && detail::SlotAlive(slot_, generation_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace platform

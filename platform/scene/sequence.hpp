#pragma once
// Timed sequences as C++20 coroutines. A component starts one with StartCoroutine(MySequence());
// the body runs at once up to its first wait and then resumes on the frame loop, after the
// per-frame calls. A sequence stops when its component is destroyed or its object deactivated.
//
//   platform::Sequence C_Thing::Blink() {
//     co_await platform::WaitForSeconds(0.5f);
//     co_await platform::WaitForFrames(1);
//     co_await platform::WaitUntil([this] { return ready; });
//   }

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

/// What a suspended sequence waits for.
struct WaitCondition {
  enum class Kind { None, GameSeconds, RealSeconds, Frames, Predicate };
  Kind kind = Kind::None;
  double until = 0;  ///< game or real time at which to resume
  int frames = 0;    ///< frames still to pass
  std::function<bool()> predicate;
};

struct Sequence {
  struct promise_type {
    WaitCondition wait;
    bool finished = false;
    Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(handle_type h) : handle(h) {}
  Sequence(Sequence&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle) handle.destroy();
      handle = o.handle;
      o.handle = nullptr;
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle) handle.destroy();
  }
  handle_type release() {
    auto h = handle;
    handle = nullptr;
    return h;
  }

  handle_type handle;
};

namespace detail {
double GameTimeNow();
double RealTimeNow();

struct WaitAwaiter {
  WaitCondition condition;
  bool await_ready() const noexcept { return false; }
  // Moved, so the awaiter (a temporary of the co_await expression) owns nothing afterwards.
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept {
    h.promise().wait = std::move(condition);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes once `seconds` of game (scaled) time have passed.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
  WaitCondition c;
  c.kind = WaitCondition::Kind::GameSeconds;
  c.until = detail::GameTimeNow() + seconds;
  return {c};
}
/// Resumes once `seconds` of real (unscaled) time have passed.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  WaitCondition c;
  c.kind = WaitCondition::Kind::RealSeconds;
  c.until = detail::RealTimeNow() + seconds;
  return {c};
}
/// Resumes after `frames` frames (1 = the next frame).
inline detail::WaitAwaiter WaitForFrames(int frames) {
  WaitCondition c;
  c.kind = WaitCondition::Kind::Frames;
  c.frames = frames < 1 ? 1 : frames;
  return {c};
}
/// Resumes on the first frame on which `predicate` holds (checked once per frame).
///
/// A lambda written inside the co_await may capture only what needs no destructor (this, pointers,
/// numbers): GCC 12 destroys the temporaries of a co_await expression a second time when the frame
/// is destroyed, which would release an owning capture (a shared_ptr, a string) twice. Bind such a
/// lambda to a local first and pass the local.
template <class F>
detail::WaitAwaiter WaitUntil(F&& predicate) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
                "WaitUntil: a temporary predicate must not own resources (see the comment above)");
  WaitCondition c;
  c.kind = WaitCondition::Kind::Predicate;
  c.predicate = std::function<bool()>(std::forward<F>(predicate));
  return {std::move(c)};
}

}  // namespace platform

#include "platform/render/frame_limiter.hpp"

#include <thread>

namespace platform::render {

void FrameLimiter::SetTarget(int targetFps) {
  target_ = targetFps > 0 ? targetFps : 0;
  period_ = target_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_))
                        : Clock::duration::zero();
  started_ = false;
}

void FrameLimiter::Wait() {
  if (target_ <= 0) return;
  auto now = Clock::now();
  if (!started_) {
    started_ = true;
    next_ = now + period_;
    return;
  }
  if (now < next_) {
    // Sleep most of the way, then yield for the last stretch: sleep alone overshoots by a scheduler tick.
    constexpr auto kSpin = std::chrono::microseconds(1500);
    if (next_ - now > kSpin) std::this_thread::sleep_until(next_ - kSpin);
    while (Clock::now() < next_) std::this_thread::yield();
    next_ += period_;
  } else {
    next_ = now + period_;
  }
}

}  // namespace platform::render

#pragma once
// Keeps a frame loop at a target frame rate by sleeping away the rest of each frame. The loop calls
// `Wait()` once per frame, after presenting. A target of 0 or less means no cap.

#include <chrono>

namespace platform::render {

class FrameLimiter {
 public:
  explicit FrameLimiter(int targetFps = 60) { SetTarget(targetFps); }
  void SetTarget(int targetFps);
  int target() const { return target_; }
  /// Sleeps until one frame period has passed since the previous `Wait()`. A frame that ran late
  /// does not make the next ones short: the schedule restarts from now.
  void Wait();

 private:
  using Clock = std::chrono::steady_clock;
  int target_ = 0;
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace platform::render

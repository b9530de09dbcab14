#pragma once
// Game time as the frame loop advances it. Inside a fixed step `deltaTime` is the step duration.

namespace platform {

class Time {
 public:
  /// Seconds of the current frame (scaled), or the fixed step while a fixed step runs.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  /// Scaled game time since start, at the beginning of this frame.
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static float realtimeSinceStartup();
  static float timeScale();
  static void setTimeScale(float scale);
  static int frameCount();
  /// The frame rate the windowed host aims for; -1 means the platform default.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  static bool inFixedTimeStep();

  // Driven by the frame loop only.
  static void BeginFrame(float unscaledDelta);
  static void EndFrame();
  static void BeginFixedStep();
  static void EndFixedStep();
  static void Reset();
};

}  // namespace platform

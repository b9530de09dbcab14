/*
 * Keeps the frame clock. BeginFrame adds the frame's duration to a scaled and an unscaled total,
 * and EndFrame counts the frame. Between BeginFixedStep and EndFixedStep both delta reads return
 * the fixed step, while the totals are left alone.
 */
#include "platform/core/time.hpp"

namespace platform {
namespace {
struct TimeState {
  float delta = 0, unscaledDelta = 0, fixedDelta = 0.02f, scale = 1;
  // Doubles keep small deltas from being rounded away as the totals grow.
  double time = 0, unscaledTime = 0;
  int frames = 0, targetFps = -1;
  bool inFixed = false;
};
TimeState g;
}  // namespace

float Time::deltaTime() { return g.inFixed ? g.fixedDelta : g.delta; }
float Time::unscaledDeltaTime() { return g.inFixed ? g.fixedDelta : g.unscaledDelta; }
float Time::fixedDeltaTime() { return g.fixedDelta; }
// The floor keeps the step positive, even for zero, negative or NaN input.
void Time::setFixedDeltaTime(float s) { g.fixedDelta = s > 0.0001f ? s : 0.0001f; }
float Time::time() { return static_cast<float>(g.time); }
double Time::timeAsDouble() { return g.time; }
float Time::unscaledTime() { return static_cast<float>(g.unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(g.unscaledTime); }
float Time::timeScale() { return g.scale; }
void Time::setTimeScale(float s) { g.scale = s < 0 ? 0 : s; }
int Time::frameCount() { return g.frames; }
int Time::targetFrameRate() { return g.targetFps; }
void Time::setTargetFrameRate(int fps) { g.targetFps = fps; }
bool Time::inFixedTimeStep() { return g.inFixed; }

void Time::BeginFrame(float unscaledDelta) {
  g.unscaledDelta = unscaledDelta;
  // At scale 0.5 a delta of 0.02 advances time by 0.01; at scale 0 only unscaledTime advances.
  g.delta = unscaledDelta * g.scale;
  g.unscaledTime += unscaledDelta;
  g.time += g.delta;
}
void Time::EndFrame() { ++g.frames; }
void Time::BeginFixedStep() { g.inFixed = true; }
void Time::EndFixedStep() { g.inFixed = false; }
void Time::Reset() { g = TimeState{}; }

}  // namespace platform

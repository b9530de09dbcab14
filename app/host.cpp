/*
 * Runs engine frames and turns what happened into a FrameResult. Tick advances the engine, then
 * asks TakeFailure what broke and the device whether the game wants to quit; the headless host
 * feeds it a fixed frame time.
 */
#include "app/host.hpp"

#include <exception>

#include "platform/device/device.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"

namespace crashgame::app {

void SetScreenSize(platform::Engine& engine, CanvasSize size) {
  platform::Canvas::SetScreenSize(size.width, size.height);
  engine.System<platform::RenderSystem>().SetScreenSize(size.width, size.height);
}

HeadlessHost::HeadlessHost(platform::Engine& engine, float frameSeconds, CanvasSize canvas)
    : engine_(engine), frameSeconds_(frameSeconds), canvas_(canvas) {
  watched_ = &engine;
  SetScreenSize(engine, canvas);
}

std::string Host::TakeFailure() {
  if (!watched_) return {};
  if (!watched_->failure().empty() && !failureSeen_) {
    failureSeen_ = true;
    return watched_->failure();
  }
  const std::string& loadError = watched_->lastLoadError();
  // A load error is news only when its text differs from the last one seen. Storing the empty text
  // as well lets the same error count again after it has cleared.
  if (loadError == seenLoadError_) return {};
  seenLoadError_ = loadError;
  return loadError.empty() ? std::string() : "scene load failed: " + loadError;
}

FrameResult Host::Tick(platform::Engine& engine, float seconds) {
  FrameResult result;
  result.seconds = seconds;
  try {
    engine.Tick(seconds);
  } catch (const std::exception& e) {
    result.status = FrameResult::Status::Failed;
    result.error = std::string("the frame failed: ") + e.what();
    return result;
  }
  // Failure is tested before quitting, so a frame that does both is Failed.
  if (std::string failure = TakeFailure(); !failure.empty()) {
    result.status = FrameResult::Status::Failed;
    result.error = failure;
  } else if (platform::Device::quitRequested()) {
    result.status = FrameResult::Status::Ended;
  }
  return result;
}

bool HeadlessHost::Screenshot(const std::string&, std::string& error) {
  error = "screenshot needs a window: run without --headless";
  return false;
}

}  // namespace crashgame::app

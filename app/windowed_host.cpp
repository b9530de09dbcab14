/*
 * Runs the game in a window in real time. Create makes the window and then the render device,
 * Attach ties an engine to them, and Frame does one pass of events, tick, screenshot, swap and
 * wait. PumpEvents stores pointer and key state in the static Input, so it has to run before the
 * tick that should see it. A screenshot is a path left in pendingShot_, served by the next frame
 * that ticks. Attach has to come before the first Frame, because the tick dereferences engine_
 * without a check.
 */
#include "app/windowed_host.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/ads_sdk/ad_mediation.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/device/device.hpp"
#include "platform/render/render_system.hpp"

namespace crashgame::app {
namespace {
// Seconds on the monotonic clock: only differences between two readings mean anything, and
// changing the system time does not disturb them.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
/// Longest frame handed to the engine: a stall (a breakpoint, a dragged window) is not replayed.
constexpr double kMaxFrameSeconds = 0.1;
constexpr int kFallbackFrameRate = 60;
}  // namespace

std::unique_ptr<WindowedHost> WindowedHost::Create(const WindowOptions& options, std::string& error) {
  platform::render::WindowSettings ws;
  ws.title = options.title;
  ws.width = options.width;
  ws.height = options.height;
  ws.fullscreen = options.fullscreen;
  ws.vsync = options.vsync;
  auto window = platform::render::Window::Create(ws, error);
  if (!window) return nullptr;
  // Comes after the window because it draws with the window's OpenGL context. If it fails, the
  // local window pointer closes the window on return.
  auto device = platform::render::RenderDevice::Create();
  if (!device) {
    error = "cannot start the renderer: run with --headless";
    return nullptr;
  }
  platform::log::Info("render", window->glDescription());
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<WindowedHost> host(new WindowedHost());
  host->options_ = options;
  host->window_ = std::move(window);
  host->device_ = std::move(device);
  // The handler captures the Window itself, whose address stays the same when its unique_ptr is
  // moved. The destructor has to clear the handler before that window is freed.
  platform::Device::SetFullScreenHandler([w = host->window_.get()](bool fullscreen) { w->SetFullscreen(fullscreen); });
  return host;
}

WindowedHost::~WindowedHost() {
  // The order matters: first the handler, which holds a raw window pointer, then the device, then
  // the window that owns the context the device used.
  platform::Device::SetFullScreenHandler(nullptr);
  device_.reset();
  window_.reset();
}

void WindowedHost::Attach(platform::Engine& engine) {
  engine_ = &engine;
  watched_ = &engine;
  engine.System<platform::RenderSystem>().AttachDevice(device_.get());
  // Gives the engine its canvas size now, as PumpEvents passes one on only when a Resize event
  // arrives.
  SetScreenSize(engine, canvasSize());
}

void WindowedHost::Detach() {
  // Takes the device away while both it and the engine still exist. A second call finds engine_
  // null and skips this.
  if (engine_) engine_->System<platform::RenderSystem>().AttachDevice(nullptr);
  engine_ = nullptr;
  watched_ = nullptr;
}

CanvasSize WindowedHost::canvasSize() const { return {window_->drawableWidth(), window_->drawableHeight()}; }

bool WindowedHost::PumpEvents() {
  using platform::render::InputEventType;
  const float height = static_cast<float>(window_->drawableHeight());
  // Window events count y down from the top and Input counts it up from the bottom: in a 720 pixel
  // high window, y = 100 becomes 620.
  auto toInput = [height](platform::Vector2 p) { return platform::Vector2(p.x, height - p.y); };
  bool open = true;
  for (auto& e : window_->PollEvents()) {
    switch (e.type) {
      case InputEventType::PointerDown:
      case InputEventType::PointerUp:
        if (e.pointer == 0) platform::Input::SetPointer(e.type == InputEventType::PointerDown, toInput(e.position));
        break;
      case InputEventType::PointerMove:
        if (e.pointer == 0) platform::Input::SetPointerPosition(toInput(e.position));
        break;
      case InputEventType::KeyDown:
        // Auto-repeat is dropped, so holding a key is one press for the game and one screenshot
        // for F12.
        if (e.repeat) break;
        if (e.key == "f12") {
          // Only the path is chosen here; the picture is written in Frame, once the tick has
          // drawn.
          pendingShot_ = NextScreenshotPath();
          break;
        }
        platform::Input::SetKey(e.key, true);
        break;
      case InputEventType::KeyUp:
        platform::Input::SetKey(e.key, false);
        break;
      case InputEventType::Quit:
        // The loop goes on, so events queued behind the quit are still handled.
        open = false;
        break;
      case InputEventType::FocusLost:
        if (!options_.scripted) SetPaused(true);
        break;
      case InputEventType::FocusGained:
        // Needs no scripted check: when the host was not paused, SetPaused(false) changes nothing.
        SetPaused(false);
        break;
      case InputEventType::Resize:
        SetScreenSize(*engine_, {e.width, e.height});
        break;
    }
  }
  return open;
}

void WindowedHost::SetPaused(bool paused) {
  // The ad service hears only real changes, so repeated focus events do not notify it twice.
  if (paused != paused_) platform::AdService::ApplicationPaused(paused);
  paused_ = paused;
  auto* audio = engine_ ? engine_->FindSystem<platform::AudioSystem>() : nullptr;
  if (!audio) return;
  // Only undo a pause this host made: the game may hold its sounds itself (an ad showing).
  if (paused && !audio->engine().paused()) {
    audio->engine().SetPaused(true);
    heldAudio_ = true;
  } else if (!paused && heldAudio_) {
    audio->engine().SetPaused(false);
    heldAudio_ = false;
  }
}

std::string WindowedHost::NextScreenshotPath() const {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char name[64];
  std::strftime(name, sizeof name, "crashgame-%Y%m%d-%H%M%S", &local);
  std::string base = options_.screenshotDir + "/" + name;
  std::string path = base + ".png";
  // The stamp is only good to a second, so a further shot within the same second gets "-2", then
  // "-3", rather than overwriting a file.
  for (int n = 2; std::filesystem::exists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
  return path;
}

FrameResult WindowedHost::Frame() {
  FrameResult result;
  if (!PumpEvents()) {
    result.status = FrameResult::Status::Ended;
    return result;
  }
  double now = Now();
  if (paused_) {
    // Out of focus: the game stands still; time spent here is not handed to it afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Read again after the sleep; storing `now` would count the 50 ms nap in the next frame's
    // time.
    lastFrameTime_ = Now();
    return result;
  }
  // A negative lastFrameTime_ marks the first frame, which has nothing to measure from and gets
  // 1/60 s. Later a 2 s stall yields 0.1 s, and the other 1.9 s are dropped.
  double elapsed = lastFrameTime_ < 0 ? 1.0 / 60.0 : std::min(now - lastFrameTime_, kMaxFrameSeconds);
  lastFrameTime_ = now;

  result = Tick(*engine_, static_cast<float>(elapsed));
  // Sits between tick and swap: the frame is drawn by now, and after a swap OpenGL leaves the back
  // buffer's contents undefined.
  if (pendingShot_) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(*pendingShot_).parent_path();
    // A bare file name has no parent folder to create.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    shotSaved_ = engine_->System<platform::RenderSystem>().SaveScreenshot(*pendingShot_);
    if (shotSaved_) platform::log::Info("screenshot", *pendingShot_);
    // Cleared even if saving failed, so a bad path is not retried every frame.
    pendingShot_.reset();
  }
  window_->SwapBuffers();

  // Without working vsync and without a cap, keep to 60 frames per second rather than spin.
  int target = platform::Time::targetFrameRate() > 0 ? platform::Time::targetFrameRate()
               : options_.frameCap > 0               ? options_.frameCap
               : window_->vsync()                    ? 0
                                                     : kFallbackFrameRate;
  if (target != limiter_.target()) limiter_.SetTarget(target);
  limiter_.Wait();
  return result;
}

bool WindowedHost::Screenshot(const std::string& path, std::string& error) {
  pendingShot_ = path;
  // Frame writes this flag only when it takes a shot, so an earlier success has to be cleared
  // first.
  shotSaved_ = false;
  // Runs a whole frame, so the game also advances by one tick.
  FrameResult r = Frame();
  if (r.status == FrameResult::Status::Failed) {
    error = r.error;
    return false;
  }
  if (!shotSaved_) {
    error = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

}  // namespace crashgame::app

#pragma once
// The windowed host: one SDL window with an OpenGL context (platform/render), the game in real time.
//
// One frame: window events → Input (pointer, keys), quit, resize, focus → Engine::Tick(measured real
// time), in which the RenderSystem draws the scene and the UI on the host's RenderDevice →
// screenshot if one is due → swap → sleep to the frame rate (Time::targetFrameRate when the game
// sets one, else the settings' frameCap; 0 = vsync only, or 60 when vsync does not work). F12 writes a screenshot under
// the data folder. While the window is out of focus (free play only) the game and its sounds pause.

#include <memory>
#include <optional>
#include <string>

#include "app/host.hpp"
#include "platform/render/frame_limiter.hpp"
#include "platform/render/render_device.hpp"
#include "platform/render/window.hpp"

namespace crashgame::app {

struct WindowOptions {
  std::string title;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int frameCap = 0;
  std::string screenshotDir;  ///< where F12 writes
  /// A script drives the game: the game keeps running while the window is out of focus.
  bool scripted = false;
};

class WindowedHost : public Host {
 public:
  /// Opens the window and the renderer; nullptr with the reason (one line, already logged) in `error`.
  static std::unique_ptr<WindowedHost> Create(const WindowOptions& options, std::string& error);
  ~WindowedHost() override;

  /// The engine whose frames this host runs (created after the window, destroyed before it): its
  /// RenderSystem draws on this host's device.
  void Attach(platform::Engine& engine);
  /// Releases what the engine uploaded to the device; call before the engine goes.
  void Detach();

  FrameResult Frame() override;
  bool Screenshot(const std::string& path, std::string& error) override;
  bool headless() const override { return false; }
  CanvasSize canvasSize() const override;

  platform::render::Window& window() { return *window_; }
  platform::render::RenderDevice& device() { return *device_; }

 private:
  WindowedHost() = default;
  /// Feeds the window's events to Input; false when the window was closed.
  bool PumpEvents();
  std::string NextScreenshotPath() const;
  /// Out of focus during free play: the game stands still and its sounds hold.
  void SetPaused(bool paused);

  WindowOptions options_;
  std::unique_ptr<platform::render::Window> window_;
  std::unique_ptr<platform::render::RenderDevice> device_;
  platform::render::FrameLimiter limiter_{0};
  platform::Engine* engine_ = nullptr;
  std::optional<std::string> pendingShot_;
  bool shotSaved_ = false;
  bool paused_ = false;     // focus lost during free play
  bool heldAudio_ = false;  // this host paused the sounds
  double lastFrameTime_ = -1;
};

}  // namespace crashgame::app

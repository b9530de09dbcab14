#pragma once
// The hosts that run the frame loop: headless (fixed frame time, as fast as the CPU allows) and
// windowed (real time, in an SDL window). Scripts and free play drive both through this interface.

#include <memory>
#include <string>

#include "platform/scene/engine.hpp"

namespace crashgame::app {

struct CanvasSize {
  int width = 0;
  int height = 0;
};

struct FrameResult {
  enum class Status {
    Running,  ///< the frame ran; the game goes on
    Ended,    ///< the game quit or the window was closed
    Failed,   ///< the game failed (`error` says how)
  };
  Status status = Status::Running;
  float seconds = 0;  ///< unscaled time the frame advanced
  std::string error;
};

class Host {
 public:
  virtual ~Host() = default;
  /// Runs one frame of the engine.
  virtual FrameResult Frame() = 0;
  /// Draws the next frame and writes it to `path` as PNG; false with the reason in `error`.
  virtual bool Screenshot(const std::string& path, std::string& error) = 0;
  virtual bool headless() const = 0;
  /// Size of the drawing surface in pixels (the UI canvas); pointer positions lie inside it.
  virtual CanvasSize canvasSize() const = 0;

  /// How the game failed since the last look, inside a frame or not (a scene load the game asked
  /// for outside a frame runs at once); empty while it is well.
  std::string TakeFailure();

 protected:
  /// Runs one engine frame and sees how it went: an error escaping the frame or a scene that
  /// failed to load fails it; Device::Quit ends it.
  FrameResult Tick(platform::Engine& engine, float seconds);
  platform::Engine* watched_ = nullptr;

 private:
  std::string seenLoadError_;
  bool failureSeen_ = false;
};

/// Tells the UI canvases and the renderer the size of the drawing surface.
void SetScreenSize(platform::Engine& engine, CanvasSize size);

class HeadlessHost : public Host {
 public:
  /// `canvas`: the screen size the UI lays out for (the settings' window size).
  HeadlessHost(platform::Engine& engine, float frameSeconds, CanvasSize canvas);
  FrameResult Frame() override { return Tick(engine_, frameSeconds_); }
  bool Screenshot(const std::string& path, std::string& error) override;
  bool headless() const override { return true; }
  CanvasSize canvasSize() const override { return canvas_; }

 private:
  platform::Engine& engine_;
  float frameSeconds_;
  CanvasSize canvas_;
};

}  // namespace crashgame::app

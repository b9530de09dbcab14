#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context, and its input turned into plain
// events. Only one window exists at a time. Without a display, `Create` fails with one clear line
// and returns nullptr; it never aborts.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

struct SDL_Window;

namespace platform::render {

struct WindowSettings {
  std::string title = "crashgame";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // desktop full screen (no display-mode switch)
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;  // for off-screen use in tests
};

enum class InputEventType {
  PointerDown,
  PointerUp,
  PointerMove,
  KeyDown,
  KeyUp,
  Resize,
  Quit,
  FocusLost,
  FocusGained,
};

struct InputEvent {
  InputEventType type = InputEventType::Quit;
  /// Pointer: window pixels, origin top-left, y down.
  Vector2 position;
  /// 0 is the primary pointer: the left mouse button or the first finger down. Further fingers get 1, 2, ...
  int pointer = 0;
  /// Key: lower-case name ("escape", "up", "w", "f12", "space", "return", "left shift").
  /// The phone back key reads as "escape".
  std::string key;
  bool repeat = false;  // key held down and repeating
  /// Resize: new drawable size in pixels.
  int width = 0;
  int height = 0;
};

class Window {
 public:
  /// Opens the window and its GL context. On failure writes one error line (no display: it says to
  /// run with --headless), stores it in `error` and returns nullptr.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drains the event queue. Mouse motion without a button held still reports PointerMove.
  std::vector<InputEvent> PollEvents();
  void SwapBuffers();

  void SetTitle(const std::string& title);
  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  /// Returns false when the driver refuses the requested swap interval.
  bool SetVsync(bool on);
  bool vsync() const { return vsync_; }
  bool focused() const;
  /// Size of the GL drawable in pixels (the UI canvas size).
  int drawableWidth() const;
  int drawableHeight() const;
  /// "4.5 (Core Profile) Mesa ..." and the renderer name, for the start-up log.
  std::string glDescription() const;
  SDL_Window* native() const { return window_; }

 private:
  Window() = default;
  int PointerForFinger(long long finger, bool down);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  std::vector<long long> fingers_;  // finger ids by pointer number; -1 = free slot
};

}  // namespace platform::render

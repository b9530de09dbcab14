/*
 * Opens the SDL video subsystem, a window and its GL context in that order, and translates SDL's
 * queue into InputEvent values. A step that fails is logged and ends creation with nullptr, and
 * the steps already taken are undone, mostly by the destructor. Once a window exists, PollEvents
 * does the main work: it scales mouse and finger positions to drawable pixels and asks
 * PointerForFinger for a stable small number per finger. The setters record a mode after SDL has
 * accepted it, so the getters report what is in effect.
 */
#include "platform/render/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/log.hpp"

namespace platform::render {
namespace {
constexpr const char* kTag = "render";

// Sends one text both to the log and to the caller's `error`, so the two cannot differ.
std::string Fail(const std::string& message, std::string& error) {
  log::Always(log::Level::Error, kTag, message);
  error = message;
  return message;
}

// A variable set to the empty string counts as unset.
bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

InputEvent Plain(InputEventType type) {
  InputEvent e;
  e.type = type;
  return e;
}

// Lower-cases SDL's own key name, so "Left Shift" becomes "left shift". A key without a name under
// the current layout falls back to the name of its physical position. The lambda takes unsigned
// char because tolower is undefined for negative values, which the bytes of a non-ASCII name could
// be.
std::string KeyName(const SDL_Keysym& key) {
  if (key.sym == SDLK_AC_BACK) return "escape";
  std::string name = SDL_GetKeyName(key.sym);
  if (name.empty()) name = SDL_GetScancodeName(key.scancode);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
  // Fingers are mapped to the pointer here; SDL must not also fake mouse clicks from them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Only drivers that show something: SDL's fallback "offscreen" driver would "succeed" without a
  // display. SDL_VIDEODRIVER set by the user still picks any driver.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  // The list is tried in order: with just DISPLAY set it reads "x11,KMSDRM", with neither variable
  // set "KMSDRM" alone. The hint has to be in place before the video subsystem starts.
  if (!chosen || !*chosen) {
    std::string drivers;
    if (EnvSet("DISPLAY")) drivers += "x11,";
    if (EnvSet("WAYLAND_DISPLAY")) drivers += "wayland,";
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // An X server drops new connections for a moment while it resets after its last client left
  // (Xvfb between two test programs does that), so a display that is set gets a few more tries.
  bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // Up to ten more tries, 50 ms apart, so a display that stays away costs about half a second.
  // With neither variable set the loop is skipped and failure is immediate.
  for (int attempt = 0; !initialised && attempt < 10 && (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")); ++attempt) {
    SDL_Delay(50);
    initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!initialised) {
    Fail(std::string("no display available (") + SDL_GetError() + "): run with --headless", error);
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // The constructor is private, which std::make_unique could not reach. From here on an early
  // return runs the destructor on whatever has been filled in so far.
  std::unique_ptr<Window> window(new Window());
  // A width or height of zero or less is raised to 1.
  window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(settings.width, 1), std::max(settings.height, 1), flags);
  if (!window->window_) {
    Fail(std::string("cannot open a window (") + SDL_GetError() + "): run with --headless", error);
    // The destructor leaves the subsystem alone when window_ is null, so this path has to balance
    // SDL_InitSubSystem itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    Fail(std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() + "): run with --headless",
         error);
    return nullptr;  // the destructor closes the window
  }
  // epoxy can report a version because SDL_GL_CreateContext has also made the new context current.
  // It encodes major * 10 + minor: 33 is 3.3, and a driver at 21 is reported as "2.1".
  if (epoxy_gl_version() < 33) {
    Fail("the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10) + ", 3.3 is needed: run with --headless",
         error);
    return nullptr;
  }
  window->fullscreen_ = settings.fullscreen;
  // Needs the current context from above. A refusal is not fatal: the window is still returned and
  // vsync() stays false.
  window->SetVsync(settings.vsync);
  return window;
}

// Reverse order of creation: the context goes before the window it draws to, and the subsystem
// last.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

// Gives a finger the index of its slot in fingers_. Say fingers 7 and 9 go down and get 0 and 1;
// when 7 lifts, slot 0 becomes -1 and 9 keeps number 1; the next finger down takes slot 0 again.
// Slots are reused, not erased, because erasing would renumber the fingers still on the screen. A
// finger that has no slot and is not going down yields -1.
int Window::PointerForFinger(long long finger, bool down) {
  auto it = std::find(fingers_.begin(), fingers_.end(), finger);
  if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
  if (!down) return -1;
  auto free = std::find(fingers_.begin(), fingers_.end(), -1LL);
  if (free != fingers_.end()) {
    *free = finger;
    return static_cast<int>(free - fingers_.begin());
  }
  fingers_.push_back(finger);
  return static_cast<int>(fingers_.size() - 1);
}

std::vector<InputEvent> Window::PollEvents() {
  std::vector<InputEvent> events;
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  // Mouse coordinates come in window units; the UI works in drawable pixels (they differ on high-DPI screens).
  const float toPixelsX = static_cast<float>(drawableWidth()) / static_cast<float>(std::max(windowW, 1));
  // A window 1280 units wide with a 2560 pixel drawable gives a factor of 2. The max keeps a
  // window size of zero from dividing by zero.
  const float toPixelsY = static_cast<float>(drawableHeight()) / static_cast<float>(std::max(windowH, 1));
  auto pointer = [&](InputEventType type, float x, float y, int id) {
    InputEvent e;
    e.type = type;
    e.position = {x, y};
    e.pointer = id;
    events.push_back(e);
  };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT: events.push_back(Plain(InputEventType::Quit)); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Mouse events that SDL made from touches are dropped, as the finger cases below already
        // report them. Other buttons than the left one produce no event.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        pointer(ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp,
                ev.button.x * toPixelsX, ev.button.y * toPixelsY, 0);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        pointer(InputEventType::PointerMove, ev.motion.x * toPixelsX, ev.motion.y * toPixelsY, 0);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int id = PointerForFinger(static_cast<long long>(ev.tfinger.fingerId), ev.type == SDL_FINGERDOWN);
        // A move or lift of a finger whose press was not seen here has no pointer number and is
        // dropped.
        if (id < 0) break;
        InputEventType type = ev.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                              : ev.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                        : InputEventType::PointerMove;
        // SDL gives finger positions as fractions of the window, so they are scaled by the
        // drawable size and not by toPixelsX and toPixelsY.
        pointer(type, ev.tfinger.x * static_cast<float>(drawableWidth()),
                ev.tfinger.y * static_cast<float>(drawableHeight()), id);
        // The slot is freed after the PointerUp has been queued, so that event still carries the
        // finger's number.
        if (ev.type == SDL_FINGERUP) fingers_[static_cast<std::size_t>(id)] = -1;
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        InputEvent e;
        e.type = ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = KeyName(ev.key.keysym);
        e.repeat = ev.key.repeat != 0;
        events.push_back(std::move(e));
        break;
      }
      case SDL_WINDOWEVENT:
        // SIZE_CHANGED also arrives when the program itself changes the size, which SDL's RESIZED
        // event does not cover.
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          InputEvent e;
          e.type = InputEventType::Resize;
          e.width = drawableWidth();
          e.height = drawableHeight();
          events.push_back(e);
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          events.push_back(Plain(InputEventType::FocusLost));
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          events.push_back(Plain(InputEventType::FocusGained));
        }
        break;
      default: break;
    }
  }
  return events;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// On failure fullscreen_ keeps its old value, so fullscreen() goes on describing the real window.
void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Always(log::Level::Warning, kTag, std::string("cannot switch full screen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
}

bool Window::SetVsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
    static bool reported = false;  // a driver that cannot do it says so once, not per window
    if (!reported) log::Write(log::Level::Warning, kTag, std::string("cannot change vsync: ") + SDL_GetError());
    reported = true;
    return false;
  }
  // Reached after SDL accepted the interval; a refusal leaves the earlier value in place.
  vsync_ = on;
  return true;
}

bool Window::focused() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// Asked of SDL on each call instead of being cached, so the value is right even before a Resize
// event has been polled.
int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// glGetString returns null when it fails, for instance without a current context; that part then
// reads "?".
std::string Window::glDescription() const {
  auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

}  // namespace platform::render

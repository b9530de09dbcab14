#pragma once
// One window and render device shared by every test of this program that draws (opening a GL
// context per test is slow under llvmpipe). Tests that need it skip when there is no display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/render_device.hpp"
#include "platform/render/window.hpp"

namespace render_test {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

inline bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

struct GlContext {
  std::unique_ptr<platform::render::Window> window;
  std::unique_ptr<platform::render::RenderDevice> device;
  bool opened = false;
};

inline GlContext& SharedGl() {
  static GlContext gl;
  return gl;
}

/// Opens the shared window on first use; nullptr when there is no display or it cannot start.
inline GlContext* Gl() {
  GlContext& gl = SharedGl();
  if (!gl.opened && HasDisplay()) {
    gl.opened = true;
    platform::render::WindowSettings settings;
    settings.title = "render test";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.vsync = false;
    settings.resizable = false;
    std::string error;
    gl.window = platform::render::Window::Create(settings, error);
    if (gl.window) gl.device = platform::render::RenderDevice::Create();
  }
  return gl.device ? &gl : nullptr;
}

/// Closes the shared window after the last test, while the process is still whole.
class GlEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    SharedGl().device.reset();
    SharedGl().window.reset();
  }
};
[[maybe_unused]] inline ::testing::Environment* const kGlEnvironment =
    ::testing::AddGlobalTestEnvironment(new GlEnvironment);

}  // namespace render_test

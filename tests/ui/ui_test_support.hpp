#pragma once
// A fresh engine with an empty scene per test, a screen of 1280 × 720, helpers that build widgets
// and feed the pointer as the host does (through Input, one frame per step).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "tests/support/log_capture.hpp"

namespace ui_test {

using namespace platform;

/// Collects error lines written while it lives.
using testsupport::LogCapture;

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Canvas::SetScreenSize(1280, 720);
    Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/ui");
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
  }
  void TearDown() override {
    engine.reset();
    Resources::Clear();
    Input::Reset();
    Canvas::SetScreenSize(1280, 720);
  }

  void Frames(int n = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->Tick(dt);
  }
  /// Press and release within one frame, as the automation's `click` does.
  void Click(Vector2 p) {
    Input::SetPointer(true, p);
    Input::SetPointer(false, p);
    Frames();
  }
  void Down(Vector2 p) {
    Input::SetPointer(true, p);
    Frames();
  }
  void MoveTo(Vector2 p) {
    Input::SetPointerPosition(p);
    Frames();
  }
  void Up(Vector2 p) {
    Input::SetPointer(false, p);
    Frames();
  }

  /// A root canvas at constant pixel size 1 (canvas units = pixels, origin at the screen centre).
  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* o = Objects::Create(name);
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }
  /// A child with a RectTransform of `size` centred `at` (anchored to the parent's centre).
  RectTransform* MakeRect(GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
    GameObject* o = Objects::Create(name);
    o->transform().SetParent(&parent.transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(at);
    return rt;
  }
  Image* MakeImage(GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
    return MakeRect(parent, name, at, size)->gameObject().AddComponent<Image>();
  }
  Button* MakeButton(GameObject& parent, const std::string& name, Vector2 at, Vector2 size, int* clicks) {
    Image* image = MakeImage(parent, name, at, size);
    auto* b = image->gameObject().AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  /// Canvas units of a pixel-size-1 canvas → screen pixels.
  static Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2(640, 360); }

  std::unique_ptr<Engine> engine;
};

}  // namespace ui_test

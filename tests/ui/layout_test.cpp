// Rect layout: anchors, pivots and sizes under a scaled canvas, the Transform's scale and rotation on
// top, and positions written by others (tweens, Instantiate) taken over.

#include <cmath>

#include "ui_test_support.hpp"

using namespace platform;
using ui_test::UiFixture;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotsAndSizesUnderAScaledCanvas) {
  Canvas::SetScreenSize(1600, 900);
  Canvas* canvas = MakeCanvas();
  canvas->uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {800, 600};
  canvas->matchWidthOrHeight = 0;  // follow the width: 2 pixels per unit, 800 × 450 units
  GameObject& root = canvas->gameObject();

  // Bottom-left corner anchor and pivot.
  RectTransform* corner = MakeRect(root, "Corner", {}, {});
  corner->setAnchorMin({0, 0});
  corner->setAnchorMax({0, 0});
  corner->setPivot({0, 0});
  corner->setAnchoredPosition({10, 20});
  corner->setSizeDelta({100, 50});
  ExpectRect(corner->screenRect(), {20, 40, 200, 100});
  ExpectRect(corner->rect(), {0, 0, 100, 50});

  // Stretched over the canvas with a 10-unit inset.
  RectTransform* panel = MakeRect(root, "Panel", {}, {});
  panel->setAnchorMin({0, 0});
  panel->setAnchorMax({1, 1});
  panel->setSizeDelta({-20, -20});
  panel->setAnchoredPosition({0, 0});
  ExpectRect(panel->screenRect(), {20, 20, 1560, 860});

  // Top-right of the panel, 5 units in.
  RectTransform* badge = MakeRect(panel->gameObject(), "Badge", {}, {40, 30});
  badge->setAnchorMin({1, 1});
  badge->setAnchorMax({1, 1});
  badge->setPivot({1, 1});
  badge->setAnchoredPosition({-5, -5});
  ExpectRect(badge->screenRect(), {1490, 810, 80, 60});
  // World positions of UI objects are screen pixels: the pivot.
  EXPECT_NEAR(badge->transform().position().x, 1570, 1e-3f);
  EXPECT_NEAR(badge->transform().position().y, 870, 1e-3f);

  // A pop-in's scale shrinks the rectangle about the pivot.
  badge->transform().setLocalScale({0.5f, 0.5f, 1});
  ExpectRect(badge->screenRect(), {1530, 840, 40, 30});
  EXPECT_TRUE(badge->ContainsScreenPoint({1560, 860}));
  EXPECT_FALSE(badge->ContainsScreenPoint({1500, 820}));  // inside the unscaled rectangle only

  // A quarter turn about z swings it about the pivot.
  badge->transform().setLocalScale({1, 1, 1});
  badge->transform().setLocalEulerAngles({0, 0, 90});
  Vector3 xAxis = Quaternion::Euler(0, 0, 90) * Vector3::right();
  Rect turned = badge->screenRect();
  EXPECT_NEAR(turned.width, 60, 1e-2f);
  EXPECT_NEAR(turned.height, 80, 1e-2f);
  // The rectangle lies left of and below the pivot; turning it toward +y moves it right of the pivot.
  EXPECT_NEAR(xAxis.y > 0 ? turned.xMin() : turned.xMax(), 1570, 1e-2f);
}

TEST_F(LayoutTest, CanvasScaleModes) {
  struct Case {
    Vector2 screen;
    Canvas::ScaleMode mode;
    Canvas::ScreenMatchMode match;
    float matchWidthOrHeight;
    float expected;
  };
  using M = Canvas::ScaleMode;
  using S = Canvas::ScreenMatchMode;
  const Case cases[] = {
      // screen        mode                  match                  blend  pixels per unit
      {{1280, 720}, M::ConstantPixelSize, S::MatchWidthOrHeight, 0.0f, 1.5f},  // scaleFactor 1.5
      {{1600, 900}, M::ScaleWithScreenSize, S::MatchWidthOrHeight, 0.0f, 2.0f},
      {{1600, 900}, M::ScaleWithScreenSize, S::MatchWidthOrHeight, 1.0f, 1.5f},
      {{1600, 900}, M::ScaleWithScreenSize, S::MatchWidthOrHeight, 0.5f, std::sqrt(3.0f)},
      {{1600, 900}, M::ScaleWithScreenSize, S::Expand, 0.0f, 1.5f},
      {{1600, 900}, M::ScaleWithScreenSize, S::Shrink, 0.0f, 2.0f},
  };
  Canvas* canvas = MakeCanvas();
  canvas->scaleFactor = 1.5f;
  canvas->referenceResolution = {800, 600};
  for (const Case& c : cases) {
    Canvas::SetScreenSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    canvas->uiScaleMode = c.mode;
    canvas->screenMatchMode = c.match;
    canvas->matchWidthOrHeight = c.matchWidthOrHeight;
    EXPECT_NEAR(canvas->currentScale(), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
    // The canvas always covers the whole screen.
    ExpectRect(canvas->toScreen().Bounds(canvas->rect()), {0, 0, c.screen.x, c.screen.y}, 1e-2f);
  }
}

TEST_F(LayoutTest, TweenedLocalPositionIsTakenOverAndFollowsTheAnchorsOnResize) {
  Canvas* canvas = MakeCanvas();
  RectTransform* label = MakeRect(canvas->gameObject(), "Label", {}, {100, 40});
  label->setAnchorMin({1, 1});
  label->setAnchorMax({1, 1});
  label->setAnchoredPosition({-100, -50});
  EXPECT_EQ(label->transform().localPosition(), Vector3(540, 310, 0));

  // A tween moves the Transform directly.
  label->transform().setLocalPosition({500, 300, 0});
  EXPECT_EQ(label->anchoredPosition(), Vector2(-140, -60));

  // The screen grows: the label stays 140 × 60 units from the top-right corner.
  Canvas::SetScreenSize(1920, 1080);
  Frames();
  EXPECT_EQ(label->transform().localPosition(), Vector3(820, 480, 0));
  EXPECT_EQ(*ui::ScreenCenter(label->gameObject()), Vector2(960 + 820, 540 + 480));
}

TEST_F(LayoutTest, InstantiatedCopyKeepsThePositionItWasPlacedAt) {
  Canvas* canvas = MakeCanvas();
  RectTransform* original = MakeRect(canvas->gameObject(), "Points", {0, 0}, {80, 30});
  GameObject* copy = Objects::Instantiate(original->gameObject(), Vector3(740, 460, 0), Quaternion::identity(),
                                          &canvas->transform());
  ASSERT_NE(copy, nullptr);
  auto* rt = copy->GetComponent<RectTransform>();
  EXPECT_EQ(*ui::ScreenCenter(*copy), Vector2(740, 460));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(100, 100));
  // A copy placed without a position takes the original's layout.
  GameObject* plain = Objects::Instantiate(original->gameObject(), &canvas->transform());
  EXPECT_EQ(*ui::ScreenCenter(*plain), Vector2(640, 360));
}

TEST_F(LayoutTest, ObjectsWithoutRectTransformStandInTheirParentsRectangle) {
  Canvas* canvas = MakeCanvas();
  RectTransform* frame = MakeRect(canvas->gameObject(), "Frame", {100, 0}, {300, 200});
  GameObject* group = Objects::Create("Group");  // a plain grouping object, no RectTransform
  group->transform().SetParent(&frame->transform(), false);
  RectTransform* corner = MakeRect(*group, "Corner", {}, {20, 20});
  corner->setAnchorMin({0, 0});
  corner->setAnchorMax({0, 0});
  corner->setPivot({0, 0});
  corner->setAnchoredPosition({0, 0});
  // Frame spans x 590..890, y 260..460 on the screen; Corner sits at its bottom-left corner.
  ExpectRect(corner->screenRect(), {590, 260, 20, 20});
  // Moving the group moves what it holds.
  group->transform().setLocalPosition({10, 5, 0});
  ExpectRect(corner->screenRect(), {600, 265, 20, 20});
  // Outside any canvas nothing resolves.
  GameObject* loose = Objects::Create("Loose");
  EXPECT_FALSE(ui::ScreenRect(*loose).has_value());
}

TEST_F(LayoutTest, OffsetsAndSizeWithCurrentAnchors) {
  Canvas* canvas = MakeCanvas();
  RectTransform* bar = MakeRect(canvas->gameObject(), "Bar", {}, {});
  bar->setAnchorMin({0, 0});
  bar->setAnchorMax({1, 0});
  bar->setPivot({0.5f, 0});
  bar->setSizeDelta({0, 50});
  bar->setAnchoredPosition({0, 0});
  bar->setOffsetMin({20, 10});    // 20 in from the left, 10 up
  bar->setOffsetMax({-40, 60});   // 40 in from the right, top 60 above the bottom anchor
  ExpectRect(bar->screenRect(), {20, 10, 1220, 50});
  bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 600);
  EXPECT_NEAR(bar->rect().width, 600, 1e-3f);
  EXPECT_NEAR(bar->sizeDelta().x, 600 - 1280, 1e-3f);
}

}  // namespace

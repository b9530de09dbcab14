// The canvases' widgets as the render system paints them, read back from the shared window.

#include <gtest/gtest.h>

#include "gl_context.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

using namespace platform;
using render_test::kHeight;
using render_test::kWidth;

namespace {

// Each test builds a small canvas of widgets in a fresh engine, lets one tick paint it through the
// shared device and compares the pixels read back with the expected colours. SetUp gives the
// render system and the canvas the same screen size. Widget and Picture place objects under
// canvas_, and Frame ticks and returns the picture. Widgets measure y from the bottom while the
// picture's rows run from the top, so the tests read through At.
class CanvasPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!render_test::HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    gl_ = render_test::Gl();
    ASSERT_NE(gl_, nullptr);
    engine_ = std::make_unique<Engine>();
    engine_->NewEmptyScene("Pages");
    engine_->System<RenderSystem>().AttachDevice(gl_->device.get());
    engine_->System<RenderSystem>().SetScreenSize(kWidth, kHeight);
    Canvas::SetScreenSize(kWidth, kHeight);
    canvas_ = Objects::Create("Canvas");
    canvas_->AddComponent<Canvas>();
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when engine_ is still null. The device is detached
    // first because it belongs to the shared context and goes on serving later tests once this
    // engine is gone.
    if (engine_) engine_->System<RenderSystem>().AttachDevice(nullptr);
    engine_.reset();
  }

  /// A widget object under `parent` whose lower-left corner sits at (x, y) screen pixels (y up).
  GameObject* Widget(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
    GameObject* o = Objects::Create(name);
    o->transform().SetParent(&(parent ? parent : canvas_)->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors and the pivot at the lower-left corner, the size delta is the size itself
    // and the position is an offset from the parent's corner. Under a nested parent it counts from
    // there: (-30, -30) in a window at (260, 100) lands at (230, 70).
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setSizeDelta({w, h});
    rt->setAnchoredPosition({x, y});
    return o;
  }
  Image* Picture(const std::string& name, float x, float y, float w, float h, Color color,
                 GameObject* parent = nullptr) {
    auto* image = Widget(name, x, y, w, h, parent)->AddComponent<Image>();
    image->color = color;
    return image;
  }
  render::Image Frame() {
    engine_->Tick(1.0f / 60.0f);
    // Reading comes before the swap, since the back buffer's content is undefined once it has been
    // presented.
    render::Image image = gl_->device->ReadPixels();
    gl_->window->SwapBuffers();
    return image;
  }
  /// Pixel at screen (x, y) with y counted up from the bottom, as the UI counts it.
  static render::Rgba8 At(const render::Image& image, int x, int y) { return image.At(x, kHeight - 1 - y); }
  static bool Near(render::Rgba8 got, render::Rgba8 want, int tolerance = 8) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
  }

  render_test::GlContext* gl_ = nullptr;
  std::unique_ptr<Engine> engine_;
  GameObject* canvas_ = nullptr;
};

TEST_F(CanvasPaintTest, ImagesFillsMasksAndSlicedSprites) {
  Picture("Panel", 10, 10, 100, 50, {1, 0, 0, 1});
  Image* gauge = Picture("Gauge", 150, 10, 100, 50, {0, 1, 0, 1});
  // Half of 100 pixels leaves x 150 to 200 painted, so the samples at 170 and 230 fall on either
  // side of the edge.
  gauge->setFillAmount(0.5f);
  // A 40 × 40 window onto a bigger blue picture.
  GameObject* window = Widget("Window", 260, 100, 40, 40);
  window->AddComponent<RectMask2D>();
  // Covers x 230 to 330 and y 70 to 170 on screen. The samples at (250, 120) and (280, 150) lie
  // inside this picture but outside the window, so only the mask can make them black.
  Picture("Behind", -30, -30, 100, 100, {0, 0, 1, 1}, window);
  // An 8 × 8 sprite with a 2-pixel yellow frame around a cyan middle, sliced onto 100 × 60.
  auto texture = std::make_shared<Texture2D>(8, 8, Color(1, 1, 0, 1));
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) texture->SetPixel(x, y, {0, 1, 1, 1});
  Image* framed = Picture("Framed", 10, 100, 100, 60, Color::white());
  // The borders of 2 match the yellow frame in the texture. Stretching all 8 pixels evenly would
  // make the frame 25 pixels wide at the sides and 15 high at the bottom, and the samples at (30,
  // 130) and (60, 110) would be yellow.
  framed->SetSprite(Sprite::Create(texture, {}, {0.5f, 0.5f}, {2, 2, 2, 2}));

  render::Image shot = Frame();
  EXPECT_TRUE(Near(At(shot, 60, 35), {255, 0, 0}));
  EXPECT_TRUE(Near(At(shot, 5, 35), {0, 0, 0}));
  EXPECT_TRUE(Near(At(shot, 170, 35), {0, 255, 0})) << "the filled half";
  EXPECT_TRUE(Near(At(shot, 230, 35), {0, 0, 0})) << "the empty half";
  EXPECT_TRUE(Near(At(shot, 280, 120), {0, 0, 255})) << "inside the mask";
  EXPECT_TRUE(Near(At(shot, 250, 120), {0, 0, 0})) << "clipped away";
  EXPECT_TRUE(Near(At(shot, 280, 150), {0, 0, 0})) << "clipped away";
  EXPECT_TRUE(Near(At(shot, 60, 130), {0, 255, 255})) << "the stretched middle";
  EXPECT_TRUE(Near(At(shot, 11, 101), {255, 255, 0})) << "a corner kept at its size";
  EXPECT_TRUE(Near(At(shot, 60, 101), {255, 255, 0})) << "the bottom edge";
  // The frame stays 2 pixels thick: a few pixels further in (past the filtered seam) it is the middle.
  EXPECT_TRUE(Near(At(shot, 60, 110), {0, 255, 255}));
  EXPECT_TRUE(Near(At(shot, 30, 130), {0, 255, 255}));
  render::WritePng(shot, ::testing::TempDir() + "render_test_canvas.png");
  // Untextured images and sliced sprites each make one batch here: plain ones share the glyph atlas.
  EXPECT_LE(engine_->System<RenderSystem>().lastFrameStats().drawCalls, 4);
}

TEST_F(CanvasPaintTest, TextsAlignInTheirRectangleAndFadeWithTheirGroup) {
  auto* label = Widget("Label", 0, 180, kWidth, 60)->AddComponent<Text>();
  label->text = "GARAGE";
  label->fontSize = 36;
  label->fontStyle = FontStyle::Bold;
  label->color = Color::white();
  label->alignment = TextAnchor::MiddleRight;

  // Counts the pixels in the half-open box whose channels are each at least 215, so the dim edges
  // of the glyphs drop out.
  auto bright = [](const render::Image& image, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Near(At(image, x, y), {255, 255, 255}, 40);
    return n;
  };
  render::Image right = Frame();
  EXPECT_GT(bright(right, kWidth / 2, kWidth, 180, 240), 300);
  EXPECT_EQ(bright(right, 0, 100, 0, kHeight), 0);
  EXPECT_EQ(bright(right, 0, kWidth, 0, 180), 0);

  label->alignment = TextAnchor::MiddleLeft;
  render::Image left = Frame();
  EXPECT_GT(bright(left, 0, kWidth / 2, 180, 240), 300);
  EXPECT_EQ(bright(left, kWidth - 100, kWidth, 0, kHeight), 0);

  // A half-transparent group turns white on black into mid grey.
  auto* group = canvas_->AddComponent<CanvasGroup>();
  // The group sits on the canvas, so the label fades only if alpha is passed down to children. 255
  // × 0.5 is about 128, well under the 215 that bright asks for.
  group->alpha = 0.5f;
  render::Image faded = Frame();
  EXPECT_EQ(bright(faded, 0, kWidth, 0, kHeight), 0);
  int grey = 0;
  for (int y = 180; y < 240; ++y)
    for (int x = 0; x < kWidth / 2; ++x) grey += Near(At(faded, x, y), {128, 128, 128}, 10);
  EXPECT_GT(grey, 100);
}

TEST_F(CanvasPaintTest, BestFitShrinksALongTextAndTruncationDropsLinesThatDoNotFit) {
  auto* fitted = Widget("Fitted", 0, 0, 100, 30)->AddComponent<Text>();
  fitted->text = "A VERY LONG TITLE";
  // Without wrapping the title stays on one line, which leaves only the font size, from 6 to 40,
  // to make it fit.
  fitted->horizontalOverflow = HorizontalWrapMode::Overflow;
  fitted->bestFit = true;
  fitted->minSize = 6;
  fitted->maxSize = 40;
  fitted->color = Color::white();
  auto* lines = Widget("Lines", 160, 150, 160, 30)->AddComponent<Text>();
  lines->text = "FIRST\nSECOND\nTHIRD";
  lines->fontSize = 20;
  lines->color = Color::white();

  render::Image shot = Frame();
  // Returns the leftmost and rightmost column with a near-white pixel, or -1 for both if the box
  // has none. Columns are scanned in ascending order, so first is set once and last ends on the
  // highest hit.
  auto whiteColumns = [&](int x0, int x1, int y0, int y1) {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y)
        if (Near(At(shot, x, y), {255, 255, 255}, 60)) {
          if (first < 0) first = x;
          last = x;
        }
    return std::pair{first, last};
  };
  auto [from, to] = whiteColumns(0, 160, 0, kHeight);
  EXPECT_GE(from, 0);
  EXPECT_LT(to, 100) << "the fitted title stays inside its 100-pixel box";
  EXPECT_GT(to - from, 70) << "and is not shrunk more than needed";
  // Only "FIRST" fits in 30 pixels: nothing is drawn below the box.
  EXPECT_EQ(whiteColumns(160, kWidth, 0, 150).first, -1);
  // Backs up the check above, which a text that was not drawn at all would pass as well.
  EXPECT_GE(whiteColumns(160, kWidth, 150, 180).first, 0);
}

// A box lower than one line of its text (a figure in a tight label) still shows that line, shrunk to fit
// the box, whether the line fits across or wraps, and whatever the alignment.
TEST_F(CanvasPaintTest, ASingleLineInABoxLowerThanTheLineIsShrunkNotDropped) {
  struct Case {
    const char* text;
    int fontSize;
    float height;
    HorizontalWrapMode wrap;
    TextAnchor alignment;
  };
  const Case cases[] = {
      {"250", 44, 40, HorizontalWrapMode::Overflow, TextAnchor::MiddleCenter},
      {"1200", 30, 20, HorizontalWrapMode::Wrap, TextAnchor::UpperLeft},
      {"FLIP 90 AND MORE", 40, 30, HorizontalWrapMode::Wrap, TextAnchor::LowerRight},
  };
  const float x = 10, width = 300, spacing = 80;
  float y = 10;
  for (const Case& c : cases) {
    auto* text = Widget(c.text, x, y, width, c.height)->AddComponent<Text>();
    text->text = c.text;
    text->fontSize = c.fontSize;
    text->horizontalOverflow = c.wrap;
    text->alignment = c.alignment;
    text->color = Color::white();
    y += spacing;
  }
  render::Image shot = Frame();
  y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int inside = 0, outside = 0;
    for (int py = std::max(0, static_cast<int>(y) - 20); py < static_cast<int>(y + c.height) + 20; ++py)
      for (int px = 0; px < kWidth; ++px) {
        if (!Near(At(shot, px, py), {255, 255, 255}, 60)) continue;
        const bool in = px >= x && px < x + width && py >= y - 1 && py <= y + c.height + 1;
        (in ? inside : outside) += 1;
      }
    EXPECT_GT(inside, 30) << "the line is drawn";
    EXPECT_EQ(outside, 0) << "and stays within its box";
    y += spacing;
  }
}

}  // namespace

// Widget values and their limits: slider value, image fill, scroll position, toggle state.

#include "ui_test_support.hpp"

using namespace platform;
using ui_test::UiFixture;

namespace {

// Drives slider, image, scroll view and toggle widgets through setters or simulated pointer input,
// then checks the values they keep and the layout that follows from them. Each test gets a new
// root canvas, created after the base fixture has built the engine and its empty scene, because
// widgets are objects in that scene. Tests that use setters read the result back at once; those
// that use the pointer go through the fixture's helpers, which tick the engine so that the input
// is handled before the checks.
class WidgetsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
  }
  Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, SliderKeepsItsValueInRange) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float expected;
    float normalized;
  };
  const Case cases[] = {
      // min  max   whole  set     value   share
      {0, 1, false, 0.25f, 0.25f, 0.25f},
      {0, 1, false, 1.5f, 1.0f, 1.0f},
      {0, 1, false, -3, 0.0f, 0.0f},
      {10, 20, false, 0, 10, 0.0f},
      {0, 10, true, 3.4f, 3, 0.3f},
      {0, 10, true, 3.6f, 4, 0.4f},
      {0, 10, true, 2.5f, 2, 0.2f},  // halves round to even
      {5, 5, false, 7, 5, 0.0f},     // an empty range
  };
  RectTransform* rt = MakeRect(canvas->gameObject(), "Slider", {}, {200, 20});
  auto* slider = rt->gameObject().AddComponent<Slider>();
  RectTransform* handle = MakeRect(rt->gameObject(), "Handle", {}, {20, 20});
  slider->handleRect = handle;
  for (const Case& c : cases) {
    // One slider serves all the cases, so rounding is switched off before the limits change and
    // the previous case cannot affect them. Limits are set one at a time: going from 0..1 to
    // 10..20, the minimum is 10 while the maximum is still 1, and the slider has to cope with
    // that.
    slider->setWholeNumbers(false);
    slider->setMinValue(c.min);
    slider->setMaxValue(c.max);
    slider->setWholeNumbers(c.whole);
    slider->setValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized) << c.min << ".." << c.max << " set " << c.set;
    // The handle is placed by its anchor, so a value of 3 in 0..10 puts the anchor at 0.3 of the
    // parent's width.
    EXPECT_FLOAT_EQ(handle->anchorMin().x, c.normalized);
  }

  // Narrowing the range moves the value in and tells the listeners.
  slider->setWholeNumbers(false);
  slider->setMinValue(0);
  slider->setMaxValue(100);
  slider->setValue(80);
  std::vector<float> seen;
  // The listener is added after the value reaches 80, so only the calls made from here on are
  // recorded. Cutting the maximum to 50 pulls 80 down to 50 and makes the single expected call.
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider->setMaxValue(50);
  slider->setValue(50);  // no change, no call
  slider->SetValueWithoutNotify(10);
  EXPECT_EQ(seen, (std::vector<float>{50}));
  EXPECT_EQ(slider->value(), 10);
}

TEST_F(WidgetsTest, ImageFillStaysInUnitRange) {
  Image* gauge = MakeImage(canvas->gameObject(), "Booster", {}, {100, 20});
  const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}};
  for (auto [set, expected] : cases) {
    gauge->setFillAmount(set);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), expected) << set;
  }
  // Automation reads it as `.fill`.
  const PropertyInfo* fill = TypeRegistry::For<Image>().FindProperty("fill");
  ASSERT_NE(fill, nullptr);
  // The last case left the fill at 1, which is the value the property must report.
  EXPECT_EQ(fill->inspect(gauge).value, Json(1.0f));
}

TEST_F(WidgetsTest, PreserveAspectFitsThePictureInside) {
  Image* icon = MakeImage(canvas->gameObject(), "Icon", {}, {200, 100});
  icon->SetSprite(Sprite::Create(std::make_shared<Texture2D>(50, 50, Color::white())));
  // The rect is centred on its pivot, so it runs from (-100, -50) with size 200 × 100. The square
  // picture scales to 100 × 100, leaving 100 units spare in width. The pivot shares them out: 0.5
  // gives x = -100 + 50 = -50, and 0 keeps x at -100.
  Rect r = icon->rectTransform()->rect();
  EXPECT_EQ(icon->DrawnRect(r, {0.5f, 0.5f}), r);
  icon->preserveAspect = true;
  EXPECT_EQ(icon->DrawnRect(r, {0.5f, 0.5f}), Rect(-50, -50, 100, 100));
  EXPECT_EQ(icon->DrawnRect(r, {0, 0}), Rect(-100, -50, 100, 100));
}

TEST_F(WidgetsTest, ScrollRectClampsNormalizedPosition) {
  RectTransform* view = MakeRect(canvas->gameObject(), "MoreGames", {}, {300, 200});
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = MakeRect(view->gameObject(), "Content", {}, {900, 200});
  // With pivot and anchors at the left middle, the anchored x is the distance between the two left
  // edges, so the checks below can read the scroll offset directly.
  content->setPivot({0, 0.5f});
  content->setAnchorMin({0, 0.5f});
  content->setAnchorMax({0, 0.5f});
  content->setAnchoredPosition({0, 0});  // left edges together
  scroll->content = content;
  scroll->vertical = false;

  EXPECT_NEAR(scroll->normalizedPosition().x, 0, 1e-4f);
  EXPECT_EQ(scroll->normalizedPosition().y, 0);  // fits vertically
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-2, 0}, {1, 1}};
  for (auto [set, expected] : cases) {
    // Content of 900 in a view of 300 leaves 600 to scroll. A position of 0.5 gives x = -300,
    // while 1.5 is held at 1 and gives -600.
    scroll->setHorizontalNormalizedPosition(set);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), expected, 1e-4f) << set;
    // The content's left edge is 600 × the position left of the viewport's.
    EXPECT_NEAR(content->anchoredPosition().x, -600 * expected, 1e-3f) << set;
  }
}

TEST_F(WidgetsTest, ElasticScrollSpringsBackAfterOverscroll) {
  RectTransform* view = MakeRect(canvas->gameObject(), "List", {}, {300, 200});
  view->gameObject().AddComponent<Image>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = MakeRect(view->gameObject(), "Content", {}, {900, 200});
  content->setPivot({0, 0.5f});
  content->setAnchorMin({0, 0.5f});
  content->setAnchorMax({0, 0.5f});
  content->setAnchoredPosition({0, 0});
  scroll->content = content;
  scroll->vertical = false;
  Vector2 centre = *ui::ScreenCenter(view->gameObject());
  // The finger moves 20 and then 300 pixels, with a frame after each step, so the drag is seen as
  // movement over time and not as one jump.
  Down(centre);
  MoveTo(centre + Vector2(20, 0));
  MoveTo(centre + Vector2(320, 0));  // pull 300 past the left end
  float pulled = content->anchoredPosition().x;
  EXPECT_GT(pulled, 0);
  EXPECT_LT(pulled, 300);  // rubber band: less than the finger moved
  Up(centre + Vector2(320, 0));
  // Sixty frames of 1/60 s give the spring one second to bring the content back to within one unit
  // of the edge.
  Frames(60);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 1.0f);
}

TEST_F(WidgetsTest, ToggleFlipsOnClick) {
  Image* box = MakeImage(canvas->gameObject(), "Sound", {}, {60, 60});
  auto* toggle = box->gameObject().AddComponent<Toggle>();
  Image* check = MakeImage(box->gameObject(), "Check", {}, {40, 40});
  // The checkmark lies over the middle of the box, exactly where the click lands, so it must not
  // take the pointer from the toggle.
  check->raycastTarget = false;
  toggle->graphic = check;
  // The starting state is set silently and before the listener is added, so `seen` holds just the
  // two changes made by clicks.
  toggle->SetIsOnWithoutNotify(true);
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  Click(*ui::ScreenCenter(box->gameObject()));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(check->rendererColor().a, 0.0f);
  Click(*ui::ScreenCenter(box->gameObject()));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  // A checkmark that is off is left out of the draw list.
  toggle->setIsOn(false);
  for (auto& d : ui::DrawList()) EXPECT_NE(d.graphic, check);
}

}  // namespace

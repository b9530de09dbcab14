// The pointer event system: presses, releases and clicks reach the topmost widget as a player's
// finger would; pointer handlers on other components; drags in scroll views and sliders.

#include "ui_test_support.hpp"

using namespace platform;
using ui_test::UiFixture;

namespace {

std::vector<std::string> g_events;

/// An on-screen pedal: listens to down and up only.
class UiTestPedal : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool pressing = false;
  void OnPointerDown(PointerEventData&) override {
    pressing = true;
    g_events.push_back(name() + ".down");
  }
  void OnPointerUp(PointerEventData&) override {
    pressing = false;
    g_events.push_back(name() + ".up");
  }
  static void Reflect(TypeBuilder<UiTestPedal>&) {}
};
PLATFORM_REGISTER_TYPE(UiTestPedal);

class EventsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    g_events.clear();
    canvas = MakeCanvas();
    play = MakeButton(canvas->gameObject(), "Play", {-200, 0}, {200, 80}, &playClicks);
    shop = MakeButton(canvas->gameObject(), "Shop", {200, 0}, {200, 80}, &shopClicks);
  }
  Vector2 PlayCentre() { return *ui::ScreenCenter(play->gameObject()); }
  Vector2 ShopCentre() { return *ui::ScreenCenter(shop->gameObject()); }

  Canvas* canvas = nullptr;
  Button* play = nullptr;
  Button* shop = nullptr;
  int playClicks = 0, shopClicks = 0;
};

TEST_F(EventsTest, ClickNeedsDownAndUpOnTheSameButton) {
  Click(PlayCentre());
  EXPECT_EQ(playClicks, 1);

  // Down on Play, up on Shop: neither is clicked.
  Down(PlayCentre());
  EXPECT_TRUE(play->IsPressed());
  Up(ShopCentre());
  EXPECT_FALSE(play->IsPressed());
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(shopClicks, 0);

  // Sliding off and back on before letting go still clicks.
  Down(PlayCentre());
  MoveTo(PlayCentre() + Vector2(300, 200));
  MoveTo(PlayCentre());
  Up(PlayCentre());
  EXPECT_EQ(playClicks, 2);

  // Over nothing: nothing happens, and the 3D view gets the touch.
  Click({5, 5});
  EXPECT_EQ(playClicks + shopClicks, 2);
}

TEST_F(EventsTest, NonInteractableButtonDoesNothingAndStillTakesThePress) {
  play->interactable = false;
  Click(PlayCentre());
  EXPECT_EQ(playClicks, 0);
  play->Press();
  EXPECT_EQ(playClicks, 0);

  // A locked group: the same.
  play->interactable = true;
  auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
  group->interactable = false;
  Click(PlayCentre());
  EXPECT_EQ(playClicks, 0);
  EXPECT_EQ(play->currentState(), Selectable::State::Disabled);
  group->interactable = true;
  Click(PlayCentre());
  EXPECT_EQ(playClicks, 1);

  // A disabled button over a pedal still covers it: the pedal hears nothing.
  auto* pedal = MakeImage(canvas->gameObject(), "Pedal", {-200, 0}, {400, 400})->gameObject().AddComponent<UiTestPedal>();
  play->transform().SetAsLastSibling();
  play->interactable = false;
  Click(PlayCentre());
  EXPECT_TRUE(g_events.empty());
  EXPECT_FALSE(pedal->pressing);
}

TEST_F(EventsTest, PointerHandlersGetDownAndUpWhereverThePointerGoes) {
  auto* pedal = MakeImage(canvas->gameObject(), "Gas", {0, -250}, {150, 150})->gameObject().AddComponent<UiTestPedal>();
  Vector2 gas = *ui::ScreenCenter(pedal->gameObject());
  Down(gas);
  EXPECT_TRUE(pedal->pressing);
  EXPECT_TRUE(Input::GetMouseButton(0));  // the same press holds the pointer for the game
  MoveTo(ShopCentre());
  Up(ShopCentre());  // released over another widget: the pedal still hears its up
  EXPECT_FALSE(pedal->pressing);
  EXPECT_EQ(g_events, (std::vector<std::string>{"Gas.down", "Gas.up"}));
  EXPECT_EQ(shopClicks, 0);

  // A disabled handler is not called; the touch is still taken by its widget.
  pedal->setEnabled(false);
  Click(gas);
  EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(EventsTest, TouchOnALabelPressesItsButton) {
  RectTransform* label = MakeRect(play->gameObject(), "Label", {0, 0}, {180, 60});
  label->gameObject().AddComponent<Text>()->text = "PLAY";
  EXPECT_EQ(EventSystem::RaycastAt(PlayCentre()), &label->gameObject());
  EXPECT_EQ(EventSystem::PressTargetAt(PlayCentre()), &play->gameObject());
  EXPECT_TRUE(EventSystem::Reaches(play->gameObject(), PlayCentre()));
  Click(PlayCentre());
  EXPECT_EQ(playClicks, 1);
}

TEST_F(EventsTest, PressedLookFollowsThePointerAndFades) {
  play->colors.fadeDuration = 0.1f;
  Image* image = play->GetComponent<Image>();
  Frames();
  EXPECT_EQ(image->rendererColor(), play->colors.normalColor);
  Down(PlayCentre());
  Frames(10);  // 1/6 s: the fade to the pressed colour is over
  EXPECT_EQ(image->rendererColor(), play->colors.pressedColor);
  Up(PlayCentre());
  Frames(10);
  EXPECT_EQ(image->rendererColor(), play->colors.normalColor);
  play->interactable = false;
  Frames(10);
  EXPECT_EQ(image->rendererColor(), play->colors.disabledColor);
}

TEST_F(EventsTest, ListenersMayDestroyTheirButtonOrCoverIt) {
  const Vector2 at = PlayCentre();
  play->onClick.AddListener([this] { Objects::Destroy(&play->gameObject()); });
  Click(at);
  EXPECT_EQ(playClicks, 1);
  Frames();
  EXPECT_EQ(EventSystem::RaycastAt(at), nullptr);
  Click(at);
  EXPECT_EQ(playClicks, 1);
}

TEST_F(EventsTest, PointerOverUi) {
  EventSystem* events = EventSystem::current();
  ASSERT_NE(events, nullptr);
  Input::SetPointerPosition(PlayCentre());
  EXPECT_TRUE(events->IsPointerOverGameObject());
  Input::SetPointerPosition({5, 5});
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventsTest, DraggingAScrollViewCancelsTheClickOfTheButtonUnderTheFinger) {
  RectTransform* view = MakeRect(canvas->gameObject(), "List", {0, 0}, {300, 300});
  view->gameObject().AddComponent<Image>();
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = MakeRect(view->gameObject(), "Content", {}, {300, 900});
  content->setAnchorMin({0, 1});
  content->setAnchorMax({1, 1});
  content->setPivot({0.5f, 1});
  content->setSizeDelta({0, 900});
  content->setAnchoredPosition({0, 0});
  scroll->content = content;
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  int itemClicks = 0;
  Button* item = MakeButton(content->gameObject(), "Item", {0, -100}, {250, 80}, &itemClicks);
  item->GetComponent<RectTransform>()->setAnchorMin({0.5f, 1});
  item->GetComponent<RectTransform>()->setAnchorMax({0.5f, 1});
  Vector2 at = *ui::ScreenCenter(item->gameObject());
  EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f);  // top of the list showing

  Down(at);
  MoveTo(at + Vector2(0, 4));  // under the drag threshold: still a press
  EXPECT_TRUE(item->IsPressed());
  MoveTo(at + Vector2(0, 14));  // the drag starts here
  EXPECT_FALSE(item->IsPressed());
  MoveTo(at + Vector2(0, 314));
  Up(at + Vector2(0, 314));
  EXPECT_EQ(itemClicks, 0);
  // The content followed the finger up by 300 units from where the drag began: half way down.
  EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4f);

  // Clamped: pulling far past the end stops at the end.
  Down(at);
  MoveTo(at + Vector2(0, 20));
  MoveTo(at + Vector2(0, 2020));
  Up(at + Vector2(0, 2020));
  EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4f);
  EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);

  // A plain tap still clicks.
  scroll->setNormalizedPosition({0, 1});
  Click(at);
  EXPECT_EQ(itemClicks, 1);
}

TEST_F(EventsTest, SliderFollowsPressAndDrag) {
  RectTransform* track = MakeRect(canvas->gameObject(), "Volume", {0, 200}, {400, 40});
  track->gameObject().AddComponent<Image>();
  auto* slider = track->gameObject().AddComponent<Slider>();
  RectTransform* fill = MakeRect(track->gameObject(), "Fill", {}, {});
  fill->setAnchorMin({0, 0});
  fill->setAnchorMax({0, 1});
  slider->fillRect = fill;
  Vector2 centre = *ui::ScreenCenter(track->gameObject());
  float values = 0;
  int changes = 0;
  slider->onValueChanged.AddListener([&](float v) {
    values = v;
    ++changes;
  });
  Down(centre + Vector2(100, 0));  // three quarters along
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  MoveTo(centre + Vector2(-150, 0));  // sliders drag from the first move
  EXPECT_NEAR(slider->value(), 0.125f, 1e-4f);
  MoveTo(centre + Vector2(-900, 0));
  Up(centre + Vector2(-900, 0));
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(values, 0.0f);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(fill->anchorMax(), Vector2(0, 1));

  slider->setValue(0.3f);
  slider->interactable = false;
  Click(centre);
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
}

}  // namespace

// Button and slider events bound in a scene file, run-time listeners beside them, copies of bound
// widgets, and bad bindings reported with the file and the place.

#include "ui_test_support.hpp"

using namespace platform;
using ui_test::LogCapture;
using ui_test::UiFixture;

namespace {

// Stands at the receiving end of the bindings: each operation leaves a trace that a test can read
// back. The three cover the argument kinds of none, number and object.
class UiTestRecorder : public Component {
 public:
  int pings = 0;
  float total = 0;
  GameObject* opened = nullptr;
  void Ping() { ++pings; }
  void Add(float amount) { total += amount; }
  void Open(GameObject* page) {
    opened = page;
    if (page) page->SetActive(true);
  }
  static void Reflect(TypeBuilder<UiTestRecorder>& t) {
    // A binding finds its operation by these strings, so renaming one here also means changing the
    // scene files that use it.
    t.Operation("Ping", &UiTestRecorder::Ping).Operation("Add", &UiTestRecorder::Add).Operation("Open", &UiTestRecorder::Open);
  }
};
PLATFORM_REGISTER_TYPE(UiTestRecorder);

class BindingsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Both pointers below belong to the loaded scene and are looked up anew for each test.
    ASSERT_TRUE(engine->LoadSceneNow("Menu")) << engine->lastLoadError();
    game = Objects::Find("/Game")->GetComponent<UiTestRecorder>();
    play = Objects::Find("/Canvas/Play")->GetComponent<Button>();
  }
  UiTestRecorder* game = nullptr;
  Button* play = nullptr;
};

TEST_F(BindingsTest, SceneBindingsRunInOrderAndSurviveRemovingRunTimeListeners) {
  std::vector<std::string> order;
  // The listener notes how many pings it finds when it runs. "runtime(1)" therefore proves that
  // the scene's own binding had already been called.
  play->onClick.AddListener([&] { order.push_back("runtime(" + std::to_string(game->pings) + ")"); });
  // The three are seen by their effects below: one ping, 5 added to the total, and the shop page
  // opened.
  ASSERT_EQ(play->onClick.GetPersistentEventCount(), 3u);

  Click(*ui::ScreenCenter(play->gameObject()));
  EXPECT_EQ(game->pings, 1);
  EXPECT_FLOAT_EQ(game->total, 5);
  ASSERT_NE(game->opened, nullptr);
  EXPECT_EQ(game->opened->name(), "Shop");
  EXPECT_TRUE(game->opened->activeSelf());
  EXPECT_EQ(order, (std::vector<std::string>{"runtime(1)"}));  // after the bindings

  play->onClick.RemoveAllListeners();
  EXPECT_EQ(play->onClick.listenerCount(), 0u);
  EXPECT_EQ(play->onClick.GetPersistentEventCount(), 3u);
  // The first click opened the shop; closing it lets the second click meet the same screen as the
  // first.
  Objects::Find("/Canvas/Shop")->SetActive(false);
  Click(*ui::ScreenCenter(play->gameObject()));
  EXPECT_EQ(game->pings, 2);
  EXPECT_EQ(order.size(), 1u);
}

TEST_F(BindingsTest, RunTimeListenersByIdAndByMember) {
  int lambdaCalls = 0;
  auto id = play->onClick.AddListener([&] { ++lambdaCalls; });
  play->onClick.AddListener(game, &UiTestRecorder::Ping);
  // The same member is added twice on purpose: registrations are not merged, and each one is
  // called.
  play->onClick.AddListener(game, &UiTestRecorder::Ping);
  play->Press();
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(game->pings, 3);  // one binding + twice the member

  play->onClick.RemoveListener(id);
  // Removing by member takes away one of the two registrations. The next press therefore adds two
  // pings, one from the binding and one from the listener that is left, which leads from 3 to 5.
  play->onClick.RemoveListener(game, &UiTestRecorder::Ping);
  play->Press();
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(game->pings, 5);

  // A listener whose object is gone is skipped; so is a binding whose target is gone.
  Objects::Destroy(&game->gameObject());
  LogCapture log;
  play->Press();
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(BindingsTest, LoadedWidgetValuesAreKeptInRange) {
  auto* slider = Objects::Find("/Canvas/Panel/Volume")->GetComponent<Slider>();
  EXPECT_EQ(slider->value(), 10.0f);  // 42 in the file, the range is 0..10
  auto* image = play->GetComponent<Image>();
  EXPECT_EQ(image->fillAmount(), 1.0f);  // 3 in the file
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->texture->width(), 4);
  auto* label = Objects::Find("/Canvas/Play/Label")->GetComponent<Text>();
  EXPECT_TRUE(label->bold());
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  // The label lets touches through to its button.
  EXPECT_EQ(EventSystem::RaycastAt(*ui::ScreenCenter(label->gameObject())), &play->gameObject());
  // The root canvas keeps the whole screen, whatever its RectTransform says.
  EXPECT_EQ(*ui::ScreenRect(*Objects::Find("/Canvas")), Rect(0, 0, 1280, 720));

  // A slider binding without an argument receives the slider's value.
  auto* panel = Objects::Find("/Canvas/Panel")->GetComponent<UiTestRecorder>();
  slider->setValue(3.4f);
  // The slider moves in whole steps, so 3.4 becomes 3, and the binding passes on that stepped
  // value. A total of exactly 3 also shows a single call: bringing the loaded 42 down to 10 did
  // not add to it.
  EXPECT_EQ(slider->value(), 3.0f);
  EXPECT_FLOAT_EQ(panel->total, 3);
}

TEST_F(BindingsTest, CopiesBindTheirOwnObjects) {
  GameObject* panel = Objects::Find("/Canvas/Panel");
  GameObject* copy = Objects::Instantiate(*panel, &panel->transform().parent()->gameObject().transform());
  ASSERT_NE(copy, nullptr);
  auto* copyButton = copy->transform().Find("Close")->gameObject().GetComponent<Button>();
  // This listener is there for the second copy at the end, which must come out without it. The
  // persistent count stays 1, since the two kinds are counted apart.
  copyButton->onClick.AddListener([] {});
  ASSERT_EQ(copyButton->onClick.GetPersistentEventCount(), 1u);
  copyButton->Press();
  // The binding inside the copied panel points to the copy's own recorder. If it still pointed to
  // the source, the ping would land on the original panel.
  EXPECT_EQ(copy->GetComponent<UiTestRecorder>()->pings, 1);
  EXPECT_EQ(panel->GetComponent<UiTestRecorder>()->pings, 0);
  // Run-time listeners are not copied.
  GameObject* second = Objects::Instantiate(*copy);
  EXPECT_EQ(second->transform().Find("Close")->gameObject().GetComponent<Button>()->onClick.listenerCount(), 0u);
}

TEST_F(BindingsTest, BadBindingsFailTheLoadNamingFileAndPlace) {
  LogCapture log;
  EXPECT_FALSE(engine->LoadSceneNow("BadBinding"));
  const std::string& e = engine->lastLoadError();
  EXPECT_NE(e.find("BadBinding"), std::string::npos) << e;
  // The place is a path into the scene file with indexes from 0, so this names the second binding
  // of the button.
  EXPECT_NE(e.find("onClick/1/operation"), std::string::npos) << e;
  EXPECT_NE(e.find("has no operation 'Nope'"), std::string::npos) << e;

  // A failed load leaves the engine usable: the second bad scene is tried on the same engine and
  // reports its own error.
  EXPECT_FALSE(engine->LoadSceneNow("BadClass"));
  EXPECT_NE(engine->lastLoadError().find("unknown class 'NoSuchClass'"), std::string::npos) << engine->lastLoadError();
  EXPECT_NE(engine->lastLoadError().find("onClick/0/class"), std::string::npos) << engine->lastLoadError();
}

TEST_F(BindingsTest, CallsThatGoWrongAtRunTimeGiveOneErrorLine) {
  PersistentCall wrongArgument;
  wrongArgument.target = &game->gameObject();
  wrongArgument.operation = "Add";
  // Add takes a number, so the text cannot be converted and the call is dropped with an error,
  // without changing the total.
  wrongArgument.argument = "five";
  play->onClick.AddPersistentListener(wrongArgument);
  PersistentCall missing;
  missing.target = &game->gameObject();
  missing.operation = "Vanish";
  play->onClick.AddPersistentListener(missing);
  LogCapture log;
  play->Press();
  // One line for each bad call, in the order they were added: the first failure does not keep the
  // second call from being tried.
  ASSERT_EQ(log.errors.size(), 2u);
  EXPECT_NE(log.errors[0].find("'Play'"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find("expected a number"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[1].find("has no operation 'Vanish'"), std::string::npos) << log.errors[1];
  EXPECT_EQ(game->pings, 1);  // the good bindings still ran
}

}  // namespace

// Menus: the page switch and its reports, the settings page, the multiplier wheel, the points
// label, the button sound and the sound factory.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/anim/animator.hpp"
#include "platform/render/image.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"
#include "session/c_button_sound.hpp"
#include "session_support.hpp"

using namespace platform;
using namespace session_test;

namespace {

class MenusTest : public SessionTest {};

TEST_F(MenusTest, ThePageSwitchHidesEveryPageThenShowsTheNewOneAndReportsMenuPages) {
  BuildLevel("Theme4");
  // Whatever the level's start reports in this time is cleared below and cannot be taken for a
  // report of the switch.
  Seconds(1.5f);
  orchestrator.entries.clear();
  struct Step {
    const char* page;
    const char* report;  // nullptr: none
  };
  for (Step s : {Step{"Garage", "page Upgrade"}, Step{"Levels", "page LvlSelection"}, Step{"Finish", nullptr},
                 Step{"MainMenu", "page Menu"}}) {
    orchestrator.entries.clear();
    // Opened by hand in each round, so that the switch has a page to hide other than the one it
    // came from.
    Obj("UI/Locked")->SetActive(true);
    session->OpenMenu(Obj(std::string("UI/") + s.page));
    // The new page appears 0.26 s after the call. At 60 frames a second, 0.25 s is 15 frames and
    // still too early; the single frame that follows brings it to about 0.267 s.
    Seconds(0.25f);
    EXPECT_FALSE(Shown("Locked")) << s.page;
    EXPECT_FALSE(Shown(s.page)) << "hidden until 0.26 s";
    Frames(1);
    EXPECT_TRUE(Shown(s.page));
    if (s.report) EXPECT_EQ(orchestrator.entries, (std::vector<RecordingOrchestrator::Entry>{{s.report, 1}}));
    else EXPECT_TRUE(orchestrator.entries.empty()) << s.page;
  }
}

TEST_F(MenusTest, TheSettingsPageOpensWithItsReport) {
  BuildLevel();
  session->Opensettingspage();
  EXPECT_TRUE(Shown("SettingsPage"));
  EXPECT_EQ(orchestrator.Count("page Settings"), 1);
  // Without a receiver for the reports the page must still open. It is closed by hand first, so
  // the second check cannot pass on the first opening.
  PageReports::Install(nullptr);
  Obj("UI/SettingsPage")->SetActive(false);
  session->Opensettingspage();
  EXPECT_TRUE(Shown("SettingsPage"));
}

// The wheel's multiplier for a pin angle, signed degrees.
struct WheelCase {
  float angle;
  int multiplier;
};
class WheelAngles : public ::testing::TestWithParam<WheelCase> {};
TEST_P(WheelAngles, Multiplier) { EXPECT_EQ(C_GameManager::Multiplier(GetParam().angle), GetParam().multiplier); }
// The cases fix which side owns each boundary: above 60 up to 90 pays 2, from 25 to below 60 pays
// 3, from -25 to below 25 pays 4, from -60 to below -25 pays 5. The rest pays 6, including exactly
// 60 and anything beyond 90.
INSTANTIATE_TEST_SUITE_P(Pin, WheelAngles,
                         ::testing::Values(WheelCase{90, 2}, WheelCase{60.5f, 2}, WheelCase{60, 6}, WheelCase{59.9f, 3},
                                           WheelCase{30, 3}, WheelCase{25, 3}, WheelCase{24.9f, 4}, WheelCase{0, 4},
                                           WheelCase{-25, 4}, WheelCase{-25.1f, 5}, WheelCase{-40, 5}, WheelCase{-60, 5},
                                           WheelCase{-60.1f, 6}, WheelCase{90.1f, 6}, WheelCase{180, 6}));

class WheelTest : public SessionTest {
 protected:
  // Leaves the session on the finish page with a score of 1505 not yet paid, on top of the 1000
  // coins the store starts with. The bonus level has to be stored before the level is built and
  // run.
  void FinishWithScore1505() {
    PlayerPrefs::SetInt("_BonusLevel", 100);
    BuildLevel("Theme2");
    PlayRun(120.5f, 30, false);
    // A fatal check in a helper ends only the helper, not the test that called it.
    ASSERT_EQ(session->score, 1505);
  }
  // Sets the pin's angle directly, in place of its animation; Freecoinsclicked then reads whatever
  // angle it finds.
  void TurnPin(float zDegrees) { Obj("UI/Finish/Pin")->transform().setEulerAngles({0, 0, zDegrees}); }
};

// The times add up from the click: after about 0.9 s nothing is paid, by about 1.1 s the 3 x 1505
// = 4515 coins are there, and by about 2.7 s the level has been reloaded.
TEST_F(WheelTest, PinAtThirtyDegreesPaysThreeTimesTheScoreAfterTheVideoAndReloads) {
  FinishWithScore1505();
  TurnPin(30);
  session->Freecoinsclicked();
  EXPECT_FALSE(Obj("UI/Finish/Pin")->GetComponent<Animator>()->enabled()) << "the pin stops where it is";
  EXPECT_EQ(session->multiplier, 3);
  Frames(1);
  EXPECT_TRUE(Obj("RewardObj")->activeSelf());
  Seconds(0.9f);
  EXPECT_EQ(C_API::GetCurrency(), 1000);
  Seconds(0.2f);
  EXPECT_EQ(C_API::GetCurrency(), 1000 + 4515);
  // The scene is called Theme2 before and after the reload, so only the death of the old session
  // shows that it took place.
  Handle<C_GameManager> played(session);
  Seconds(1.6f);
  EXPECT_FALSE(played) << "reloaded 2.5 s after the reward";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme2");
  EXPECT_EQ(C_API::GetCurrency(), 1000 + 4515);
}

// 320 is brought into the signed range first: 320 - 360 = -40, which pays 5. Taken as it stands it
// would lie beyond 90 and pay 6.
TEST_F(WheelTest, APinReadAsThreeHundredTwentyDegreesIsMinusFortyAndPicksFive) {
  FinishWithScore1505();
  TurnPin(320);
  session->Freecoinsclicked();
  EXPECT_EQ(session->multiplier, 5);
}

TEST_F(WheelTest, AnUnwatchedVideoPaysNothingAndLeavesTheFinishPage) {
  FinishWithScore1505();
  video.watch = false;
  TurnPin(0);
  session->Freecoinsclicked();
  // The multiplier is settled at the click, before the outcome of the video is known, so it is 4
  // even though nothing is paid.
  EXPECT_EQ(session->multiplier, 4);
  Seconds(3.0f);
  EXPECT_EQ(C_API::GetCurrency(), 1000);
  EXPECT_TRUE(Shown("Finish"));
  session->Restart(false);  // the other exits remain
  // The unpaid score is still owed: the restart pays it once without the multiplier, 1000 + 1505.
  EXPECT_EQ(C_API::GetCurrency(), 2505);
}

TEST_F(WheelTest, AfterTheWheelPaysTheOtherExitsPayNoMore) {
  FinishWithScore1505();
  TurnPin(0);
  session->Freecoinsclicked();
  // One frame lets the video's result arrive. Both exits are then used before the coins are due,
  // which is the moment a double payment could happen.
  Frames(1);
  session->Restart(false);
  session->CheckAndLoadNextScene();
  Seconds(1.2f);
  // 1000 + 6020 = 7020; an exit that paid as well would add another 1505.
  EXPECT_EQ(C_API::GetCurrency(), 1000 + 4 * 1505);
}

TEST_F(WheelTest, WithoutAVideoBridgeTheWheelStopsAndPicksButPaysNothing) {
  RewardVideoBridge::Install(nullptr);
  FinishWithScore1505();
  TurnPin(70);
  session->Freecoinsclicked();
  EXPECT_EQ(session->multiplier, 2);
  Seconds(3.0f);
  EXPECT_EQ(C_API::GetCurrency(), 1000);
}

TEST_F(MenusTest, APointsLabelShowsItsNumberAndGoesAfterItsLifeTime) {
  engine->NewEmptyScene();
  GameObject* label = Objects::Create("Points");
  // Kept inactive until the child text exists and the life time is set, so that the component
  // becomes active with 0.5 s and not its default.
  label->SetActive(false);
  GameObject* child = Objects::Create("Value");
  child->transform().SetParent(&label->transform());
  child->AddComponent<Text>();
  auto* points = label->AddComponent<C_UIPoints>();
  points->lifeTime = 0.5f;
  label->SetActive(true);
  points->Display(250);
  EXPECT_EQ(child->GetComponent<Text>()->text, "250");
  Handle<GameObject> alive(label);
  // 0.4 s is still within the life time of 0.5 s; the next 0.2 s pass it, and the whole object is
  // gone, not just hidden.
  Seconds(0.4f);
  EXPECT_TRUE(alive);
  Seconds(0.2f);
  EXPECT_FALSE(alive);
}

TEST_F(MenusTest, NewAudioSourceIsFlatWithoutDistancesAndPositionalUnderTheObjectsHolderWithThem) {
  engine->NewEmptyScene();
  GameObject* car = Objects::Create("Car");
  car->transform().setPosition({3, 1, 20});
  AudioClip clip;
  // With both distances 0 the sound is flat, and without an owner the source stands at the root,
  // at the origin.
  AudioSource* flat = C_AudioSource::NewAudioSource(nullptr, "click", 0, 0, 0.7f, clip, false, false, false);
  EXPECT_FLOAT_EQ(flat->spatialBlend, 0.0f);
  EXPECT_FLOAT_EQ(flat->volume, 0.7f);
  EXPECT_FLOAT_EQ(flat->dopplerLevel, 0.5f);
  EXPECT_EQ(flat->transform().parent(), nullptr);
  EXPECT_EQ(flat->transform().position(), Vector3::zero());
  EXPECT_FALSE(flat->playOnAwake);

  // The distances 5 and 50 make the source positional. It goes under a holder object that is a
  // child of the car, and takes the car's world position.
  AudioSource* first = C_AudioSource::NewAudioSource(car, "engine", 5, 50, 1, clip, true, false, false);
  AudioSource* second = C_AudioSource::NewAudioSource(car, "wind", 5, 50, 1, clip, true, false, false);
  EXPECT_FLOAT_EQ(first->spatialBlend, 1.0f);
  EXPECT_FLOAT_EQ(first->minDistance, 5.0f);
  EXPECT_FLOAT_EQ(first->maxDistance, 50.0f);
  EXPECT_TRUE(first->loop);
  Transform* holder = first->transform().parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject().name(), "All Audio Sources");
  EXPECT_EQ(holder->parent(), &car->transform());
  EXPECT_EQ(second->transform().parent(), holder) << "the holder is made once and reused";
  // Still one child after two sources, so the second call found the first one's holder.
  EXPECT_EQ(car->transform().childCount(), 1u);
  EXPECT_EQ(first->transform().position(), Vector3(3, 1, 20));
}

TEST_F(MenusTest, AOneShotWithoutAClipIsRemovedAtOnce) {
  engine->NewEmptyScene();
  AudioClip none;
  AudioSource* source = C_AudioSource::NewAudioSource(nullptr, "nothing", 0, 0, 1, none, false, true, true);
  // No frame has run since the call, so the object must be marked destroyed inside NewAudioSource;
  // with no clip there is no playing time to wait for.
  EXPECT_TRUE(source->gameObject().destroyed());
}

TEST_F(MenusTest, AButtonSoundPlaysOnlyForAnInteractableButton) {
  engine->NewEmptyScene();
  GameObject* o = Objects::Create("Buy");
  auto* button = o->AddComponent<Button>();
  auto* sound = o->AddComponent<C_ButtonSound>();
  PointerEventData data;
  button->interactable = false;
  sound->OnPointerDown(data);
  // The one root is the button itself: the press on a disabled button has created nothing.
  EXPECT_EQ(Objects::AllRoots().size(), 1u);
  button->interactable = true;
  sound->OnPointerDown(data);
  ASSERT_EQ(Objects::AllRoots().size(), 2u) << "one flat one-shot at the root";
  auto* source = Objects::AllRoots()[1]->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->spatialBlend, 0.0f);
  EXPECT_TRUE(source->isPlaying());
  Handle<GameObject> shot(&source->gameObject());
  // The wait follows the clip's own length, so a different sound file does not break the test.
  Seconds(source->clipLength() + 0.1f);
  EXPECT_FALSE(shot) << "removed when the clip has played";
}

}  // namespace

// The wheel as painted: sampled every degree the pin can point at, each multiplier the session pays
// shows one colour of its own, so the pin always stops on the segment that pays.
TEST(WheelPictureTest, EachSegmentLiesOverTheAnglesThatPayItsMultiplier) {
  const auto wheel = render::DecodeImageFile(std::string(CRASHGAME_SOURCE_ASSETS) + "/prefabs/ui/skin/wheel.png");
  ASSERT_TRUE(wheel.has_value());
  // The picture shows the upper half of the wheel, so the hub lies at the middle of its bottom
  // edge. Samples are taken at 60 % of the radius.
  const float hubX = wheel->width * 0.5f, hubY = static_cast<float>(wheel->height);
  const float radius = wheel->width * 0.5f * 0.6f;
  std::map<int, std::set<std::uint32_t>> colours;  // multiplier → the colours seen where it pays
  std::set<int> boundaries{60, 25, -25, -60};
  // Stops a degree short of horizontal on both sides: at 90 the sample's row would equal the
  // picture's height, one past the last row.
  for (int angle = -89; angle <= 89; ++angle) {
    // Leaves out the boundary and one degree either side, where a pixel may mix two colours;
    // around 25 these are 24, 25 and 26.
    if (std::any_of(boundaries.begin(), boundaries.end(), [&](int b) { return std::abs(angle - b) < 2; })) continue;
    // Positive angles turn the pin to the left, as the pin's own rotation does on screen.
    const float a = static_cast<float>(angle) * mathf::Deg2Rad;
    // Rows count downwards, so the cosine is subtracted: angle 0 samples straight above the hub,
    // and a positive angle moves x to the left.
    const int x = static_cast<int>(hubX - std::sin(a) * radius), y = static_cast<int>(hubY - std::cos(a) * radius);
    const render::Rgba8 c = wheel->At(x, y);
    // Each channel is reduced to 16 steps and packed into 12 bits, so (255, 128, 0) becomes 0xF80.
    // Shades within the same steps count as one colour.
    colours[C_GameManager::Multiplier(static_cast<float>(angle))].insert((c.r / 16u) << 8 | (c.g / 16u) << 4 | c.b / 16u);
  }
  // One entry for each multiplier from 2 to 6; fewer would mean that a segment was never sampled.
  ASSERT_EQ(colours.size(), 5u);
  std::set<std::uint32_t> seen;
  for (const auto& [multiplier, shades] : colours) {
    EXPECT_EQ(shades.size(), 1u) << "x" << multiplier << " shows more than one colour";
    // The insertion fails when an earlier multiplier already showed this colour, which would make
    // two segments look alike.
    for (std::uint32_t shade : shades) EXPECT_TRUE(seen.insert(shade).second) << "x" << multiplier << " shares its colour";
  }
}

// The first-run guidance on the real level scene, in-process and in fixed frames of game time: the
// first screen, the first run's hints, the upgrade steps with their top-up, the level and vehicle
// steps, no handler left behind, and the finish figures of a real run counting up.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/core/input.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"
#include "tools/balance/run_driver.hpp"
#include "ui/ui_shell.hpp"

using namespace platform;

namespace {

// In the order of the steps, on which Done relies: Done(4) marks the first four and leaves
// Themehelp, the level step, as the next one due.
constexpr const char* kKeys[] = {"Taptostarthelp", "Engineupgradehelp", "Boosterhelp", "Bonusupgradehelp",
                                 "Themehelp",      "Themeplayed",       "Upgradehelp"};

/// Subscribers of the eight session events the guidance listens to.
std::size_t GuidanceEventSubscribers() {
  // The events are static and outlive a scene, so a handler that was not removed stays in the sum.
  // Other objects may subscribe as well, which is why tests compare two counts, and expect zero
  // only once the whole world is gone.
  return C_GameManager::OnGameStarted.count() + C_GameManager::OnPlayerLaunched.count() +
         C_GameManager::OnBoosteremptyevent.count() + C_GameManager::OnGameFinished.count() +
         C_GameManager::OnEngineupgradeevent.count() + C_GameManager::Onboosterupgradeevent.count() +
         C_GameManager::Onbonusupgradeevent.count() + C_GameManager::OnUpgradeunlocked.count();
}

// Plays the real level scene in-process. Saved preferences, input and the session events are
// shared by the whole process, so tests set the state they start from and clear what they leave
// held.
class Tutorial : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<run_driver::SessionWorld>(CRASHGAME_SOURCE_ASSETS);
    PlayerPrefs::DeleteAll();
  }
  void TearDown() override {
    // The world goes first, so that whatever it still writes while being taken down is deleted
    // with the rest.
    world.reset();
    PlayerPrefs::DeleteAll();
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) world->Frame(1.0f / 60.0f);
  }
  bool Until(const std::function<bool()>& done, float seconds) {
    // The condition is asked before a frame is run, so one that already holds costs no time, and
    // asked again at the end, so one met in the very last frame still counts. It may be called
    // again after it came true and must give the same answer then.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) world->Frame(1.0f / 60.0f);
    return done();
  }
  /// Every key but those of the steps still to come written "true".
  void Done(int steps) {
    for (int i = 0; i < 7; ++i) PlayerPrefs::SetString(kKeys[i], i < steps ? "true" : "false");
  }
  static GameObject* Find(const std::string& path) {
    // Must reach inactive objects too, since tests look up pages and hands precisely to see that
    // they are hidden.
    GameObject* o = Objects::Find("/Canvas/" + path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // An object below a hidden page counts as hidden even if it is active itself. Tests that care
  // about the object's own switch ask activeSelf instead.
  static bool Shown(const std::string& path) { return Find(path)->activeInHierarchy(); }
  static bool Interactable(const std::string& path) { return Find(path)->GetComponent<Button>()->interactable; }
  // Goes straight to the button without a pointer, so a press says nothing about what is drawn
  // over it; the first test checks the drawing order for that reason.
  static void Press(const std::string& path) { Find(path)->GetComponent<Button>()->Press(); }
  /// The menu buttons a step locks, with whether each may be pressed now.
  static std::string Unlocked() {
    // The names come in a fixed order with spaces between them, so one comparison covers all five
    // buttons: an empty string means that all are locked. Play is not among them.
    std::string out;
    for (const char* b :
         {"MainMenu/Engine", "MainMenu/Boost", "MainMenu/Bonus", "MainMenu/Garage", "MainMenu/LevelsButton"})
      if (Interactable(b)) out += std::string(out.empty() ? "" : " ") + b;
    return out;
  }
  static C_GameManager* Session() { return C_GameManager::Instance(); }

  std::unique_ptr<run_driver::SessionWorld> world;
};

// The menu opens at 1 s and the first step comes up at 2 s, so the checks at 1.9 s and 2.1 s stand
// on either side of it.
TEST_F(Tutorial, TheFirstLaunchDarkensTheMenuAfterTwoSecondsWithThePlayButtonAboveIt) {
  world->LoadLevel(1);
  Seconds(1.9f);
  EXPECT_TRUE(Shown("MainMenu")) << "the menu opens after 1 s";
  EXPECT_FALSE(Shown("MainMenu/Blackbg"));
  Seconds(0.2f);
  for (const char* key : kKeys) EXPECT_EQ(PlayerPrefs::GetString(key), "false") << key;
  EXPECT_TRUE(Shown("MainMenu/Blackbg"));
  EXPECT_TRUE(Shown("MainMenu/TapHand"));
  // Later siblings are drawn over earlier ones, so Play needs the higher index to stay visible
  // above the backdrop.
  Transform& play = Find("MainMenu/Play")->transform();
  EXPECT_GT(play.GetSiblingIndex(), Find("MainMenu/Blackbg")->transform().GetSiblingIndex())
      << "drawn above the backdrop";
  EXPECT_TRUE(Interactable("MainMenu/Play"));
  EXPECT_EQ(Unlocked(), "");
}

TEST_F(Tutorial, TheFirstRunShowsDriveThenBoostHintsAndFinishingItCompletesTheStep) {
  world->LoadLevel(1);
  Seconds(2.1f);
  Press("MainMenu/Play");
  Seconds(0.5f);
  EXPECT_FALSE(Shown("MainMenu/Blackbg"));
  EXPECT_TRUE(Shown("InGame/HoldToDrive"));
  EXPECT_FALSE(Shown("InGame/Hint")) << "the step-by-step hints replace the every-run hint";
  // The key stays down until the vehicle has launched; the pointer held down later on is what
  // spends the boost.
  Input::SetKey("up", true);
  ASSERT_TRUE(Until([] { return Session()->playerVehicle->Islaunched; }, 30));
  Seconds(0.1f);
  EXPECT_FALSE(Shown("InGame/HoldToDrive"));
  EXPECT_TRUE(Shown("InGame/HoldToBoost"));
  Input::SetPointer(true, {100, 100});
  ASSERT_TRUE(Until([] { return !Find("InGame/HoldToBoost")->activeSelf(); }, 10)) << "goes once the boost is used up";
  // Using up the boost ends the hint but not the step. The key turns "true" only with the finish,
  // so a run left early does not count.
  EXPECT_EQ(PlayerPrefs::GetString("Taptostarthelp"), "false");
  ASSERT_TRUE(Until([] { return Session()->finishMenu->activeSelf(); }, 60));
  EXPECT_EQ(PlayerPrefs::GetString("Taptostarthelp"), "true");
  // Held keys and pointers would otherwise carry over into the next test.
  Input::Reset();
}

TEST_F(Tutorial, ARunStartedBeforeTheFirstStepCameUpStillGetsTheFirstRunHints) {
  world->LoadLevel(1);
  // Play is pressed half a second before the first step is due, so its moment passes at 2 s with
  // the run already under way. At 2.2 s the hints must be there without the backdrop.
  Seconds(1.5f);
  Press("MainMenu/Play");
  Seconds(0.7f);
  EXPECT_FALSE(Shown("MainMenu/Blackbg")) << "no backdrop over the run";
  EXPECT_TRUE(Shown("InGame/HoldToDrive"));
  EXPECT_FALSE(Shown("InGame/Hint"));
}

// With all steps done the every-run hint takes over. It has to survive the launch and disappear
// only when the boost is used.
TEST_F(Tutorial, LaterRunsShowTheirHintUntilThePlayerBoosts) {
  Done(7);
  world->LoadLevel(1);
  Seconds(2.1f);
  Press("MainMenu/Play");
  Seconds(0.5f);
  EXPECT_TRUE(Shown("InGame/Hint"));
  Input::SetKey("up", true);
  ASSERT_TRUE(Until([] { return Session()->playerVehicle->Islaunched; }, 30));
  Seconds(0.2f);
  EXPECT_TRUE(Shown("InGame/Hint"));
  Input::SetPointer(true, {100, 100});
  Seconds(0.1f);
  EXPECT_FALSE(Shown("InGame/Hint"));
  Input::Reset();
}

struct UpgradeStep {
  int done;            // steps finished before this one
  const char* button;  // the only one that may be pressed
  const char* hand;
  const char* key;
  // A member pointer lets one test body ask the vehicle in the scene for its current price, so no
  // price is written down here.
  int (C_CarController::*price)() const;
};

class UpgradeSteps : public Tutorial, public ::testing::WithParamInterface<UpgradeStep> {};

TEST_P(UpgradeSteps, TopUpToThePriceHighlightTheUpgradeThenGoBackToPlay) {
  const UpgradeStep s = GetParam();
  struct TopUp {
    int belowPrice;  // coins held, relative to the price
    int given;       // coins the step adds
  };
  // One purse is short and one is ample. With a price of 200, 140 coins are raised by 60 to
  // exactly 200, while 250 stay 250: the step fills up to the price and never adds a fixed gift.
  for (TopUp t : {TopUp{-60, 60}, TopUp{50, 0}}) {
    Done(s.done);
    world->LoadLevel(1);
    Seconds(0.5f);
    const int price = (Session()->playerVehicle.get()->*s.price)();
    // The price exists only once the level is loaded, and the coins must be in place before the
    // step comes up at 2 s. Hence the split into 0.5 s and 1.7 s around these lines.
    PlayerPrefs::SetInt("Currency", price + t.belowPrice);
    Seconds(1.7f);
    EXPECT_EQ(C_API::GetCurrency(), price + t.belowPrice + t.given) << s.key << " price " << price;
    EXPECT_TRUE(Shown(std::string("MainMenu/") + s.hand));
    EXPECT_EQ(Unlocked(), s.button);
    Press(s.button);
    Seconds(0.1f);
    EXPECT_EQ(PlayerPrefs::GetString(s.key), "true");
    EXPECT_FALSE(Shown(std::string("MainMenu/") + s.hand));
    EXPECT_TRUE(Shown("MainMenu/TapHand"));
    EXPECT_TRUE(Shown("MainMenu/Blackbg"));
    EXPECT_EQ(Unlocked(), "") << "the locks hold though the coins changed";
    // The second purse needs a newly loaded scene. Preferences outlast the engine, but Done and
    // the new amount of coins overwrite those that matter here.
    world->NewEngine();
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, UpgradeSteps,
                         ::testing::Values(UpgradeStep{1, "MainMenu/Engine", "EngineHand", "Engineupgradehelp",
                                                       &C_CarController::nextPriceForEngineUpgrade},
                                           UpgradeStep{2, "MainMenu/Boost", "BoostHand", "Boosterhelp",
                                                       &C_CarController::nextPriceForBoostUpgrade},
                                           UpgradeStep{3, "MainMenu/Bonus", "BonusHand", "Bonusupgradehelp",
                                                       &C_CarController::nextPriceForBonusUpgrade}));

TEST_F(Tutorial, TheLevelStepThenTheRunOnThatLevelStartsWithoutTheMenuAfterOnePointTwoFiveSeconds) {
  Done(4);
  world->LoadLevel(1);
  Seconds(2.1f);
  EXPECT_TRUE(Shown("MainMenu/LevelsHand"));
  EXPECT_EQ(Unlocked(), "MainMenu/LevelsButton");

  world->NewEngine();
  // Themehelp done with Themeplayed still "false" is the state between choosing the level and
  // playing it; in this state the run starts without the menu.
  PlayerPrefs::SetString("Themehelp", "true");  // the level page's offered level was picked
  world->LoadLevel(2);
  bool menuShown = false;
  // The start is due at 1.25 s, which is frame 75. The loop stops one frame before it, and the
  // three frames after it reach 1.283 s. The menu is looked at in each frame, as a brief flash
  // would escape a single check at the end.
  for (int i = 0; i < 74; ++i) {  // 1.233 s
    world->Frame(1.0f / 60.0f);
    menuShown = menuShown || Find("MainMenu")->activeSelf();
  }
  EXPECT_FALSE(Session()->gameStarted);
  Seconds(0.05f);
  EXPECT_TRUE(Session()->gameStarted);
  Seconds(2.0f);
  EXPECT_FALSE(menuShown || Find("MainMenu")->activeSelf());
  EXPECT_FALSE(Shown("MainMenu/Blackbg"));
}

TEST_F(Tutorial, TheLevelStepLeadsThroughTheLevelPageToARunOnTheOfferedLevel) {
  Done(4);
  world->LoadLevel(1);
  Seconds(2.1f);
  Press("MainMenu/LevelsButton");
  Seconds(0.3f);
  ASSERT_TRUE(Shown("Levels"));
  EXPECT_TRUE(Shown("Levels/Hand"));
  Press("Levels/Viewport/Content/Level2");
  EXPECT_EQ(PlayerPrefs::GetString("Themehelp"), "true");
  // Picking the level changes the scene, and there may be no session for a while, so that is asked
  // first. The level number keeps the old session on level 1 from being accepted.
  ASSERT_TRUE(Until([] { return Session() && Session()->sceneLevel() == 2 && Session()->gameStarted; }, 10))
      << "the run on level 2 starts by itself";
  EXPECT_FALSE(Find("MainMenu")->activeSelf());
  // Starting the run is not enough to mark the new level as played.
  EXPECT_EQ(PlayerPrefs::GetString("Themeplayed"), "false");
}

// The same save is tried with the run on the new level still to come and with it done. Only the
// second may bring up the garage hand.
TEST_F(Tutorial, TheVehicleStepWaitsForARunOnTheNewLevel) {
  for (const char* played : {"false", "true"}) {
    Done(5);
    PlayerPrefs::SetString("Themehelp", "true");
    PlayerPrefs::SetString("Themeplayed", played);
    world->LoadLevel(1);
    Seconds(2.1f);
    const bool due = std::string(played) == "true";
    EXPECT_EQ(Shown("MainMenu/GarageHand"), due) << "Themeplayed " << played;
    if (due) {
      EXPECT_EQ(Unlocked(), "MainMenu/Garage");
      // Inside the garage the ordinary ways out are locked as well, which leaves the offered
      // vehicle as the way on.
      EXPECT_FALSE(Interactable("Garage/Back"));
      EXPECT_FALSE(Interactable("Garage/Select"));
    }
    world->NewEngine();
  }
}

// The guidance counts as finished at the press itself, while the run follows after a short delay:
// not started at 0.2 s, started at 0.3 s. Next moves on to the second vehicle, index 1, and the
// run must use that one.
TEST_F(Tutorial, TakingTheOfferedVehicleInTheGarageEndsTheGuidanceAndStartsARunWithIt) {
  Done(6);
  world->LoadLevel(1);
  Seconds(2.1f);
  Press("MainMenu/Garage");
  Seconds(0.3f);
  Press("Garage/Next");
  ASSERT_TRUE(Shown("Garage/FreeTry"));
  Press("Garage/FreeTry");
  EXPECT_EQ(PlayerPrefs::GetString("Upgradehelp"), "true");
  EXPECT_FALSE(Shown("MainMenu/Blackbg"));
  Seconds(0.2f);
  EXPECT_FALSE(Session()->gameStarted);
  Seconds(0.1f);
  EXPECT_TRUE(Session()->gameStarted);
  EXPECT_EQ(Session()->playerVehicle.get(), Session()->allPlayerVehicles[1].get()) << "the run is on the vehicle tried";
  Seconds(1.0f);
  EXPECT_TRUE(Shown("InGame"));
  EXPECT_FALSE(Shown("MainMenu"));
}

TEST_F(Tutorial, AllStepsDoneShowsNothingAndSubscribesNoHandler) {
  Done(7);
  world->LoadLevel(1);
  Seconds(0.5f);
  // Counted after the scene has settled but before 2 s, when guidance would subscribe. The second
  // count at 2.5 s must therefore be the same.
  const std::size_t before = GuidanceEventSubscribers();
  Seconds(2.0f);
  EXPECT_EQ(GuidanceEventSubscribers(), before);
  EXPECT_FALSE(Shown("MainMenu/Blackbg"));
  EXPECT_EQ(Unlocked(), "MainMenu/Engine MainMenu/Boost MainMenu/Bonus MainMenu/Garage MainMenu/LevelsButton");
}

TEST_F(Tutorial, LeavingInTheMiddleOfTheFirstRunLeavesNoHandlerBehind) {
  world->LoadLevel(1);
  Seconds(0.5f);
  const std::size_t withoutGuidance = GuidanceEventSubscribers();
  Seconds(1.7f);
  const std::size_t withGuidance = GuidanceEventSubscribers();
  // The first step listens to four events. The figure has to change together with the handlers
  // that step subscribes.
  EXPECT_EQ(withGuidance, withoutGuidance + 4);
  Press("MainMenu/Play");
  Seconds(1.0f);
  world->LoadLevel(1);  // the scene goes mid-run
  Seconds(0.5f);
  // The old scene's four handlers must be gone, though its run never finished. After the next 1.7
  // s the new scene's guidance adds its own four, not eight.
  EXPECT_EQ(GuidanceEventSubscribers(), withoutGuidance);
  Seconds(1.7f);
  EXPECT_EQ(GuidanceEventSubscribers(), withGuidance);
  world.reset();
  EXPECT_EQ(GuidanceEventSubscribers(), 0u);
}

// The finish figures of a real run slide in and count up with the counting sound, which a muted
// player does not hear; they end on the figures the run pays.
TEST_F(Tutorial, TheFinishFiguresCountUpWithASoundThatFollowsTheSoundSetting) {
  for (bool soundOn : {true, false}) {
    Done(7);
    // Set before the level is loaded, so the whole run is played under this setting.
    ShellSettings::SetSoundOn(soundOn);
    world->LoadLevel(1);
    Seconds(1.5f);
    Press("MainMenu/Play");
    Input::SetKey("up", true);
    Input::SetPointer(true, {100, 100});
    ASSERT_TRUE(Until([] { return Session()->finishMenu->activeSelf(); }, 90));
    Input::Reset();
    const std::string clip = C_Settings::Instance()->countingPointsAudioClip.path;
    // Declared inside the loop because NewEngine ends the scene that owns the source; the second
    // pass has to find its own.
    AudioSource* counting = nullptr;
    ASSERT_TRUE(Until(
        [&] {
          // The source is known by its clip and by being in play, in the muted pass too: muting
          // has to silence the voice, with a gain of 0, and not keep the sound from starting.
          for (AudioSource* s : Objects::FindObjectsOfType<AudioSource>())
            if (s->clip.path == clip && s->isPlaying()) counting = s;
          return counting != nullptr;
        },
        3))
        << "no counting sound";
    world->Frame(1.0f / 60.0f);
    if (soundOn)
      EXPECT_GT(counting->voice().gain(), 0.5f);
    else
      EXPECT_FLOAT_EQ(counting->voice().gain(), 0.0f) << "a muted player hears no counting";
    C_GameManager* g = Session();
    // Best's count switching itself off is the sign waited for. By then Score and Destruction must
    // show the exact figures of the session, not a value on the way.
    ASSERT_TRUE(Until([] { return !Find("Finish/Figures/Best")->GetComponent<SC_CountAnimation>()->enabled(); }, 10));
    EXPECT_EQ(Find("Finish/Figures/Score")->GetComponent<Text>()->text, std::to_string(g->score));
    EXPECT_EQ(Find("Finish/Figures/Destruction")->GetComponent<Text>()->text, std::to_string(g->crashScore));
    world->NewEngine();
  }
  // The setting is shared, and the last pass left the sound off.
  ShellSettings::SetSoundOn(true);
}

}  // namespace

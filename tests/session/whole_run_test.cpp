// Whole runs of the real level scenes, in-process: every run ends, the page and action reports of
// a run, the rewarded paths through the video bridge, and 200 restarts without growth.

#include <fstream>
#include <set>

#include "platform/ui/selectable.hpp"
#include "session_support.hpp"
#include "tools/balance/run_driver.hpp"
#include "vehicle/c_camera.hpp"

using namespace platform;
using run_driver::BoostPolicy;
using run_driver::RunSetup;
using session_test::RecordingOrchestrator;
using session_test::StandInVideo;

namespace {

class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<run_driver::SessionWorld>(CRASHGAME_SOURCE_ASSETS);
    PageReports::Install(&orchestrator);
    RewardVideoBridge::Install(&video);
  }
  void TearDown() override {
    world.reset();
    PageReports::Install(nullptr);
    RewardVideoBridge::Install(nullptr);
    RewardVideoBridge::watchdideocallbackevent = nullptr;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->Frame(1.0f / 60.0f);
      video.Frame();
    }
  }
  /// Frames until `done` holds (at most `seconds` of game time); false on the time-out.
  template <class F>
  bool Until(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  C_GameManager* Session() const { return C_GameManager::Instance(); }
  bool Shown(const Handle<GameObject>& page) const { return page && page->activeSelf(); }
  GameObject* Find(const std::string& path) const { return Objects::Find(path); }
  void Press(const std::string& path) {
    GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<Button>()->Press();
  }
  /// From the loaded level's main menu: play with the up key and the boost held until the finish page.
  void PlayToFinish() {
    ASSERT_TRUE(Until([&] { return Shown(Session()->mainMenu); }, 3));
    Press("/Canvas/MainMenu/Play");
    Input::SetKey("up", true);
    Input::SetPointer(true, {5, 5});
    ASSERT_TRUE(Until([&] { return Shown(Session()->finishMenu); }, 120));
    Input::SetKey("up", false);
    Input::SetPointer(false, {5, 5});
  }

  std::unique_ptr<run_driver::SessionWorld> world;
  RecordingOrchestrator orchestrator;
  StandInVideo video;
};

TEST_F(WholeRun, EveryLevelSceneLoadsCleanlyWithItsOwnCourseAndLook) {
  std::vector<std::string> errors;
  log::SetSink([&](log::Level level, std::string_view, std::string_view m) {
    if (level == log::Level::Error) errors.emplace_back(m);
  });
  std::set<std::vector<float>> ambients;
  float previousGap = 0;
  for (int level = 1; level <= 10; ++level) {
    world->LoadLevel(level);
    Frames(2);
    EXPECT_TRUE(errors.empty()) << "Theme" << level << ": " << (errors.empty() ? "" : errors.front());
    errors.clear();
    EXPECT_EQ(Objects::FindObjectsOfType<C_Launcher>().size(), 1u) << level;
    EXPECT_EQ(Objects::FindObjectsOfType<C_Finisher>().size(), 1u) << level;
    EXPECT_GE(Objects::FindObjectsOfType<C_Obstable>().size(), 4u) << level;
    EXPECT_NE(Objects::FindObjectOfType<Lightcontroller>(), nullptr) << level;
    EXPECT_NE(Objects::FindObjectOfType<C_Camera>(), nullptr) << level;
    C_GameManager* g = Session();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(C_GameManager::Currenthemenumber, level);
    EXPECT_EQ(g->allPlayerVehicles.size(), 6u);
    // The finish lies farther on every level: a longer jump is needed.
    GameObject* platform = Find("/Course/Platform");
    ASSERT_NE(platform, nullptr);
    const float gap = g->maxDistance;
    EXPECT_GT(gap, previousGap) << level;
    previousGap = gap;
    const Color a = world->engine().activeScene()->ambientLight;
    ambients.insert({a.r, a.g, a.b});
  }
  EXPECT_EQ(ambients.size(), 10u) << "every level has its own ambient colour";
  log::SetSink([](log::Level, std::string_view, std::string_view) {});
}

// Every level with every vehicle, the boost policy taking turns so that each level sees all three.
// (balance_table --reliability plays every combination with three sets of upgrades.)
TEST_F(WholeRun, EveryLevelAndVehicleEndsOnTheFinishPageUnderEveryBoostPolicy) {
  const int vehicles = world->vehicleCount();
  ASSERT_EQ(vehicles, 6);
  const BoostPolicy policies[] = {BoostPolicy::None, BoostPolicy::Full, BoostPolicy::Bursts};
  for (int level = 1; level <= 10; ++level) {
    for (int v = 0; v < vehicles; ++v) {
      RunSetup s;
      s.level = level;
      s.vehicle = v;
      s.boost = 3 * level;  // roughly where a player stands on that level
      s.policy = policies[(level + v) % 3];
      run_driver::RunResult r = world->Play(s);
      EXPECT_TRUE(r.finishPage) << "level " << level << " vehicle " << v << " " << run_driver::Name(s.policy)
                                << ": still running after 120 s at " << r.distance << " m";
    }
  }
}

TEST_F(WholeRun, TheFirstLevelIsCompletedByTheFirstVehicleOnAFreshStoreWhateverTheBoost) {
  for (BoostPolicy policy : {BoostPolicy::None, BoostPolicy::Full, BoostPolicy::Bursts}) {
    RunSetup s;
    s.policy = policy;
    run_driver::RunResult r = world->Play(s);
    EXPECT_TRUE(r.completed) << run_driver::Name(policy) << ": " << r.distance << " m";
  }
}

TEST_F(WholeRun, ARunReportsItsPagesAndActionsInOrderAndTheFinishPaysWhatItShows) {
  run_driver::SessionWorld::PrepareStore(RunSetup{});
  world->LoadLevel(1);
  PlayToFinish();
  C_GameManager* g = Session();
  const std::vector<RecordingOrchestrator::Entry> expected = {
      {"page Menu", 1}, {"action Menu_Play", 1}, {"page InGame", 1}, {"action Lvl_Win", 1}, {"page LCPage", 1}};
  EXPECT_EQ(orchestrator.entries, expected);
  EXPECT_TRUE(g->gameCompleted);
  EXPECT_EQ(g->score, g->bonusScore + static_cast<int>(g->distance + static_cast<float>(g->crashScore)));
  // The figures slide in and count up one after another; the score ends on what is paid.
  EXPECT_TRUE(Until([&] { return Find("/Canvas/Finish/Figures/Score")->GetComponent<Text>()->text == std::to_string(g->score); }, 8))
      << Find("/Canvas/Finish/Figures/Score")->GetComponent<Text>()->text << " shown, " << g->score << " paid";
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Highestdistance1"), g->distance);
  EXPECT_FALSE(PlayerPrefs::HasKey("Highestdistance2"));
  EXPECT_TRUE(C_API::CheckLevel(2));
  EXPECT_TRUE(Find("/Canvas/Finish/Next")->activeSelf());
  EXPECT_FALSE(Find("/Canvas/Finish/Restart")->activeSelf());

  const int paid = g->score;
  Press("/Canvas/Finish/Next");
  EXPECT_EQ(C_API::GetCurrency(), 1000 + paid);
  ASSERT_TRUE(Until([] { return SceneManager::ActiveSceneName() == "Theme2"; }, 3));
  EXPECT_EQ(C_GameManager::Currenthemenumber, 2);
  EXPECT_EQ(C_API::GetCurrency(), 1000 + paid);
}

TEST_F(WholeRun, TheMultiplierWheelPaysTheScoreTimesThePinsPickAfterAWatchedVideo) {
  run_driver::SessionWorld::PrepareStore(RunSetup{});
  world->LoadLevel(1);
  PlayToFinish();
  const int score = Session()->score;
  video.watch = false;
  Press("/Canvas/Finish/Wheel/FreeCoins");
  Frames(60);
  EXPECT_EQ(C_API::GetCurrency(), 1000) << "a skipped video pays nothing";
  EXPECT_TRUE(Shown(Session()->finishMenu));
  video.watch = true;
  // The pin stopped where the first press left it; the second press reads it again.
  Find("/Canvas/Finish/Wheel/Dial/Pin")->transform().setLocalEulerAngles({0, 0, 45});
  Press("/Canvas/Finish/Wheel/FreeCoins");
  EXPECT_EQ(Session()->multiplier, 3);
  EXPECT_EQ(video.requests, 2);
  ASSERT_TRUE(Until([] { return C_API::GetCurrency() != 1000; }, 2));
  EXPECT_EQ(C_API::GetCurrency(), 1000 + 3 * score);
  // The wheel's exit reloads the player's level: level 1 was completed, so that is level 2 now.
  ASSERT_TRUE(Until([] { return SceneManager::ActiveSceneName() == "Theme2"; }, 5));
}

TEST_F(WholeRun, AFreeTryTakenInTheGarageCarriesIntoTheNextSceneForOneRun) {
  run_driver::SessionWorld::PrepareStore(RunSetup{});
  world->LoadLevel(1);
  ASSERT_TRUE(Until([&] { return Shown(Session()->mainMenu); }, 3));
  Press("/Canvas/MainMenu/Garage");
  ASSERT_TRUE(Until([&] { return Shown(Session()->vehicleSelectMenu); }, 1));
  Press("/Canvas/Garage/Next");
  EXPECT_TRUE(Find("/Canvas/Garage/Buy")->activeSelf());
  Press("/Canvas/Garage/TryVideo");
  Frames(1);
  EXPECT_EQ(C_GameManager::Tryfreecarindex, 1);
  EXPECT_TRUE(Find("/Canvas/Garage/Select")->activeSelf());
  Press("/Canvas/Garage/Select");
  ASSERT_TRUE(Until([&] { return Shown(Session()->mainMenu); }, 1));
  Press("/Canvas/MainMenu/LevelsButton");
  ASSERT_TRUE(Until([&] { return Shown(Session()->sceneSelectMenu); }, 1));
  Handle<C_GameManager> before(Session());
  Press("/Canvas/Levels/Viewport/Content/Level1");
  ASSERT_TRUE(Until([&] { return !before && Session() && Shown(Session()->mainMenu); }, 4));
  C_GameManager* g = Session();
  EXPECT_EQ(g->selectedVehicle, 1);
  EXPECT_EQ(g->playerVehicle.get(), g->allPlayerVehicles[1].get());
  EXPECT_TRUE(Find("/Canvas/Garage/Buy")->activeSelf()) << "offered for sale again";
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedVehicle"), 0) << "a free try is never the saved choice";
  g->StartGame();
  EXPECT_EQ(C_GameManager::Tryfreecarindex, -1) << "a free try lasts one run";
}

TEST_F(WholeRun, ALevelTrialPlaysALockedLevelAsARunOfThePlayersOwnLevel) {
  run_driver::SessionWorld::PrepareStore(RunSetup{});
  world->LoadLevel(1);
  ASSERT_TRUE(Until([&] { return Shown(Session()->mainMenu); }, 3));
  Press("/Canvas/MainMenu/LevelsButton");
  ASSERT_TRUE(Until([&] { return Shown(Session()->sceneSelectMenu); }, 1));
  Press("/Canvas/Levels/Viewport/Content/Level4");
  EXPECT_EQ(video.requests, 1);
  ASSERT_TRUE(Until([] { return SceneManager::ActiveSceneName() == "Theme4"; }, 4));
  EXPECT_EQ(C_GameManager::Currenthemenumber, 1);
  PlayToFinish();
  EXPECT_FALSE(Session()->gameCompleted) << "a fresh store falls short of level 4's gap";
  EXPECT_GT(PlayerPrefs::GetFloat("Highestdistance4"), 0.0f);
  Press("/Canvas/Finish/Restart");
  ASSERT_TRUE(Until([] { return SceneManager::ActiveSceneName() == "Theme1"; }, 3));
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, -1);
  EXPECT_FALSE(C_API::CheckLevel(4));
}

// RSS of this process in kB.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

TEST_F(WholeRun, TwoHundredRestartsLeaveNoObjectsNoSubscribersAndNoMemoryBehind) {
  run_driver::SessionWorld::PrepareStore(RunSetup{});
  world->LoadLevel(2);
  struct Counts {
    std::size_t tracked, coins, flip, drag, started, finished, launched, buy, loaded;
    bool operator==(const Counts&) const = default;
  };
  auto counts = [&] {
    return Counts{Engine::liveTrackedCount(), C_API::OnPlayerCoinsChanged.count(), C_GameManager::_checkflipnowevent.count(),
                  C_GameManager::_checkdragowevent.count(), C_GameManager::OnGameStarted.count(),
                  C_GameManager::OnGameFinished.count(), C_CarController::isvehiclelaunchedevent.count(),
                  selectcar::_checkbuttonclickevent.count(), world->engine().sceneLoaded.count()};
  };
  Counts first{};
  long rssAfterWarmUp = 0;
  for (int restart = 0; restart < 200; ++restart) {
    ASSERT_TRUE(Until([&] { return Session() && Shown(Session()->mainMenu); }, 3)) << restart;
    Frames(2);
    if (restart == 1) first = counts();
    if (restart > 1) {
      ASSERT_EQ(counts(), first) << "after restart " << restart;
    }
    if (restart == 20) rssAfterWarmUp = ResidentKb();
    C_GameManager* g = Session();
    g->StartGame();
    Frames(5);
    g->FinishGame();
    g->Restart(false);
    Handle<C_GameManager> played(g);
    ASSERT_TRUE(Until([&] { return !played; }, 3)) << restart;
  }
  EXPECT_EQ(first.coins, 1u);
  EXPECT_EQ(first.started, 1u);  // the camera rig
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer keeps freed memory in quarantine, so resident size says nothing there;
  // its leak checker covers this build instead.
  (void)rssAfterWarmUp;
#else
  EXPECT_LT(ResidentKb() - rssAfterWarmUp, 16 * 1024) << "resident memory grew over 180 restarts";
#endif
}

}  // namespace

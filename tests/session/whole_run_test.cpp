// Whole runs of the real level scenes, in-process: every run ends, the page and action reports of
// a run, the rewarded paths through the video bridge, and 200 restarts without growth.

#include <fstream>
#include <set>

#include "platform/ui/selectable.hpp"
#include "session_support.hpp"
#include "tools/balance/run_driver.hpp"
#include "vehicle/aicarontrack.hpp"
#include "vehicle/c_camera.hpp"

using namespace platform;
using run_driver::BoostPolicy;
using run_driver::RunSetup;
using session_test::RecordingOrchestrator;
using session_test::StandInVideo;

namespace {

// Runs the real level scenes through the run driver's SessionWorld, with the same two doubles as
// the other session tests. Frames pairs each world frame with one step of the video double, so the
// reward of a watched video arrives at the end of the frame after the press.
class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<run_driver::SessionWorld>(CRASHGAME_SOURCE_ASSETS);
    PageReports::Install(&orchestrator);
    RewardVideoBridge::Install(&video);
  }
  void TearDown() override {
    // The world goes while both doubles are still installed, so nothing in the scene outlives what
    // it reports to. The callback is static and a skipped video leaves it set, so it is cleared by
    // hand.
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
    // The condition is tested before each frame, so one that already holds costs no game time. A
    // limit of 3 s allows 180 frames, and the check after the loop still counts the last of them.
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
    // Key and pointer are let go again so that the steps after the finish page start with nothing
    // held down.
    Input::SetKey("up", false);
    Input::SetPointer(false, {5, 5});
  }

  std::unique_ptr<run_driver::SessionWorld> world;
  RecordingOrchestrator orchestrator;
  StandInVideo video;
};

TEST_F(WholeRun, EveryLevelSceneLoadsCleanlyWithItsOwnCourseAndLook) {
  std::vector<std::string> errors;
  // The sink holds a reference to the local `errors`, which is why the end of the test puts a sink
  // without captures in its place.
  log::SetSink([&](log::Level level, std::string_view, std::string_view m) {
    if (level == log::Level::Error) errors.emplace_back(m);
  });
  // Equal colours collapse into one entry of the set, so a size of 10 after ten levels proves that
  // no two share an ambient colour.
  std::set<std::vector<float>> ambients;
  float previousGap = 0;
  for (int level = 1; level <= 10; ++level) {
    world->LoadLevel(level);
    Frames(2);
    EXPECT_TRUE(errors.empty()) << "Theme" << level << ": " << (errors.empty() ? "" : errors.front());
    // Cleared per level, so that a message is blamed on the scene that logged it and not on those
    // after it.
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
    // The comparison starts from 0, so level 1 merely needs a positive distance; each later level
    // has to beat the one before it, and equal distances fail.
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
  // Ten levels with six vehicles make 60 runs.
  for (int level = 1; level <= 10; ++level) {
    for (int v = 0; v < vehicles; ++v) {
      RunSetup s;
      s.level = level;
      s.vehicle = v;
      s.boost = 3 * level;  // roughly where a player stands on that level
      // On level 1 the vehicles 0, 1 and 2 get Full, Bursts and None, and 3 to 5 repeat that, so
      // each policy is played twice per level. The level in the sum shifts the pairing: on level 2
      // vehicle 0 starts with Bursts.
      s.policy = policies[(level + v) % 3];
      run_driver::RunResult r = world->Play(s);
      // Reaching the finish page is all that is asked here; a run that crashes short of the goal
      // passes as well. The next test asks for completion.
      EXPECT_TRUE(r.finishPage) << "level " << level << " vehicle " << v << " " << run_driver::Name(s.policy)
                                << ": still running after 120 s at " << r.distance << " m";
    }
  }
}

TEST_F(WholeRun, TheFirstLevelIsCompletedByTheFirstVehicleOnAFreshStoreWhateverTheBoost) {
  for (BoostPolicy policy : {BoostPolicy::None, BoostPolicy::Full, BoostPolicy::Bursts}) {
    RunSetup s;
    // All other settings keep the defaults of RunSetup, so the three runs differ in nothing but
    // the boost policy.
    s.policy = policy;
    run_driver::RunResult r = world->Play(s);
    EXPECT_TRUE(r.completed) << run_driver::Name(policy) << ": " << r.distance << " m";
  }
}

// Launch speed on level 1 without the boost, km/h, by vehicle (catalogue order, by price) and engine
// level: every engine level bought makes the next launch faster, each level adds less than the one before
// (in km/h per level), and a dearer vehicle is faster than a cheaper one at the same level.
TEST_F(WholeRun, EveryEngineLevelLaunchesFasterWithSmallerGainsAndDearerVehiclesAreFaster) {
  const int engineLevels[] = {0, 2, 5, 10, 25, 50, 100};
  const float expected[6][7] = {
      {51, 58, 66, 77, 106, 138, 179},   // Hatchback
      {55, 62, 70, 83, 113, 150, 192},   // Sedan
      {59, 65, 74, 88, 118, 157, 195},   // Muscle
      {62, 69, 78, 91, 122, 159, 205},   // Sports
      {70, 76, 87, 101, 135, 175, 213},  // Pickup
      {82, 90, 101, 117, 153, 198, 235}, // Monster
  };
  ASSERT_EQ(world->vehicleCount(), 6);
  float measured[6][7] = {};
  for (int v = 0; v < 6; ++v) {
    for (int e = 0; e < 7; ++e) {
      RunSetup s;
      s.vehicle = v;
      s.engine = engineLevels[e];
      s.policy = BoostPolicy::None;
      s.timeoutSeconds = 20;  // the slowest launch comes 12 s after the start
      measured[v][e] = world->Play(s).launchSpeed;
      EXPECT_NEAR(measured[v][e], expected[v][e], 4.0f) << "vehicle " << v << " engine level " << engineLevels[e];
    }
  }
  // Gains per level over the spans from E0 to E5 (single levels there are too few km/h to rank), then on.
  const int spanEnds[] = {0, 2, 3, 4, 5, 6};
  for (int v = 0; v < 6; ++v) {
    for (int e = 1; e < 7; ++e)
      EXPECT_GT(measured[v][e], measured[v][e - 1]) << "vehicle " << v << " engine level " << engineLevels[e];
    float gainPerLevel = 1e9f;
    for (int i = 1; i < 6; ++i) {
      const int from = spanEnds[i - 1], to = spanEnds[i];
      const float gain = (measured[v][to] - measured[v][from]) / float(engineLevels[to] - engineLevels[from]);
      EXPECT_LT(gain, gainPerLevel) << "vehicle " << v << " engine levels " << engineLevels[from] << " to "
                                    << engineLevels[to];
      gainPerLevel = gain;
    }
  }
  for (int e = 0; e < 7; ++e)
    for (int v = 1; v < 6; ++v)
      EXPECT_GT(measured[v][e], measured[v - 1][e]) << "vehicle " << v << " engine level " << engineLevels[e];
}

// The course of each level as levels.json describes it: where the ramp ends and the platform begins.
struct CourseShape {
  float rampEnd = 0, platform = 0;
  run_driver::RunSetup reference;
};

std::vector<CourseShape> Courses() {
  const std::string path = std::string(CRASHGAME_SOURCE_ASSETS) + "/../tools/levelgen/levels.json";
  Json levels = ReadJsonFile(path, path);
  std::vector<CourseShape> courses;
  for (auto& l : levels["levels"]) {
    CourseShape c;
    c.rampEnd = l["runup"].get<float>() + l["ramp"]["length"].get<float>();
    c.platform = c.rampEnd + l["gap"]["length"].get<float>();
    auto& r = l["reference"];
    c.reference.level = static_cast<int>(courses.size()) + 1;
    c.reference.vehicle = r["vehicle"].get<int>();
    c.reference.engine = r["engine"].get<int>();
    c.reference.boost = r["boost"].get<int>();
    c.reference.bonus = r["bonus"].get<int>();
    courses.push_back(c);
  }
  return courses;
}

// The flight is a state of its own: no wheel is on the ramp after the launch, so the landing comes in the
// air's time past the ramp's end, with and without the boost; the first level's jump clears its gap
// either way, and with the boost held (as the window test plays it) the crash that ends it dents the
// vehicle: this run repeats exactly, a real-time window run does not.
TEST_F(WholeRun, EveryLevelLandsPastTheRampWellAfterTheLaunchWithAndWithoutTheBoost) {
  const std::vector<CourseShape> courses = Courses();
  ASSERT_EQ(courses.size(), 10u);
  for (const CourseShape& c : courses) {
    for (BoostPolicy policy : {BoostPolicy::None, BoostPolicy::Full}) {
      SCOPED_TRACE("level " + std::to_string(c.reference.level) + " " + run_driver::Name(policy));
      RunSetup s = c.reference;
      s.policy = policy;
      run_driver::RunResult r = world->Play(s);
      EXPECT_GT(r.launchZ, c.rampEnd) << "launched off the ramp";
      EXPECT_GT(r.landSeconds, 0.5f);
      EXPECT_GT(r.landZ, c.rampEnd + 5.0f);
      if (c.reference.level == 1) {
        EXPECT_GT(r.landZ, c.platform) << "the first level's gap is cleared";
        C_CarController* car = Session()->playerVehicle.get();
        ASSERT_NE(car, nullptr);
        if (policy == BoostPolicy::Full) {
          EXPECT_FALSE(car->originalMeshData.empty()) << "the crash dented the vehicle";
        }
      }
    }
  }
}

// Traffic drives off at the launch and, when the run is over, still drives, has reached the end of its lane
// or was stopped by the wreck: nothing else stands in its way.
TEST_F(WholeRun, TrafficIsStoppedOnlyByTheWreckOrTheEndOfItsLane) {
  int lanes = 0;
  for (const CourseShape& c : Courses()) {
    RunSetup s = c.reference;
    s.policy = BoostPolicy::Full;
    run_driver::RunResult r = world->Play(s);
    ASSERT_TRUE(r.finishPage) << "level " << s.level;
    const Vector3 wreck = Session()->playerVehicle->transform().position();
    for (AIcarontrack* traffic : Objects::FindObjectsOfType<AIcarontrack>()) {
      ++lanes;
      const Vector3 at = traffic->rigidbodyobj->position();
      const bool laneEnd = traffic->Currentdirection == AIcarontrack::Direction::Forward ? at.z >= traffic->Limitvalue
                                                                                          : at.z <= traffic->Limitvalue;
      const bool wreckArrived = wreck.z > at.z - 12.0f;  // it came to the traffic car, or slid on past it
      EXPECT_TRUE(traffic->isStartnow || laneEnd || wreckArrived)
          << "level " << s.level << ": traffic stopped at z " << at.z << " short of " << traffic->Limitvalue
          << ", the wreck at z " << wreck.z;
    }
  }
  EXPECT_GE(lanes, 5);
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
  // One second of frames gives a wrongly granted reward the time to arrive before the balance is
  // checked.
  Frames(60);
  EXPECT_EQ(C_API::GetCurrency(), 1000) << "a skipped video pays nothing";
  EXPECT_TRUE(Shown(Session()->finishMenu));
  video.watch = true;
  // The pin stopped where the first press left it; the second press reads it again.
  Find("/Canvas/Finish/Wheel/Dial/Pin")->transform().setLocalEulerAngles({0, 0, 45});
  Press("/Canvas/Finish/Wheel/FreeCoins");
  // With the pin at 45 degrees the pick is 3. The balance then grows by three times the score in
  // all, not by the score plus three times more: a score of 200 would lead from 1000 to 1600
  // coins.
  EXPECT_EQ(Session()->multiplier, 3);
  // The skipped video counts as a request too, hence 2.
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
  // The double grants the try at the end of this frame, so the index is not expected to be set
  // directly after the press.
  Frames(1);
  EXPECT_EQ(C_GameManager::Tryfreecarindex, 1);
  EXPECT_TRUE(Find("/Canvas/Garage/Select")->activeSelf());
  Press("/Canvas/Garage/Select");
  ASSERT_TRUE(Until([&] { return Shown(Session()->mainMenu); }, 1));
  Press("/Canvas/MainMenu/LevelsButton");
  ASSERT_TRUE(Until([&] { return Shown(Session()->sceneSelectMenu); }, 1));
  // Level 1 loads the same scene again, so its name cannot tell old from new. The handle turns
  // false once the old session is destroyed, and only then does the wait below look at the new
  // session's menu.
  Handle<C_GameManager> before(Session());
  Press("/Canvas/Levels/Viewport/Content/Level1");
  ASSERT_TRUE(Until([&] { return !before && Session() && Shown(Session()->mainMenu); }, 4));
  C_GameManager* g = Session();
  EXPECT_EQ(g->selectedVehicle, 1);
  EXPECT_EQ(g->playerVehicle.get(), g->allPlayerVehicles[1].get());
  EXPECT_TRUE(Find("/Canvas/Garage/Buy")->activeSelf()) << "offered for sale again";
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedVehicle"), 0) << "a free try is never the saved choice";
  // Starting the run is what uses up the try: the index is back at -1 while the vehicle is still
  // the one chosen for this run.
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
  // The scene is Theme4 but the current level number stays 1: a trial does not move the player's
  // own progress.
  EXPECT_EQ(C_GameManager::Currenthemenumber, 1);
  PlayToFinish();
  EXPECT_FALSE(Session()->gameCompleted) << "a fresh store falls short of level 4's gap";
  // The distance is stored under the level that was played, 4, and not under the player's current
  // level.
  EXPECT_GT(PlayerPrefs::GetFloat("Highestdistance4"), 0.0f);
  Press("/Canvas/Finish/Restart");
  // Leaving the trial leads back to the player's own level. The temporary unlock is cleared and
  // level 4 remains locked, so another go would need another video.
  ASSERT_TRUE(Until([] { return SceneManager::ActiveSceneName() == "Theme1"; }, 3));
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, -1);
  EXPECT_FALSE(C_API::CheckLevel(4));
}

// RSS of this process in kB.
long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  // The first two fields of statm are the total and the resident size, both in pages; the factor 4
  // counts a page as 4 kB.
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

TEST_F(WholeRun, TwoHundredRestartsLeaveNoObjectsNoSubscribersAndNoMemoryBehind) {
  run_driver::SessionWorld::PrepareStore(RunSetup{});
  world->LoadLevel(2);
  // A snapshot of the live objects and of the subscribers of eight events. The defaulted
  // comparison covers all nine numbers, so a leak of a single listener is enough to fail.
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
    // The baseline is taken after one full restart, so it describes a reloaded scene and not the
    // very first load. From restart 2 on each snapshot has to equal it exactly, which also catches
    // growth of one per restart.
    if (restart == 1) first = counts();
    if (restart > 1) {
      ASSERT_EQ(counts(), first) << "after restart " << restart;
    }
    // Memory gets twenty restarts to settle before it is measured; the end of the test allows 16
    // MB of growth over the remaining 180.
    if (restart == 20) rssAfterWarmUp = ResidentKb();
    C_GameManager* g = Session();
    g->StartGame();
    Frames(5);
    g->FinishGame();
    g->Restart(false);
    // The handle follows this one session. Waiting until it turns false keeps the next round from
    // picking up the old session, which may still be alive for some frames after Restart.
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

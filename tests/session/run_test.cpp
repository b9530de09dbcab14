// The run: start, launch, boost, scoring, the end-of-run watch, the finish page and its payouts.

#include "platform/core/input.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"
#include "session_support.hpp"

using namespace platform;
using namespace session_test;

namespace {

class RunTest : public SessionTest {};

TEST_F(RunTest, SceneStartReadsTheLevelUnlocksLevelOneAndOpensTheMainMenuAfterOneSecond) {
  BuildLevel("Theme7");
  // The level number comes from the scene's name, but playing a scene does not unlock it: level 1
  // is open here and level 7 is not.
  EXPECT_EQ(C_GameManager::Currenthemenumber, 7);
  EXPECT_TRUE(C_API::CheckLevel(1));
  EXPECT_FALSE(C_API::CheckLevel(7));
  EXPECT_EQ(TextOf("MainMenu/Cash"), "1000");
  Seconds(1.0f);
  EXPECT_FALSE(Shown("MainMenu"));
  // The menu is due at one second; the extra 0.3 s leaves time for the page switch to show.
  Seconds(0.3f);
  EXPECT_TRUE(Shown("MainMenu"));
  // The menu page is reported with 1 even in Theme7, while the in-game page carries the level
  // being played.
  EXPECT_EQ(orchestrator.entries, (std::vector<RecordingOrchestrator::Entry>{{"page Menu", 1}}));
  EXPECT_EQ(TextOf("InGame/MaxDistance"), "500 M");  // no finish trigger in this level
}

TEST_F(RunTest, MaxDistanceRunsFromTheSpawnPointToTheFinishTrigger) {
  BuildLevel("Theme3");
  EXPECT_FLOAT_EQ(session->maxDistance, 300.0f);
  EXPECT_EQ(TextOf("Finish/MaxDistance"), "300 M");
}

TEST_F(RunTest, StartGameHandsOverTheVehicleAndReportsPlayAndTheInGamePage) {
  BuildLevel("Theme2");
  Seconds(1.5f);
  // The menu page has been reported by now; clearing leaves just what StartGame itself sends.
  orchestrator.entries.clear();
  // An index of 0 or more is a pending free try, which StartGame uses up by setting it back to -1.
  C_GameManager::Tryfreecarindex = 2;
  session->StartGame();
  EXPECT_TRUE(session->gameStarted);
  EXPECT_TRUE(car()->isControllable);
  EXPECT_EQ(C_GameManager::Tryfreecarindex, -1);
  // Despite its name, launchPosition is taken at the start of the run, not at the launch; distance
  // is measured from it.
  EXPECT_EQ(session->launchPosition, car()->transform().position());
  Seconds(0.3f);
  EXPECT_TRUE(Shown("InGame"));
  EXPECT_FALSE(Shown("MainMenu"));
  EXPECT_EQ(orchestrator.entries,
            (std::vector<RecordingOrchestrator::Entry>{{"action Menu_Play", 1}, {"page InGame", 2}}));
}

TEST_F(RunTest, PlayBeforeTheMenuDelayKeepsTheMenuFromOpeningOverTheRun) {
  BuildLevel();
  // The opening of the menu is still pending here. Two seconds carry the test past its due time,
  // where a late menu would cover the in-game page.
  session->StartGame();
  Seconds(2.0f);
  EXPECT_TRUE(Shown("InGame"));
  EXPECT_FALSE(Shown("MainMenu"));
}

TEST_F(RunTest, BeforeTheStartDistanceStaysZeroAndBeforeTheLaunchTheLaunchSpeedIsEmpty) {
  BuildLevel();
  // Moving the vehicle 40 m before the start must not count: the origin is taken at StartGame, so
  // the 12.4 m below are measured from here.
  car()->transform().setPosition({0, 0.5f, 40});
  Frames(3);
  EXPECT_FLOAT_EQ(session->distance, 0.0f);
  session->StartGame();
  car()->transform().setPosition(session->launchPosition + Vector3(0, 0, 12.4f));
  car()->speed = 99.6f;
  Frames(1);
  EXPECT_EQ(TextOf("InGame/LaunchSpeed"), "");
  EXPECT_EQ(TextOf("InGame/Distance"), "12");
  // Labels show whole numbers, 99.6 as 100, while the launchSpeed field keeps the fraction.
  EXPECT_EQ(TextOf("InGame/Speed"), "100");
  // Launch records the vehicle's speed at this moment and takes the controls away; until then the
  // launch label stays empty.
  session->Launch();
  Frames(1);
  EXPECT_FLOAT_EQ(session->launchSpeed, 99.6f);
  EXPECT_FALSE(car()->isControllable);
  EXPECT_EQ(TextOf("InGame/LaunchSpeed"), "100");
}

// Scores while the run is on and on the finish page, for the bonus levels at the ends of the range.
struct ScoreCase {
  int bonusLevel;
  // The fraction matters: it is still there when the multiplier is applied, so 150.5 × 10 gives
  // 1505 rather than 1500.
  float distance;
  int crash, flip, drag;
  int bonusScore;  // running and final
  int score;       // running and final: what the exits pay
  int reward;      // the finish page's distance + destruction figure
};

class ScoreTable : public RunTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTable, TheRunningScoreIsWhatTheFinishPays) {
  const ScoreCase c = GetParam();
  // Stored before the level is built, so the value is in place whenever the session reads it.
  PlayerPrefs::SetInt("_BonusLevel", c.bonusLevel);
  BuildLevel();
  Seconds(1.5f);
  session->StartGame();
  Seconds(0.3f);
  C_GameManager::_checkflipnowevent.Raise(c.flip);
  C_GameManager::_checkdragowevent.Raise(c.drag);
  car()->Islaunched = true;
  session->Launch();
  car()->transform().setPosition(session->launchPosition + Vector3(0, 0, c.distance));
  car()->crashScore = c.crash;
  // A moving vehicle keeps the rest watch from counting while the running score is read.
  car()->speed = 30;
  Frames(1);
  EXPECT_EQ(session->bonusScore, c.bonusScore);
  EXPECT_EQ(session->score, c.score);
  EXPECT_EQ(TextOf("InGame/Score"), std::to_string(c.score));

  // A crash at rest for 2.2 s outlasts the two-second watch, so the run ends and the final figures
  // can be compared with the running ones.
  car()->isCrashed = true;
  car()->speed = 0;
  Seconds(2.2f);
  ASSERT_FALSE(session->gameStarted);
  EXPECT_EQ(session->score, c.score);
  EXPECT_EQ(TextOf("Finish/Reward"), std::to_string(c.reward));
  EXPECT_EQ(TextOf("Finish/Bonus"), std::to_string(c.bonusScore));
  // An exit without a video pays the score on top of the starting 1000.
  session->Restart(false);
  EXPECT_EQ(C_API::GetCurrency(), 1000 + c.score);
}

// The multiplier rises evenly from 1 at level 0 to 10 at level 100, so level 50 gives 5.5: 200 ×
// 5.5 + 2000 = 3100, of which 200 is the reward and 2900 the bonus. At level 100, 150.5 × 10 =
// 1505 splits into 150 and 1355. The reward drops its fraction, and reward plus bonus equals the
// score in each row.
INSTANTIATE_TEST_SUITE_P(BonusLevels, ScoreTable,
                         ::testing::Values(
                             // level 0: multiplier 1, score = distance + destruction + flip + drag
                             ScoreCase{0, 120.5f, 30, 1000, 52, 1052, 1202, 150},
                             // level 100: ×10, the multiplier's share counted once
                             ScoreCase{100, 120.5f, 30, 0, 0, 1355, 1505, 150},
                             ScoreCase{50, 200.0f, 0, 2000, 0, 2900, 3100, 200}));

TEST_F(RunTest, TheLastFlipAndDragReportsCountAndTheDragLabelKeepsItsFirstText) {
  BuildLevel();
  session->StartGame();
  C_GameManager::_checkflipnowevent.Raise(1000);
  // A later report replaces the earlier one and is not added to it: 2000, not 3000.
  C_GameManager::_checkflipnowevent.Raise(2000);
  C_GameManager::_checkdragowevent.Raise(50);
  C_GameManager::_checkdragowevent.Raise(63);
  EXPECT_EQ(session->Flipscore, 2000);
  EXPECT_EQ(session->Dragscore, 63);
  EXPECT_EQ(TextOf("InGame/FlipBonus/Value"), "2000");
  // The score uses the last drag value, 63, while the label stays at the 50 it showed first.
  EXPECT_EQ(TextOf("InGame/DragBonus/Value"), "50");
  EXPECT_TRUE(Shown("InGame/FlipBonus"));
}

TEST_F(RunTest, BoostDrainsOnlyWhileHeldAfterTheLaunchAndTheGaugeShowsWhatIsLeft) {
  BuildLevel();
  session->StartGame();
  Frames(1);
  // The pointer goes down before the launch and stays down, so the drain must begin at the launch
  // without a new press.
  Input::SetPointer(true, {10, 10});
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(car()->boostTime, 3.0f) << "no boost on the run-up";
  car()->Islaunched = true;
  car()->speed = 50;  // in flight: the run goes on
  session->Launch();
  auto* gauge = Obj("UI/InGame/Booster")->GetComponent<Image>();
  EXPECT_FLOAT_EQ(gauge->fillAmount(), 1.0f);
  Seconds(1.5f);
  EXPECT_NEAR(car()->boostTime, 1.5f, 0.03f);
  // 1.5 s of the 3 s are left, hence half a gauge.
  EXPECT_NEAR(gauge->fillAmount(), 0.5f, 0.01f);
  Input::SetPointer(false, {10, 10});
  Seconds(1.0f);
  EXPECT_NEAR(car()->boostTime, 1.5f, 0.03f);
  Input::SetPointer(true, {10, 10});
  // Holding for longer than the 1.5 s left empties the boost. The last step may take boostTime
  // slightly below zero, but the gauge stops at 0.
  Seconds(3.0f);
  EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.0f);
  EXPECT_LE(car()->boostTime, 0.0f);
  EXPECT_GT(car()->boostTime, -0.05f) << "an empty gauge stops the drain";
}

TEST_F(RunTest, AnEmptyGaugeRaisesTheBoostEmptyEventOnlyWhileTheTapToPlayStepIsPending) {
  struct Counter {
    int n = 0;
    void Hit() { ++n; }
  } counter;
  C_GameManager::OnBoosteremptyevent.Add(&counter, &Counter::Hit);
  // A stored "true" silences the event; with "false" it is raised for as long as the gauge is
  // empty and the pointer held.
  for (const char* help : {"true", "false"}) {
    PlayerPrefs::SetString("Taptostarthelp", help);
    counter.n = 0;
    BuildLevel();
    session->StartGame();
    car()->Islaunched = true;
    // A tenth of a second of boost is gone early in the half-second hold, leaving about 0.4 s of
    // empty steps to count.
    car()->boostTime = 0.1f;
    session->Launch();
    Input::SetPointer(true, {1, 1});
    Seconds(0.5f);
    // Released so that the next pass of the loop does not begin with the pointer still held.
    Input::SetPointer(false, {1, 1});
    if (std::string(help) == "true") EXPECT_EQ(counter.n, 0);
    else EXPECT_GT(counter.n, 10) << "raised in every step while the gauge stays empty";
  }
  // The event is static and outlives this test, while counter is a local; left subscribed, it
  // would be called after it is gone.
  C_GameManager::OnBoosteremptyevent.Remove(&counter, &Counter::Hit);
}

TEST_F(RunTest, TheWreckEndsTheRunAfterTwoSecondsOfAccumulatedRest) {
  BuildLevel();
  Seconds(1.5f);
  session->StartGame();
  car()->Islaunched = true;
  session->Launch();
  car()->transform().setPosition(session->launchPosition + Vector3(0, 0, 80));
  car()->isCrashed = true;
  // Slow enough to count as rest, though not quite zero.
  car()->speed = 0.5f;
  orchestrator.entries.clear();
  Seconds(1.0f);
  car()->speed = 5;  // moves again: the count pauses
  // Rest adds up across the pause: 1.0 s before it, 1.6 s after the next wait, 2.1 s after the
  // last. A watch that started over would still be running at the end.
  Seconds(3.0f);
  EXPECT_TRUE(session->gameStarted);
  EXPECT_TRUE(Obj("Paperblast")->activeSelf());
  GameObject* flag = Obj("Flag");
  EXPECT_TRUE(flag->activeSelf());
  EXPECT_EQ(flag->transform().position(), car()->transform().position() + Vector3(4, -1, 0));
  car()->speed = 0;
  Seconds(0.6f);
  // The win is reported while the run is still on, and the last check below makes sure that ending
  // it does not report again.
  EXPECT_EQ(orchestrator.Count("action Lvl_Win"), 1);
  EXPECT_TRUE(session->gameStarted);
  Seconds(0.5f);
  EXPECT_FALSE(session->gameStarted);
  EXPECT_FALSE(Obj("Paperblast")->activeSelf());
  EXPECT_TRUE(Obj("Paperblast2")->activeSelf());
  Seconds(0.3f);
  EXPECT_TRUE(Shown("Finish"));
  EXPECT_EQ(orchestrator.Count("page LCPage"), 1);
  EXPECT_EQ(orchestrator.Count("action Lvl_Win"), 1);
}

TEST_F(RunTest, AWreckThatKeepsSlidingNeverEndsTheRun) {
  BuildLevel();
  session->StartGame();
  car()->Islaunched = true;
  session->Launch();
  car()->isCrashed = true;
  // Exactly 1.0 is already too fast to count as rest, whereas the 0.5 of the test above counts.
  car()->speed = 1.0f;
  Seconds(10.0f);
  EXPECT_TRUE(session->gameStarted);
}

TEST_F(RunTest, ALaunchedVehicleThatRestsOnItsWheelsWithoutACrashEndsTheRunToo) {
  BuildLevel();
  session->StartGame();
  car()->Islaunched = true;
  session->Launch();
  // isCrashed stays unset here: being launched and at rest is enough to end the run.
  car()->speed = 0;
  Seconds(2.2f);
  EXPECT_FALSE(session->gameStarted);
}

// A vehicle thrown over the walls falls past every floor: the run ends as for a resting wreck.
TEST_F(RunTest, AVehicleThatHasLeftTheWorldEndsTheRunWhileItFalls) {
  BuildLevel();
  session->StartGame();
  car()->Islaunched = true;
  session->Launch();
  car()->isCrashed = true;
  car()->transform().setPosition({0, -150, 0});
  // At this speed the rest rule would keep the run open, so it is the height of -150 that ends it.
  car()->speed = 300;
  Seconds(2.5f);  // two seconds of the watch, then the page switch
  EXPECT_FALSE(session->gameStarted);
  EXPECT_TRUE(Shown("Finish"));
}

TEST_F(RunTest, AStandingVehicleBeforeTheLaunchNeverEndsTheRun) {
  BuildLevel();
  session->StartGame();
  car()->isCrashed = true;  // a bump while it stood at the spawn point
  car()->speed = 0;
  Seconds(5.0f);
  EXPECT_TRUE(session->gameStarted);
}

TEST_F(RunTest, AFailedRunOffersRestartAndStoresTheBestDistanceOfItsLevel) {
  BuildLevel("Theme4");
  C_GameManager::Currenthemenumber = 4;
  PlayRun(150.4f, 20, false);
  // The store keeps the exact distance under the level's own key, and the finish page shows it as
  // a whole number.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Highestdistance4"), 150.4f);
  EXPECT_EQ(TextOf("Finish/Best"), "150");
  EXPECT_TRUE(Shown("Finish/Restart"));
  EXPECT_FALSE(Shown("Finish/Next"));
  EXPECT_EQ(C_GameManager::Currenthemenumber, 4);
  EXPECT_FALSE(C_API::CheckLevel(5));
}

TEST_F(RunTest, ACompletedLevelUnlocksTheNextAndKeepsTheBestDistanceUnderThePlayedLevel) {
  PlayerPrefs::SetFloat("Highestdistance3", 500.0f);
  BuildLevel("Theme3");
  PlayRun(320.0f, 0, true);
  EXPECT_EQ(C_GameManager::Currenthemenumber, 4);
  EXPECT_TRUE(C_API::CheckLevel(4));
  // Completion moves the current level from 3 to 4. The best distance must be filed under the
  // level just played, or it would turn up as a record for level 4.
  EXPECT_FALSE(PlayerPrefs::HasKey("Highestdistance4"));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Highestdistance3"), 500.0f) << "a shorter run keeps the best";
  EXPECT_EQ(TextOf("Finish/Best"), "500");
  EXPECT_FALSE(Shown("Finish/Restart"));
  EXPECT_TRUE(Shown("Finish/Next"));
}

TEST_F(RunTest, CompletingLevelTenStaysOnLevelTen) {
  BuildLevel("Theme10");
  PlayRun(400.0f, 0, true);
  EXPECT_EQ(C_GameManager::Currenthemenumber, 10);
  // There is no level 11 to go to, so the next-level exit loads level 10 again.
  session->CheckAndLoadNextScene();
  Seconds(1.2f);
  EXPECT_EQ(LoadingPage::Levelname, "Theme10");
}

TEST_F(RunTest, TheExitsPayOnceAndReloadThroughTheLoadingPage) {
  BuildLevel("Theme2");
  PlayRun(100.0f, 10, false);
  ASSERT_EQ(session->score, 110);
  session->Restart(false);
  session->Restart(false);  // a second press before the reload
  // The exits share one payment: after three calls the balance is 1000 + 110.
  session->CheckAndLoadNextScene();
  EXPECT_EQ(C_API::GetCurrency(), 1110);
  // The reload destroys this session and leaves the plain pointer dangling; the handle turns false
  // instead, which makes it fit for the check below.
  Handle<C_GameManager> played(session);
  int frames = 0;
  // The limit of 60 frames makes a reload that does not come fail the test instead of hanging it.
  while (!Shown("Loading") && frames < 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0f, 0.5f, 0.02f) << "the restart reloads 0.5 s after the press";
  EXPECT_EQ(LoadingPage::Levelname, "Theme2");
  Seconds(0.5f);
  EXPECT_FALSE(played) << "a fresh scene";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme2");
  EXPECT_EQ(C_API::GetCurrency(), 1110);
}

TEST_F(RunTest, ARewardedRestartPaysAndReloadsOnlyAfterAWatchedVideo) {
  BuildLevel("Theme2");
  PlayRun(100.0f, 0, false);
  // A video closed early neither pays nor uses up the exit, so the second press can still succeed.
  video.watch = false;
  session->Restart(true);
  Seconds(1.0f);
  EXPECT_EQ(video.requests, 1);
  EXPECT_EQ(C_API::GetCurrency(), 1000);
  EXPECT_TRUE(Shown("Finish"));
  video.watch = true;
  session->Restart(true);
  // The video double hands out the reward at the end of a frame, not inside Restart.
  Frames(1);
  EXPECT_EQ(C_API::GetCurrency(), 1100);
}

TEST_F(RunTest, WithoutAVideoBridgeARewardedRestartDoesNothing) {
  // With no bridge there is nothing to play the video, so the rewarded exit must not fall through
  // to the plain one and pay.
  RewardVideoBridge::Install(nullptr);
  BuildLevel();
  PlayRun(100.0f, 0, false);
  session->Restart(true);
  Seconds(1.0f);
  EXPECT_EQ(C_API::GetCurrency(), 1000);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme1");
}

TEST_F(RunTest, TheDumpCarriesTheRunOnceItHasStarted) {
  BuildLevel();
  EXPECT_FALSE(AutomationRegistry::DumpSections().contains("run"));
  session->StartGame();
  car()->transform().setPosition(session->launchPosition + Vector3(0, 0, 10));
  Frames(1);
  // Taken anew after the frame, because the distance in it is the one the last frame worked out.
  Json run = AutomationRegistry::DumpSections()["run"];
  EXPECT_FLOAT_EQ(run["distance"].get<float>(), 10.0f);
  EXPECT_EQ(run["gameStarted"], true);
  EXPECT_EQ(run["Islaunched"], false);
  EXPECT_EQ(run["position"].size(), 3u);
}

TEST_F(RunTest, AddMoneyAndResetAreSceneButtonsWithPlainEffects) {
  BuildLevel("Theme5");
  session->AddMoney();
  EXPECT_EQ(C_API::GetCurrency(), 11000);
  EXPECT_EQ(TextOf("MainMenu/Cash"), "11000");
  // Reset removes the saved currency instead of writing a zero, and returns to Theme1 from
  // whichever level is open, here Theme5.
  session->Reset();
  EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
  EXPECT_EQ(LoadingPage::Levelname, "Theme1");
  Frames(5);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme1");
}

}  // namespace

// Levels: the level page, the level trial, the tutorial's level step and the loading page.

#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "session_support.hpp"

using namespace platform;
using namespace session_test;

namespace {

// Tests drive the level page through its buttons and then follow the scene change with Loads.
// `session` belongs to the current scene, so after a load it is valid only because Loads fetches
// it again.
class LevelsTest : public SessionTest {
 protected:
  Selecttheme* LevelPage() const { return Obj("UI/Levels")->GetComponent<Selecttheme>(); }
  void ShowLevelPage() { Obj("UI/Levels")->SetActive(true); }
  // Reads the lock's own active flag; the tests show the page first and then look at its locks.
  bool Locked(int level) const { return Obj("UI/Levels/Level" + std::to_string(level) + "/Lock")->activeSelf(); }
  /// Frames until the scene named `name` is active (at most 2 s); false when it never comes.
  bool Loads(const std::string& name) {
    // Stops at the first frame on which the scene is active. If it is active already, no frame
    // runs here.
    for (int i = 0; i < 120 && SceneManager::ActiveSceneName() != name; ++i) Frames(1);
    const bool loaded = SceneManager::ActiveSceneName() == name;
    if (!loaded) return false;
    // The previous session went away with its scene, so the pointer is renewed before anything
    // uses it. When the load never comes it is left as it was.
    session = C_GameManager::Instance();
    Frames(1);  // the new scene's first frame: its session starts
    return true;
  }
  void Press(int level) { Obj("UI/Levels/Level" + std::to_string(level))->GetComponent<Button>()->Press(); }
};

TEST_F(LevelsTest, AFreshStoreShowsOnlyLevelOneOpen) {
  BuildLevel();
  ShowLevelPage();
  EXPECT_FALSE(Locked(1));
  for (int n = 2; n <= 10; ++n) EXPECT_TRUE(Locked(n)) << n;
}

TEST_F(LevelsTest, UnlockLevelsOpensOneToNineButNotTen) {
  BuildLevel();
  session->UnlockLevels();
  ShowLevelPage();
  for (int n = 1; n <= 9; ++n) EXPECT_FALSE(Locked(n)) << n;
  EXPECT_TRUE(Locked(10));
}

// The same call is made before and after the unlock: the refused one must leave no SelectedScene
// behind, the accepted one stores 2 and goes through the loading page.
TEST_F(LevelsTest, AnOpenLevelLoadsThroughTheLoadingPageAndALockedOneShowsTheLockedPage) {
  BuildLevel();
  session->SelectScene(2);
  EXPECT_TRUE(Shown("Locked"));
  EXPECT_FALSE(PlayerPrefs::HasKey("SelectedScene"));
  C_API::UnlockLevel(2);
  session->SelectScene(2);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedScene"), 2);
  EXPECT_TRUE(Shown("Loading"));
  ASSERT_TRUE(Loads("Theme2"));
  EXPECT_EQ(C_GameManager::Currenthemenumber, 2);
}

TEST_F(LevelsTest, PressingAnOpenLevelClearsATrialAndReportsThePlayAction) {
  // A trial of level 5 is pending before the level is built. Pressing an open level must set it to
  // -1, which means no trial, and not to the pressed level.
  Selecttheme::Temporaryunlockedtheme = 5;
  BuildLevel();
  ShowLevelPage();
  Press(1);
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, -1);
  EXPECT_EQ(orchestrator.Count("action LvlSelection_Play"), 1);
  EXPECT_TRUE(Loads("Theme1"));
}

// Two level numbers are in play during a trial: Currenthemenumber is the player's own progress
// (1), sceneLevel the course being driven (6). Completing the run moves progress from 1 to 2 and
// leaves level 7 locked, while the distance is stored for level 6.
TEST_F(LevelsTest, ALevelTrialPlaysTheLockedLevelAsARunOfThePlayersOwnLevel) {
  BuildLevel("Theme1");
  ShowLevelPage();
  Press(6);
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, 6);
  EXPECT_EQ(video.requests, 1);
  ASSERT_TRUE(Loads("Theme6"));
  EXPECT_EQ(C_GameManager::Currenthemenumber, 1) << "the trial keeps the player's level";
  EXPECT_EQ(session->sceneLevel(), 6);

  PlayRun(250.0f, 0, true);
  EXPECT_EQ(C_GameManager::Currenthemenumber, 2);
  EXPECT_TRUE(C_API::CheckLevel(2)) << "the player's own next level opens";
  EXPECT_FALSE(C_API::CheckLevel(7));
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Highestdistance6"), 250.0f) << "the best distance of the course driven";

  session->Restart(false);  // the restart ends the trial and goes back to the player's own level
  ASSERT_TRUE(Loads("Theme2"));
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, -1);
  EXPECT_EQ(C_GameManager::Currenthemenumber, 2);
}

// Unlike Restart, this exit does not clear the trial: the player's next level, Theme2, loads while
// the trial of level 4 stays recorded.
TEST_F(LevelsTest, TheNextLevelExitKeepsTheTrialPending) {
  BuildLevel("Theme1");
  ShowLevelPage();
  Press(4);
  ASSERT_TRUE(Loads("Theme4"));
  PlayRun(300.0f, 0, true);
  session->CheckAndLoadNextScene();
  ASSERT_TRUE(Loads("Theme2"));
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, 4);
}

TEST_F(LevelsTest, AnUnwatchedTrialVideoLoadsNothingAndFurtherLockedPressesAskForNoVideo) {
  // The video is requested but not watched to the end, so the trial is recorded without its level
  // being loaded.
  video.watch = false;
  BuildLevel();
  ShowLevelPage();
  Press(3);
  Frames(2);
  // With the trial of level 3 pending, this press is still reported, hence two play actions, but
  // it neither asks for a second video nor replaces 3 by 5.
  Press(5);
  Frames(10);
  EXPECT_EQ(video.requests, 1);
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, 3);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme1");
  EXPECT_EQ(orchestrator.Count("action LvlSelection_Play"), 2);
}

TEST_F(LevelsTest, WithoutAVideoBridgeALockedPressRecordsTheTrialButLoadsNothing) {
  RewardVideoBridge::Install(nullptr);
  BuildLevel();
  LevelPage()->Changetheme(3);
  // Ten frames give an unwanted load time to show itself before the scene name is checked.
  Frames(10);
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, 3);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme1");
}

TEST_F(LevelsTest, TheTutorialsLevelStepOffersOnlyLevelTwoWithoutAVideo) {
  // The flag is stored as text, so the step is switched on by the string "false" and ended by
  // "true". It is set before the level is built.
  PlayerPrefs::SetString("Themehelp", "false");
  BuildLevel();
  ShowLevelPage();
  // In this step the locks are hidden on all ten levels, so what limits the choice is
  // `interactable`, true for level 2 alone.
  for (int n = 1; n <= 10; ++n) {
    EXPECT_FALSE(Locked(n)) << n;
    EXPECT_EQ(Obj("UI/Levels/Level" + std::to_string(n))->GetComponent<Button>()->interactable, n == 2) << n;
  }
  EXPECT_TRUE(Obj("UI/Levels/Hand")->activeSelf());
  auto* scroll = Obj("UI/Levels")->GetComponent<ScrollRect>();
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  Press(2);
  EXPECT_EQ(PlayerPrefs::GetString("Themehelp"), "true");
  // The press is recorded as a trial although no video is asked for, and so the player's own level
  // is still 1 after Theme2 has loaded.
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, 2);
  EXPECT_EQ(video.requests, 0);
  EXPECT_EQ(orchestrator.Count("action LvlSelection_Play"), 0) << "the tutorial's press reports nothing";
  ASSERT_TRUE(Loads("Theme2"));
  EXPECT_EQ(C_GameManager::Currenthemenumber, 1);
}

TEST_F(LevelsTest, ClosingTheLevelPageGoesStraightBackToTheMainMenu) {
  BuildLevel();
  ShowLevelPage();
  // Cleared after the page is open, so any entry found below would come from closing it. No frame
  // runs in between: the main menu must be back within the call itself.
  orchestrator.entries.clear();
  session->Closethemebutton();
  EXPECT_FALSE(Shown("Levels"));
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_TRUE(orchestrator.entries.empty());
}

// The loading page's bar and caption for a given load progress.
struct ProgressCase {
  float progress;
  // The progress plus 0.1, capped at 1: 0.45 gives 0.55, and 1.0 gives 1.0 rather than 1.1.
  float fill;
  // Shows the fill as a whole percentage, not the raw progress, so a load at 0 already reads 10 %.
  const char* caption;
};
// Takes the level helpers from LevelsTest and adds one ProgressCase per run.
class LoadingProgress : public LevelsTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LoadingProgress, BarAndCaption) {
  BuildLevel();
  auto* page = Obj("UI/Loading")->GetComponent<LoadingPage>();
  Obj("UI/Loading")->SetActive(true);
  // The page is given an operation made by hand, so the progress can be set freely; the next frame
  // makes the page read it.
  page->_async = std::make_shared<AsyncOperation>();
  page->_async->progress = GetParam().progress;
  Frames(1);
  EXPECT_NEAR(Obj("UI/Loading/Bar")->GetComponent<Image>()->fillAmount(), GetParam().fill, 1e-6f);
  EXPECT_EQ(TextOf("Loading/Caption"), GetParam().caption);
}
// 0.9 is where the bar first reaches full, and 1.0 checks that it goes no further.
INSTANTIATE_TEST_SUITE_P(Progress, LoadingProgress,
                         ::testing::Values(ProgressCase{0.0f, 0.1f, "LOADING 10 %"}, ProgressCase{0.45f, 0.55f, "LOADING 55 %"},
                                           ProgressCase{0.9f, 1.0f, "LOADING 100 %"},
                                           ProgressCase{1.0f, 1.0f, "LOADING 100 %"}));

TEST_F(LevelsTest, ASecondLoadRequestWhileTheFirstRunsIsIgnored) {
  BuildLevel();
  auto* page = Obj("UI/Loading")->GetComponent<LoadingPage>();
  LoadingPage::Levelname = "Theme3";
  page->Open();
  page->Gotolevel();
  // Levelname is static and changed while Theme3 is loading; the second Gotolevel must not pick it
  // up. The ten frames after the load would reveal a late switch to Theme5.
  LoadingPage::Levelname = "Theme5";
  page->Gotolevel();
  ASSERT_TRUE(Loads("Theme3"));
  Frames(10);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme3");
}

TEST_F(LevelsTest, WithoutALoadingPageLevelChoicesOnlyStoreTheSceneAndRestartsOnlyClearTheTrial) {
  BuildLevel();
  // A handle does not keep its object alive and turns false once it is destroyed. The check needs
  // it, because the scene would be called Theme1 after a reload as well.
  const Handle<C_GameManager> kept(session);
  session->_loadingpage.reset();
  Selecttheme::Temporaryunlockedtheme = 4;
  session->Gotolevel(1);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedScene"), 1);
  session->Loadscene();
  EXPECT_EQ(Selecttheme::Temporaryunlockedtheme, -1);
  Frames(10);
  EXPECT_EQ(engine->activeScene()->name(), "Theme1");
  EXPECT_TRUE(kept) << "no scene was loaded: the session of the level is still there";
}

}  // namespace

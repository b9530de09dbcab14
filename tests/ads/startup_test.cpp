// The app's start-up in the first scene: the session count, the loading screen and its caption,
// the wait for the configuration, the one menu-scene load and the launch interstitial.

#include <gmock/gmock.h>

#include "ads_support.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/texture.hpp"

using namespace platform;

namespace ads_test {
namespace {

class StartUp : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    GameObject* screen = Objects::Create("Loading");
    Objects::DontDestroyOnLoad(screen);
    caption = screen->AddComponent<Text>();
    bar = Objects::Create("Bar")->AddComponent<Image>();
    Objects::DontDestroyOnLoad(&bar->gameObject());
    manager->Loading = screen;
    manager->LoadingTxt = caption;
    manager->LoadingBar = bar;
    engine->sceneLoaded.Add(this, &StartUp::Loaded);
  }
  void TearDown() override {
    engine->sceneLoaded.Remove(this, &StartUp::Loaded);
    AdsTest::TearDown();
  }
  void Loaded(Scene&, int buildIndex) { menuLoads += buildIndex == 1; }
  /// Frames until the menu scene is there (at most `seconds`), noting every caption shown.
  void RunUntilMenu(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && menuLoads == 0; ++i) {
      Frames(1);
      if (captions.empty() || captions.back() != caption->text) captions.push_back(caption->text);
    }
  }

  Text* caption = nullptr;
  Image* bar = nullptr;
  int menuLoads = 0;
  std::vector<std::string> captions;
};

TEST_F(StartUp, TheMenuSceneLoadsAfterThreeSecondsWithItsProgressAndTheLaunchInterstitialFollows) {
  manager->Interstitial_Launch_Ad = true;
  Frames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("SessionCount", 0), 1);
  EXPECT_TRUE(manager->Loading->activeSelf());
  EXPECT_TRUE(manager->IsForceHideBannerAd);
  adapter->InitId();
  Seconds(2.9f);
  EXPECT_FALSE(manager->IsMenuLoaded);
  RunUntilMenu(2);
  EXPECT_EQ(menuLoads, 1);
  // "Loading " and the progress in whole percent, from 0 up to 100 with a step between.
  std::erase(captions, "");
  ASSERT_GE(captions.size(), 3u);
  EXPECT_EQ(captions.front(), "Loading 0%");
  EXPECT_EQ(captions.back(), "Loading 100%");
  int last = -1;
  for (const std::string& shown : captions) {
    ASSERT_THAT(shown, ::testing::MatchesRegex("Loading [0-9]+%"));
    const int percent = std::stoi(shown.substr(8));
    EXPECT_GT(percent, last);
    last = percent;
  }
  EXPECT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_FALSE(manager->Loading->activeSelf());
  EXPECT_FALSE(manager->IsForceHideBannerAd);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Theme1");
  Frames(2);
  int shows = 0;
  for (auto& call : AdCalls()) shows += call == "interstitial show";
  EXPECT_EQ(shows, 1);
}

TEST_F(StartUp, APictureAlreadyThereOrTheConfigurationOpensTheMenuAtOnceAndOnlyOnce) {
  manager->MenuAdTexture = std::make_shared<Texture2D>(2, 2);
  Frames(1);
  manager->OpenMenuScene(0, true);  // the configuration switched the promotion off
  manager->LoadFirstScene();        // and the welcome gift closed
  RunUntilMenu(0.5f);
  EXPECT_EQ(menuLoads, 1);
  Seconds(4);
  EXPECT_EQ(menuLoads, 1);
  // Later calls only hide the loading screen.
  manager->Loading->SetActive(true);
  manager->LoadFirstScene();
  EXPECT_FALSE(manager->Loading->activeSelf());
}

TEST_F(StartUp, TheScreenSaysWhetherTheGameIsLandscape) {
  struct Case {
    int width, height;
    bool landscape;
  };
  for (const Case& c : {Case{1920, 1080, true}, Case{1080, 1920, false}, Case{1000, 1000, false}}) {
    Canvas::SetScreenSize(c.width, c.height);
    AdManager probe;
    GameObject* o = Objects::Create("Probe");
    o->SetActive(false);
    auto* other = o->AddComponent<AdManager>();
    o->SetActive(true);
    EXPECT_EQ(other->IsLandScapeGame, c.landscape) << c.width << " x " << c.height;
    Objects::Destroy(o);
    Frames(1);
  }
  Canvas::SetScreenSize(1280, 720);
}

}  // namespace
}  // namespace ads_test

// The two promotion surfaces as the player meets them: the menu promotion over the main menu, and
// the more-games panel going round the list from one appearance to the next.
#include <gtest/gtest.h>

#include "platform/device/automation.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/texture.hpp"
#include "tests/config/start_up_fixture.hpp"

using config_test::StartUp;
using platform::GameObject;
using platform::Objects;

namespace {

// Builds a holder with the MenuAdPage component, a page below it that carries the picture, and a
// close button below the page. The tests then drive it through RunActions and simulated frames.
class PromotionPages : public StartUp {
 protected:
  void SetUp() override {
    StartUp::SetUp();
    Launch();
    ads->IsMenuLoaded = true;  // stays in this scene: the pages here are not kept objects
    // The picture and link are set directly, so the promotion is ready without any download.
    ads->MenuAdTexture = std::make_shared<platform::Texture2D>(16, 9, platform::Color::white());
    ads->MenuAdLinkTo = "https://play.example.com/store/apps/details?id=com.example.other";
    ads->IsMenuAdOn = 1;
    GameObject* holder = Objects::Create("MenuAd");
    GameObject* page = Objects::Create("Page");
    page->transform().SetParent(&holder->transform());
    GameObject* close = Objects::Create("Close");
    close->transform().SetParent(&page->transform());
    image = page->AddComponent<platform::RawImage>();
    menuAd = holder->AddComponent<MenuAdPage>();
    menuAd->Page = page;
    menuAd->MenuAdImg = image;
    menuAd->CloseBtn = close;
    menuAd->Awake();  // the fields are set after creation here; the scene loader sets them before
  }
  // Converts seconds to frames at 60 per second. Adding 0.5 rounds to the nearest frame, since a
  // product that lands just under a whole number would otherwise lose one: 1.05 s gives 63 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  float CloseScale() { return menuAd->CloseBtn->transform().localScale().x; }

  platform::RawImage* image = nullptr;
  MenuAdPage* menuAd = nullptr;
};

// The waits add up from the moment the page appears: at about 0.5 s the fade is near its middle,
// at 2.4 s the picture is opaque but the button still has scale 0, and at 3.0 s the button has
// grown to full size.
TEST_F(PromotionPages, TheMenuPromotionFadesInAndItsCloseButtonComesAfterTwoAndAHalfSeconds) {
  ads->RunActions(AdManager::PageType::Menu, 1);
  // RunActions only starts the wait; the page must not appear in the same call.
  EXPECT_FALSE(menuAd->isShown());
  Seconds(1.05f);  // menuAdDelay
  ASSERT_TRUE(menuAd->isShown());
  Seconds(0.5f);
  // The bounds are wide because the page came up somewhere within the 1.05 s wait, not exactly at
  // its end.
  EXPECT_GT(image->color.a, 0.3f);
  EXPECT_LT(image->color.a, 0.7f);
  EXPECT_EQ(CloseScale(), 0.0f);
  Seconds(1.9f);  // 2.4 s after the page came up
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  EXPECT_EQ(CloseScale(), 0.0f);
  Seconds(0.6f);
  EXPECT_NEAR(CloseScale(), 1.0f, 1e-4f);
  EXPECT_TRUE(ads->IsForceHideBannerAd);  // the banner waits while the promotion is up
}

TEST_F(PromotionPages, ATapOpensTheLinkClosesThePageAndBringsTheBannerBack) {
  // The list of opened links may already hold entries, so the test compares against its size at
  // the start.
  const auto opened = platform::AutomationRegistry::openedUrls().size();
  ads->RunActions(AdManager::PageType::Menu, 1);
  Seconds(1.1f);
  ASSERT_TRUE(menuAd->isShown());
  menuAd->MenuAdClick();
  EXPECT_FALSE(menuAd->isShown());
  EXPECT_FALSE(ads->IsForceHideBannerAd);
  ASSERT_EQ(platform::AutomationRegistry::openedUrls().size(), opened + 1);
  EXPECT_EQ(platform::AutomationRegistry::openedUrls().back(), ads->MenuAdLinkTo);
  // At most once per launch.
  ads->RunActions(AdManager::PageType::Menu, 1);
  // The same wait brought the page up the first time, so a hidden page now means it was refused
  // and not merely late.
  Seconds(1.1f);
  EXPECT_FALSE(menuAd->isShown());
}

// The menu is left after 0.5 s and the test ends at 1.5 s, well past the time when the page would
// have come up. The banner must not stay hidden for a promotion that never appeared.
TEST_F(PromotionPages, LeavingTheMenuBeforeThePromotionComesCancelsIt) {
  ads->RunActions(AdManager::PageType::Menu, 1);
  Seconds(0.5f);
  ads->RunActions(AdManager::PageType::LvlSelection, 1);
  Seconds(1.0f);
  EXPECT_FALSE(menuAd->isShown());
  EXPECT_FALSE(ads->IsForceHideBannerAd);
}

// The click handler is called directly for each link, without showing the page first. None of the
// four has a web or store form, so the count of opened links must not move.
TEST_F(PromotionPages, ALinkThatIsNotAWebOrStoreLinkOpensNothing) {
  const auto opened = platform::AutomationRegistry::openedUrls().size();
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "; rm -rf ~", "/usr/bin/xterm"}) {
    ads->MenuAdLinkTo = link;
    menuAd->MenuAdClick();
  }
  EXPECT_EQ(platform::AutomationRegistry::openedUrls().size(), opened);
}

// The game shown is the one after the stored index, going back to 0 at the end: stored 2 of three
// games gives 0. A stored value outside the list, such as -5, or 7 with two games, also starts at
// 0. A game whose picture has not arrived hides the panel but its index is still saved, so the
// next appearance moves on to game 2 instead of waiting at 1.
TEST_F(PromotionPages, TheMoreGamesPanelGoesRoundTheList) {
  auto picture = std::make_shared<platform::Texture2D>(4, 4, platform::Color::white());
  struct Case {
    const char* what;
    std::optional<int> stored;  // "LastShownMGIndex" before the appearance
    std::vector<bool> arrived;
    int shows;  // index shown and saved
    bool visible;
  };
  const Case cases[] = {
      {"first appearance", std::nullopt, {true, true, true}, 0, true},
      {"after the last game", 2, {true, true, true}, 0, true},
      {"picture not there yet", 0, {true, false, true}, 1, false},
      {"and the next time", 1, {true, false, true}, 2, true},
      {"a damaged store", -5, {true, true, true}, 0, true},
      {"a shorter list", 7, {true, true}, 0, true},
  };
  for (const Case& c : cases) {
    if (c.stored)
      platform::PlayerPrefs::SetInt("LastShownMGIndex", *c.stored);
    else
      store.DeleteKey("LastShownMGIndex");
    // Pictures and links are matched by index, so both link lists get the same length as the
    // picture list, in which a null marks a picture that has not arrived.
    ads->MgImgLinkList.assign(c.arrived.size(), "pic");
    ads->MgLinkToList.assign(c.arrived.size(), "https://store/game");
    ads->MgImgList.clear();
    for (bool arrived : c.arrived) ads->MgImgList.push_back(arrived ? picture : nullptr);

    GameObject* panel = Objects::Create("MoreGames");
    // The panel stays inactive until the controller has its image, so that activating it below is
    // what counts as the appearance.
    panel->SetActive(false);
    auto* image = panel->AddComponent<platform::Image>();
    auto* controller = panel->AddComponent<OtherGameController>();
    controller->OtherGameImage = image;
    panel->SetActive(true);
    EXPECT_EQ(controller->OtherGameIndex, c.shows) << c.what;
    // The default -99 is expected by no row, so an index that was never saved fails the check.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("LastShownMGIndex", -99), c.shows) << c.what;
    EXPECT_EQ(panel->activeSelf(), c.visible) << c.what;
    if (c.visible) {
      // Compares the texture object itself, not its size or colour.
      EXPECT_EQ(image->sprite.get() ? image->sprite->texture : nullptr, picture) << c.what;
    }
    Objects::Destroy(panel);
  }
}

// Stored index 0 leads to game 1, which has a picture but lies past the end of the one-entry link
// list. The click opens nothing and still closes the panel.
TEST_F(PromotionPages, APanelWithoutALinkForItsGameOpensNothing) {
  const auto opened = platform::AutomationRegistry::openedUrls().size();
  auto picture = std::make_shared<platform::Texture2D>(4, 4, platform::Color::white());
  ads->MgImgLinkList = {"a", "b"};
  ads->MgImgList = {picture, picture};
  ads->MgLinkToList = {"https://store/a"};
  platform::PlayerPrefs::SetInt("LastShownMGIndex", 0);
  GameObject* panel = Objects::Create("MoreGames");
  panel->SetActive(false);
  auto* controller = panel->AddComponent<OtherGameController>();
  panel->SetActive(true);
  ASSERT_EQ(controller->OtherGameIndex, 1);
  controller->MGBtnClick();
  EXPECT_EQ(platform::AutomationRegistry::openedUrls().size(), opened);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace

namespace {

TEST_F(PromotionPages, AnotherSceneBeforeThePromotionComesCancelsIt) {
  // Under the ads object the page outlives the scene change. Otherwise it would go with the old
  // scene and menuAd would point to a destroyed component.
  menuAd->gameObject().transform().SetParent(&ads->gameObject().transform());  // kept, as on the start-up canvas
  ads->RunActions(AdManager::PageType::Menu, 1);
  Seconds(0.5f);
  platform::SceneManager::LoadScene("Menu");
  // Together with the 0.5 s before the scene change, this passes the time at which the page would
  // have appeared.
  Seconds(1.0f);
  EXPECT_FALSE(menuAd->isShown());
  EXPECT_FALSE(ads->IsForceHideBannerAd);
}

}  // namespace

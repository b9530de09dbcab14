// The rate, share and follow prompts: what the player sees after each press, what is stored, and
// which addresses are handed to the system.

#include <gmock/gmock.h>

#include "ads/native_share_hook.hpp"
#include "ads/rate_btn_handler.hpp"
#include "ads/rate_page.hpp"
#include "ads/share_page.hpp"
#include "ads/social_btns_controller.hpp"
#include "ads_support.hpp"
#include "economy/currency_api.hpp"
#include "platform/device/automation.hpp"
#include "platform/device/device.hpp"
#include "platform/device/settings_table.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"

using namespace platform;
using ::testing::ElementsAre;

namespace ads_test {
namespace {

// Calls the page methods that the buttons would call, then reads the outcome from three places:
// which objects are active, what PlayerPrefs holds, and which addresses AutomationRegistry
// recorded as opened. Rate() and Panel() build the pages with the fields a scene would supply,
// while Shown() and StarsShown() turn visibility into short strings that one comparison can check.
// The settings table and the device identity are static, so the fixture sets them before each test
// and resets them after it. Time passes only through Frames() and Seconds(), which the delayed
// rewards and the growing buttons need.
class Prompts : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    manager->IsMenuLoaded = true;
    Frames(1);
    StartAds();
    // A default table, so that the addresses expected below do not depend on settings another test
    // installed.
    SettingsTable::Install(SettingsTable{});
    // The first argument comes back as the id in the store address that RateClick() opens.
    Device::SetIdentity("com.crashgame.stuntcrash", "Crash Game");
  }
  void TearDown() override {
    SettingsTable::Install(SettingsTable{});
    Device::Reset();
    AdsTest::TearDown();
  }
  // The stars are made without a Button, because the tests only look at whether they are active.
  Handle<GameObject> Object(const std::string& name, bool withButton = true) {
    GameObject* o = Objects::Create(name);
    if (withButton) o->AddComponent<Button>();
    return Handle<GameObject>(o);
  }
  /// The rate page as the scene has it: both buttons hidden until a star is chosen.
  RatePage* Rate() {
    return Make<RatePage>("Rate", [this](RatePage& p) {
      // Pushed in the order 1 to 5, since StarsShown() reads the list from the front: a choice of
      // 2 must read "**...".
      for (int i = 1; i <= 5; ++i) p.FillStars.push_back(Object("Star" + std::to_string(i), false));
      p.RateBtn = Object("RateBtn");
      p.ThankYouBtn = Object("ThankYouBtn");
      p.RateBtn->SetActive(false);
      p.ThankYouBtn->SetActive(false);
    });
  }
  SocialBtnsController* Panel() {
    return Make<SocialBtnsController>("Follow", [this](SocialBtnsController& p) {
      p.FacebookBtn = Object("Facebook");
      p.YoutubeBtn = Object("Youtube");
      p.TwitterBtn = Object("Twitter");
      p.InstagramBtn = Object("Instagram");
      // The one reward given an amount. The follow test counts on Instagram's staying at 0.
      p.FBRewardCoins = 100;
    });
  }
  /// Which follow button shows: "Facebook", …, or "" when none does.
  static std::string Shown(SocialBtnsController& p) {
    std::string out;
    // Names are joined, not returned at the first hit, so two buttons showing at once would give
    // "FacebookYoutube" and match no expected value.
    for (auto* b : {&p.FacebookBtn, &p.YoutubeBtn, &p.TwitterBtn, &p.InstagramBtn})
      if ((*b)->activeSelf()) out += (*b)->name();
    return out;
  }
  static std::vector<std::string> Opened() {
    std::vector<std::string> out;
    for (auto& u : AutomationRegistry::openedUrls()) out.push_back(u.get<std::string>());
    return out;
  }
  static std::string StarsShown(RatePage& p) {
    std::string out;
    for (auto& s : p.FillStars) out += s->activeSelf() ? '*' : '.';
    return out;
  }
};

TEST_F(Prompts, StarsFiveThenTwoShowTheStoreButtonThenTheThankYou) {
  RatePage* rate = Rate();
  manager->ShowRatePopUp();
  EXPECT_TRUE(rate->gameObject().activeSelf());
  EXPECT_EQ(StarsShown(*rate), ".....");
  Seconds(1.5f);
  rate->StarClick(5);
  EXPECT_EQ(StarsShown(*rate), "*****");
  EXPECT_TRUE(rate->RateBtn->activeSelf());
  EXPECT_FALSE(rate->ThankYouBtn->activeSelf());
  // The button is active at once but reaches full size over time, hence the wait and the tolerance
  // in the check.
  Seconds(0.5f);
  EXPECT_NEAR(rate->RateBtn->transform().localScale().x, 1.0f, 1e-3f) << "the store button is there to press";
  // Lowering the choice must empty stars 3 to 5 again and swap the two buttons, not just add to
  // what five stars showed.
  rate->StarClick(2);
  EXPECT_EQ(StarsShown(*rate), "**...");
  EXPECT_FALSE(rate->RateBtn->activeSelf());
  EXPECT_TRUE(rate->ThankYouBtn->activeSelf());
}

TEST_F(Prompts, RatingMarksThePlayerRatedAndOnlyTheStoreButtonOpensTheStore) {
  // This handler exists before the rating, so it must react to the change; the one made further
  // down can only learn of the rating from what was kept.
  RateBtnHandler* before = Make<RateBtnHandler>("RateUs", [](RateBtnHandler& h) { h.gameObject().AddComponent<Button>(); });
  Frames(1);
  EXPECT_TRUE(before->GetComponent<Button>()->interactable);
  RatePage* rate = Rate();
  rate->Open();
  rate->StarClick(1);
  rate->ThankYouClick();
  EXPECT_EQ(PlayerPrefs::GetString("IsRated"), "true");
  EXPECT_TRUE(Opened().empty()) << "a low rating opens nothing";
  EXPECT_FALSE(rate->gameObject().activeSelf());
  EXPECT_FALSE(before->GetComponent<Button>()->interactable) << "the rate button goes off once rated";

  RateBtnHandler* after = Make<RateBtnHandler>("RateUsLater", [](RateBtnHandler& h) { h.gameObject().AddComponent<Button>(); });
  Frames(1);
  EXPECT_FALSE(after->GetComponent<Button>()->interactable);

  // Open() still works on a player already marked as rated. The exact one-element list at the end
  // also shows that the earlier low rating added no address.
  rate->Open();
  rate->StarClick(4);
  rate->RateClick();
  EXPECT_THAT(Opened(), ElementsAre("market://details?id=com.crashgame.stuntcrash"));
}

TEST_F(Prompts, TheFollowPanelCyclesThroughTheServicesNotYetUsed) {
  // The stored number is the type to try first: 0 Facebook, 1 Youtube, 2 Twitter, 3 Instagram.
  // With 1 and 2 used and 1 stored, the search passes both, shows Instagram and stores 4. A stored
  // 4 starts again at 0, and if Facebook is used it goes on to Youtube and stores 2. Values out of
  // range, such as -7 and 1000, start at Facebook.
  struct Case {
    std::vector<int> used;  ///< button types already used
    int stored;             ///< "ScocialBtnType" before the panel opens
    const char* shown;
    // One past the type shown, so 4 after Instagram instead of a wrap to 0. It stays as it was
    // when all four are used.
    int storedAfter;
  } cases[] = {
      {{}, 0, "Facebook", 1},           {{}, 2, "Twitter", 3},
      {{1, 2}, 1, "Instagram", 4},      {{}, 4, "Facebook", 1},
      {{0}, 4, "Youtube", 2},           {{0, 1, 2, 3}, 2, "", 2},
      {{}, -7, "Facebook", 1},          {{}, 1000, "Facebook", 1},
  };
  for (const auto& c : cases) {
    // Opening a panel writes the stored type, and the used flags of the row before would still be
    // there.
    PlayerPrefs::DeleteAll();
    for (int t : c.used) PlayerPrefs::SetString(SocialBtnsController::kUsedKeys[static_cast<std::size_t>(t)], "true");
    PlayerPrefs::SetInt("ScocialBtnType", c.stored);
    // The button is chosen by the time Panel() returns, so no frame is needed before the checks.
    SocialBtnsController* panel = Panel();
    EXPECT_EQ(Shown(*panel), c.shown) << c.stored;
    EXPECT_EQ(PlayerPrefs::GetInt("ScocialBtnType"), c.storedAfter) << c.stored;
    Objects::Destroy(&panel->gameObject());
    Frames(1);
  }
  // A stored flag that is neither "true" nor "false" counts as not used, and the choice still ends.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString("FacebookUsed", "yes");
  EXPECT_EQ(Shown(*Panel()), "Facebook");
}

TEST_F(Prompts, PressingAFollowButtonOpensThePageRewardsItAndMovesOn) {
  PlayerPrefs::SetString("YoutubeUsed", "true");
  PlayerPrefs::SetString("TwitterUsed", "true");
  // Starting at 1, the search skips Youtube and Twitter, both used, and stops at Instagram with 4
  // stored.
  PlayerPrefs::SetInt("ScocialBtnType", 1);
  PlayerPrefs::SetInt("Currency", 0);
  SocialBtnsController* panel = Panel();
  ASSERT_EQ(Shown(*panel), "Instagram");
  // One press opens the page, stores the used flag and picks the next button. The stored 4 wraps
  // to Facebook, which leaves 1 stored.
  panel->InstagramBtnClick();
  EXPECT_THAT(Opened(), ElementsAre("https://www.instagram.com/quillmoorgames"));
  EXPECT_EQ(PlayerPrefs::GetString("InstagramUsed"), "true");
  EXPECT_EQ(Shown(*panel), "Facebook");
  EXPECT_EQ(PlayerPrefs::GetInt("ScocialBtnType"), 1);
  // Longer than the 2 s a reward takes, so a late payment for Instagram would show up here.
  Seconds(3.0f);
  EXPECT_EQ(C_API::GetCurrency(), 0) << "Instagram's reward is 0 here: nothing is paid";
  panel->FacebookBtnClick();
  EXPECT_EQ(C_API::GetCurrency(), 0) << "the reward comes 2 s later";
  Seconds(2.5f);
  EXPECT_EQ(C_API::GetCurrency(), 100);
  EXPECT_EQ(Shown(*panel), "") << "all four used";
}

TEST_F(Prompts, TheSharePageOpensTheShareSheetAndItsCloseButtonComesAfterTwoAndAHalfSeconds) {
  int shares = 0;
  SharePage* page = Make<SharePage>("SharePage", [this](SharePage& p) { p.CloseBtn = Object("Close"); });
  // Stands in for the system's share sheet and counts how often the page asks for it.
  NativeShareHook::Install(page, [&] { ++shares; });
  manager->ShowSharePopUp();
  ASSERT_TRUE(page->gameObject().activeSelf());
  Seconds(2.0f);
  // The close button is held back by a scale of zero, so checking whether it is active would not
  // tell.
  EXPECT_EQ(page->CloseBtn->transform().localScale().x, 0.0f);
  // Now 3.5 s after opening, which leaves a second after the 2.5 s mark for the button to grow to
  // full size.
  Seconds(1.5f);
  EXPECT_NEAR(page->CloseBtn->transform().localScale().x, 1.0f, 1e-3f);
  page->ShareClick();
  EXPECT_EQ(shares, 1);
  // The hook returns nothing, so the flag records the press and not a completed share.
  EXPECT_EQ(PlayerPrefs::GetString("IsFBShared"), "true");
  EXPECT_FALSE(page->gameObject().activeSelf());
}

TEST_F(Prompts, PublisherLinksFollowTheAccountAndTheAndroidShareCallIsHarmless) {
  manager->_GameAccnt = AdManager::GameAccount::Brindlecap;
  manager->PrivayPolicyClick();
  manager->ShowMoreGames();
  // Changing the account between presses shows that the address is looked up at each press, not
  // fixed at start-up.
  manager->_GameAccnt = AdManager::GameAccount::Quillmoor;
  manager->PrivayPolicyClick();
  EXPECT_THAT(Opened(), ElementsAre("https://brindlecap-studio.example/PrivacyPolicy.html",
                                    "https://play.google.com/store/apps/developer?id=Brindlecap+Studio",
                                    "https://quillmoor-games.example/PrivacyPolicy.html"));
  EXPECT_NO_THROW(manager->ShareIT());
}

TEST_F(Prompts, AddressesThatAreNotWebOrStorePagesOpenNothing) {
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "; rm -rf ~"}) {
    SettingsTable settings;
    std::string error;
    // The table must accept these texts, because the refusal under test happens when an address is
    // opened, not when it is stored.
    ASSERT_TRUE(settings.Set("facebookPage", address, error)) << error;
    ASSERT_TRUE(settings.Set("privacyPolicyQuillmoor", address, error)) << error;
    SettingsTable::Install(settings);
    manager->FBLike(0);
    // No account is set in this test, so it relies on the manager being on Quillmoor, whose
    // setting was replaced above.
    manager->PrivayPolicyClick();
    EXPECT_TRUE(Opened().empty()) << address;
  }
}

}  // namespace
}  // namespace ads_test

// The orchestrator's decisions: interstitial pacing, the launch interstitial, the banner, and the
// pop-ups after a level, seen as the calls that reach the ad network and the pages that open.

#include <gmock/gmock.h>

#include "ads/session_n_page_nav_count_display.hpp"
#include "ads_support.hpp"
#include "platform/device/automation.hpp"
#include "platform/net/reachability.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/texture.hpp"

using namespace platform;
using ::testing::ElementsAre;
using Page = PageReports::PageType;
using Action = PageReports::Actiontype;

namespace ads_test {
namespace {

// The menu counts as loaded before the first frame runs, so the manager does not leave for the
// level scene in the middle of a case.
class Orchestrator : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    manager->IsMenuLoaded = true;  // these cases stay in the start-up scene
    Frames(1);
  }
  int Shows() const {
    int n = 0;
    for (auto& call : AdCalls()) n += call == "interstitial show";
    return n;
  }
};

TEST_F(Orchestrator, InterstitialsArePacedByAdDelayEvenWhenNothingFills) {
  for (bool fill : {true, false}) {
    SCOPED_TRACE(fill ? "fill" : "no fill");
    // The second pass needs its own engine and clock, so the fixture is taken down and built again
    // by hand; gtest's own calls still surround the whole case.
    TearDown();
    SetUp();
    // Set before StartAds, because that already makes the first load.
    network->Simulate("interstitial", fill ? "fill" : "nofill");
    StartAds();
    AutomationRegistry::Reset();
    manager->AdDelay = 90;
    // Puts the last ad a full AdDelay in the past, so the ask at 0 s passes. The one at 30 s is
    // too early, the one at 95 s is due again, and the one at 100 s comes only 5 s after it.
    manager->LastAdShownTime = -90;
    // Asked at 0, 30, 95 and 100 s of game time (from this point): 0 and 95 reach the adapter.
    const float start = Time::time();
    std::vector<float> asked;
    for (float at : {0.0f, 30.0f, 95.0f, 100.0f}) {
      while (Time::time() - start < at - 1e-3f) Frames(1);
      const auto before = AdCalls().size();
      manager->ShowAd();
      if (AdCalls().size() > before) asked.push_back(at);
      Frames(90);  // a shown interstitial closes after 1 s and the next one loads
    }
    EXPECT_THAT(asked, ElementsAre(0.0f, 95.0f));
    // With fill both are shown; without, each ask turns into a load and nothing shows.
    EXPECT_EQ(Shows(), fill ? 2 : 0);
  }
}

TEST_F(Orchestrator, TheLaunchInterstitialIsAskedForOnceAndLcNextNever) {
  StartAds();
  // The page switches are on and AdDelay is 0, so neither can explain a missing show: the second
  // launch ask finds Interstitial_Launch_Ad cleared by the first, and LC_Next shows nothing by
  // itself.
  std::fill(manager->AdInPages.begin(), manager->AdInPages.end(), 1);
  manager->SetInterstitalAdInpages();
  manager->AdDelay = 0;
  manager->RunActions(Action::Launch_Ad, 1);
  // Lets the interstitial close and the next one load; otherwise a second show could be absent
  // merely for want of an ad.
  Frames(90);
  manager->RunActions(Action::Launch_Ad, 1);
  manager->RunActions(Action::LC_Next, 1);
  Frames(90);
  EXPECT_EQ(Shows(), 1);
  EXPECT_FALSE(manager->Interstitial_Launch_Ad);
}

TEST_F(Orchestrator, ShortSwitchListsReadTheMissingEntriesAsOff) {
  // The two Set calls below turn list entries into the named switches; a switch whose entry lies
  // past the end of its list becomes false.
  manager->AdInPages = {1, 1};
  manager->BannerAdInPages = {1};
  manager->SetInterstitalAdInpages();
  manager->SetBannerAdInpages();
  EXPECT_TRUE(manager->Interstitial_Menu_Play);
  EXPECT_FALSE(manager->Interstitial_LvlSelection_Play);
  EXPECT_FALSE(manager->Interstitial_Pause_Click);
  EXPECT_TRUE(manager->BannerAd_Menu);
  EXPECT_FALSE(manager->BannerAd_Loading);
  // The lists the scene starts with are full length.
  AdManager fresh;
  EXPECT_EQ(fresh.AdInPages.size(), 8u);
  EXPECT_EQ(fresh.BannerAdInPages.size(), 10u);
}

TEST_F(Orchestrator, NothingReachesTheServiceBeforeItStarts) {
  // Both switches are on and StartAds is not called, so the unstarted service alone holds the
  // calls back. The reward request still answers at once, with false and a toast.
  manager->BannerAd_Menu = true;
  manager->Interstitial_Menu_Play = true;
  manager->RunActions(Page::Menu, 1);
  manager->RunActions(Action::Menu_Play, 1);
  EXPECT_FALSE(manager->ShowRewardVideoWithCallback([](bool) {}));
  Frames(3);
  EXPECT_THAT(AdCalls(), ElementsAre());
  EXPECT_THAT(Toasts(), ElementsAre(AdController::kVideoNotAvailable));
}

TEST_F(Orchestrator, TheBannerFollowsThePagesThroughItsStates) {
  manager->BannerAd_Menu = true;
  manager->BannerAd_LvlSelection = true;
  StartAds();  // loads one banner, which the start-up page hides
  EXPECT_TRUE(adapter->IsIronSourceBannerAdLoaded);
  // Drops the start-up load and hide, so the list below holds the page changes alone.
  AutomationRegistry::Reset();

  manager->RunActions(Page::Menu, 1);
  manager->RunActions(Page::InGame, 1);
  manager->RunActions(Page::LvlSelection, 1);
  EXPECT_THAT(AdCalls(), ElementsAre("banner show", "banner hide", "banner show"));
  EXPECT_TRUE(network->bannerShown());

  // Forced hidden whatever the page, until a page report clears it.
  manager->IsForceHideBannerAd = true;
  // The last page still wants the banner, so only the force flag can hide it here; the next page
  // report clears the flag.
  manager->CheckNShowBannerAd();
  EXPECT_FALSE(network->bannerShown());
  // A page value outside the table keeps the last wish and still decides.
  manager->RunActions(static_cast<Page>(42), 1);
  EXPECT_TRUE(network->bannerShown());
}

TEST_F(Orchestrator, TwoBannerPagesBeforeTheLoadEndsStartOneLoadAndAFailedLoadMayRetry) {
  manager->BannerAd_Menu = true;
  // The interstitial setting governs the banner load too, as the failed load checked below shows.
  network->Simulate("interstitial", "nofill");
  StartAds();
  EXPECT_TRUE(adapter->IsReadyToRequestIronSourceBannerAd);  // the first load failed
  network->Simulate("interstitial", "fill");
  AutomationRegistry::Reset();
  manager->RunActions(Page::Menu, 1);
  // The first report starts a load and no second may start until it has ended, so two reports
  // leave one call.
  manager->RunActions(Page::Menu, 1);
  EXPECT_THAT(AdCalls(), ElementsAre("banner load"));
  // It loads while the in-game page is up: hidden at once, shown on the next page that wants it.
  manager->RunActions(Page::InGame, 1);
  Frames(2);
  EXPECT_TRUE(adapter->IsIronSourceBannerAdLoaded);
  EXPECT_FALSE(network->bannerShown());
  manager->RunActions(Page::Menu, 1);
  EXPECT_TRUE(network->bannerShown());
}

TEST_F(Orchestrator, AClosedInterstitialLoadsTheNextOne) {
  StartAds();
  manager->ShowAd();
  // Longer than the 1 s a shown interstitial stays open, so its close and the load that follows
  // fall inside.
  Seconds(1.5f);
  EXPECT_THAT(AdCalls(), ElementsAre("sdk init", "interstitial load", "banner load", "banner hide",
                                     "interstitial show", "interstitial load"));
}

/// Rate and share stand-ins that count their openings.
struct Opened {
  int rate = 0, share = 0, menuAd = 0;
};

TEST_F(Orchestrator, PopUpsAfterALevelFollowTheLevelLists) {
  struct Case {
    const char* what;
    std::vector<int> rate, share, gift, unlock;
    const char* isRated;
    NetworkReachability network;
    int rateOpens, shareOpens;
    bool gift_, unlock_;
  };
  // Each case reports level 3, and a list matches when it contains 3. A rated player gets the
  // share page in place of the rate page, a gift keeps the unlock offer closed, and without a
  // network nothing opens although all four lists match.
  const Case cases[] = {
      {"rate and gift together", {3}, {}, {3}, {}, "false", NetworkReachability::Lan, 1, 0, true, false},
      {"rated: share instead", {3}, {3}, {}, {}, "true", NetworkReachability::Carrier, 0, 1, false, false},
      {"gift wins over unlock", {}, {}, {3}, {3}, "false", NetworkReachability::Lan, 0, 0, true, false},
      {"unlock alone", {}, {}, {}, {3}, "false", NetworkReachability::Lan, 0, 0, false, true},
      {"other level", {2}, {2}, {2}, {2}, "false", NetworkReachability::Lan, 0, 0, false, false},
      {"no network", {3}, {3}, {3}, {3}, "false", NetworkReachability::None, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Opened opened;
    auto* page = Make<GiftBoxPopUp>("GiftBox", [](GiftBoxPopUp&) {});
    auto* offer = Make<WatchToUnlockPopUp>("WatchToUnlock", [](WatchToUnlockPopUp& w) { w.UnlockUpgradeIndexs = {3}; });
    // The gift page is passed only to have an object to publish with. The callbacks count into
    // this pass's `opened`, and the TearDown at the start of the next pass clears them.
    PopUpPages::Publish(PopUpPage::Rate, page, [&] { ++opened.rate; });
    PopUpPages::Publish(PopUpPage::Share, page, [&] { ++opened.share; });
    manager->RatingPopInLevels = c.rate;
    manager->SharingPopInLevels = c.share;
    manager->GiftPopInLevels = c.gift;
    manager->GiftBoxCoinsList = {600, 800};
    manager->WatchToUnlockPopList_LC = c.unlock;
    PlayerPrefs::SetString("IsRated", c.isRated);
    Reachability::Set(c.network);
    manager->RunActions(Page::LCPage, 3);
    EXPECT_EQ(opened.rate, c.rateOpens);
    EXPECT_EQ(opened.share, c.shareOpens);
    // Make activates the object, so an expected false also relies on the pop-up hiding itself when
    // it wakes.
    EXPECT_EQ(page->gameObject().activeSelf(), c.gift_);
    EXPECT_EQ(offer->gameObject().activeSelf(), c.unlock_);
  }
}

TEST_F(Orchestrator, AnEmptyGiftListOpensTheNextOfferInstead) {
  auto* gift = Make<GiftBoxPopUp>("GiftBox", [](GiftBoxPopUp&) {});
  auto* offer = Make<WatchToUnlockPopUp>("WatchToUnlock", [](WatchToUnlockPopUp& w) { w.UnlockUpgradeIndexs = {3}; });
  // Both lists name level 2, but GiftBoxCoinsList is left empty, so there is no amount to give and
  // the unlock offer takes the turn.
  manager->GiftPopInLevels = {2};
  manager->WatchToUnlockPopList_LC = {2};
  manager->RunActions(Page::LCPage, 2);
  EXPECT_FALSE(gift->gameObject().activeSelf());
  EXPECT_TRUE(offer->gameObject().activeSelf());
  // Once an unlock was granted the level-complete check no longer offers it; the level-failed one does.
  offer->Close();
  // The saved grant blocks the offer after a completed level; the failed-level list at the end
  // opens it in spite of the same value.
  PlayerPrefs::SetInt("UpgradeSingleItemWatch", 1);
  manager->RunActions(Page::LCPage, 2);
  EXPECT_FALSE(offer->gameObject().activeSelf());
  manager->WatchToUnlockPopList_LF = {2};
  manager->RunActions(Page::LFPage, 2);
  EXPECT_TRUE(offer->gameObject().activeSelf());
}

TEST_F(Orchestrator, PageVisitsAreCountedAndTheMenuPromotionOpensOnceWithAPicture) {
  manager->RunActions(Page::LvlSelection, 1);
  // One report gives 2, because a count not yet stored starts from 1; in the same way two upgrade
  // reports give 3 and three menu reports give 4.
  EXPECT_EQ(PlayerPrefs::GetInt("LevelsPageNavigationCount", 0), 2);
  manager->RunActions(Page::Upgrade, 1);
  manager->RunActions(Page::Upgrade, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("UpgradePageNavigationCount", 0), 3);
  EXPECT_EQ(manager->PageNavigateCount, 3);

  int promotions = 0;
  auto* page = Make<GiftBoxPopUp>("Promotion", [](GiftBoxPopUp&) {});
  PopUpPages::Publish(PopUpPage::MenuAd, page, [&] { ++promotions; });
  manager->IsMenuAdOn = 1;
  manager->RunActions(Page::Menu, 1);  // no picture yet: no promotion, no hold on the banner
  EXPECT_EQ(promotions, 0);
  EXPECT_FALSE(manager->IsForceHideBannerAd);
  // With a picture present the next menu report opens the promotion and holds the banner back; the
  // report after that must not open it again.
  manager->MenuAdTexture = std::make_shared<Texture2D>(4, 4);
  manager->RunActions(Page::Menu, 1);
  EXPECT_TRUE(manager->IsForceHideBannerAd);
  manager->RunActions(Page::Menu, 1);
  EXPECT_EQ(promotions, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("MenuPageNavigationCount", 0), 4);
}

TEST_F(Orchestrator, TheCountDisplayShowsTheStoredCountsHalfASecondAfterItStarts) {
  struct Case {
    bool session;
    Page page;
    const char* stored;
    int value;
    const char* shown;
  };
  // With nothing stored the session count shows 1 and a page count 0. Settings has no count to
  // show, so its text stays as it was.
  const Case cases[] = {
      {true, Page::Menu, nullptr, 0, "SessionCount=1"},
      {true, Page::Menu, "SessionCount", 7, "SessionCount=7"},
      {false, Page::Menu, nullptr, 0, "PageNavigationCount=0"},
      {false, Page::LvlSelection, "LevelsPageNavigationCount", 4, "PageNavigationCount=4"},
      {false, Page::Upgrade, "UpgradePageNavigationCount", 2, "PageNavigationCount=2"},
      {false, Page::Settings, nullptr, 0, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetInt(c.stored, c.value);
    GameObject* o = Objects::Create("Count");
    Text* text = o->AddComponent<Text>();
    text->text = "unchanged";
    auto* display = o->AddComponent<Session_N_PageNav_CountDisplay>();
    display->isSessionNavteCount = c.session;
    display->pageType = c.page;
    Seconds(0.45f);
    // 27 frames have run, 0.45 s; the 6 more below reach 0.55 s, past the half second.
    EXPECT_EQ(text->text, "unchanged");
    Seconds(0.1f);
    EXPECT_EQ(text->text, c.shown);
  }
}

}  // namespace
}  // namespace ads_test

// What the player gets for a rewarded video: the session's reward action through the bridge, the
// coins of the offer pages (credited exactly as toasted, once), and the watch-to-unlock offer.

#include <gmock/gmock.h>

#include "ads_support.hpp"
#include "economy/currency_api.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"

using namespace platform;
using ::testing::ElementsAre;

namespace ads_test {
namespace {

// Plays rewarded videos against the scripted network, whose outcome Simulate("video", …) selects,
// and follows the reward from the request through the callback to the page, the toast and the
// balance. A request only starts the video; the reward arrives in a later frame, so the tests run
// frames between a press and its checks. The starting balance is not set here, so coins are
// compared as the difference from a value read beforehand. Buttons are read through
// Interactable(), because calling a page's click method directly does not pass through the Button.
class Rewards : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // Set before the first frame, so that the manager's start-up finds the menu already loaded.
    manager->IsMenuLoaded = true;
    Frames(1);
    StartAds();
  }
  /// An object with a Button, as the pages' buttons are.
  Handle<GameObject> ButtonObject(const std::string& name) {
    GameObject* o = Objects::Create(name);
    o->AddComponent<Button>();
    return Handle<GameObject>(o);
  }
  static bool Interactable(const Handle<GameObject>& o) { return o->GetComponent<Button>()->interactable; }
};

TEST_F(Rewards, TheSessionsRewardRunsOnceInTheFrameAfterAWatchedVideoAndNeverAfterASkippedOne) {
  int runs = 0;
  // True means that the video was started, not that it was watched.
  ASSERT_TRUE(RewardVideoBridge::Request([&] { ++runs; }));
  EXPECT_EQ(runs, 0) << "never inside the request";
  Frames(1);  // the video is watched and closes; the bridge runs the action in this frame's update
  EXPECT_EQ(runs, 1);
  // The watched video has used up its action, so a success with no request behind it must leave
  // the count at 1.
  bridge->WatchVideoSuccess();  // a second success without a new action runs nothing
  Frames(3);
  EXPECT_EQ(runs, 1);

  // "close" plays a video that opens and closes without a reward.
  network->Simulate("video", "close");
  ASSERT_TRUE(RewardVideoBridge::Request([&] { ++runs; }));
  Frames(5);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(RewardVideoBridge::watchdideocallbackevent) << "kept for the next request to replace";
}

TEST_F(Rewards, ANewRequestReplacesThePendingCallback) {
  std::vector<std::string> results;
  manager->ShowRewardVideoWithCallback([&](bool r) { results.push_back(std::string("first ") + (r ? "yes" : "no")); });
  manager->ShowRewardVideoWithCallback([&](bool r) { results.push_back(std::string("second ") + (r ? "yes" : "no")); });
  Frames(3);
  // The second request found the first video on screen: one result, and it goes to the newer callback.
  EXPECT_THAT(results, ElementsAre("second yes"));
  // Emptied once it has run, so a later reward cannot reach this callback a second time.
  EXPECT_FALSE(manager->RewardSuccessEvent);

  network->Simulate("video", "unavailable");
  results.clear();
  // A refused request answers through its return value and a toast. The callback is not run with
  // false either, so a caller that waits for it would wait for ever.
  EXPECT_FALSE(manager->ShowRewardVideoWithCallback([&](bool) { results.push_back("third"); }));
  Frames(3);
  EXPECT_THAT(results, ElementsAre());
  EXPECT_THAT(Toasts(), ElementsAre(AdController::kVideoNotAvailable));
}

TEST_F(Rewards, ARewardForAPageOfASceneThatIsGoneDoesNothing) {
  auto* gift = Make<GiftBoxPopUp>("GiftBox", [this](GiftBoxPopUp& g) { g.ContinueBtn = ButtonObject("Watch"); });
  // A list of one amount leaves nothing to chance. The coins page below exists so that a reward
  // wrongly carried through would have a page to open.
  manager->GiftBoxCoinsList = {700};
  auto* won = Make<CoinsAddedPopUp>("CoinsAdded", [](CoinsAddedPopUp&) {});
  gift->Open();
  gift->ContinueBtnClick();
  // The page goes after the press but before the video ends, so the reward comes back to a
  // callback whose page no longer exists.
  Objects::Destroy(&gift->gameObject());
  Frames(3);
  EXPECT_FALSE(won->gameObject().activeSelf());
}

TEST_F(Rewards, ClaimsCreditExactlyWhatTheirToastSaysOnce) {
  // The doubled claim doubles the amount shown and adds the bonus once: 800 and 50 give 2 * 800 +
  // 50 = 1650, not 1700. The plain claim gives 800 + 50 = 850.
  struct Case {
    int shown, bonus;
    bool doubled;
    int toasted;
  };
  for (const Case& c : {Case{800, 0, false, 800}, Case{800, 0, true, 1600}, Case{800, 50, false, 850},
                        Case{800, 50, true, 1650}}) {
    SCOPED_TRACE(std::to_string(c.bonus) + (c.doubled ? " doubled" : " plain"));
    // Each row gets a fresh engine and an empty toast list. The calls stay paired, since
    // GoogleTest runs SetUp() before the body and TearDown() after it.
    TearDown();
    SetUp();
    manager->RewardToWatchAnotherVideo = c.bonus;
    CoinsAddedPopUp* won = Make<CoinsAddedPopUp>("CoinsAdded", [this](CoinsAddedPopUp& p) {
      p.ClaimBtn = ButtonObject("Claim");
      p.Claim2XBtn = ButtonObject("Claim2X");
    });
    won->Open(c.shown, RewardDescType::Gift);
    const int before = C_API::GetCurrency();
    // The click methods are called directly, so the loop asks Interactable() first, as a player
    // can press only a button that is on. The page must therefore switch its buttons off at the
    // first press, or the second pass would pay again.
    for (int press = 0; press < 2; ++press) {  // the second press comes before the page closes
      if (c.doubled) {
        if (Interactable(won->Claim2XBtn)) won->Claim2XBtnClick();
      } else if (Interactable(won->ClaimBtn)) {
        won->ClaimBtnClick();
      }
      Frames(1);
    }
    // Time for the page to close. The exact toast list and the balance then show that one claim
    // was paid.
    Seconds(1);
    EXPECT_THAT(Toasts(), ElementsAre(std::to_string(c.toasted) + " coins added successfully"));
    EXPECT_EQ(C_API::GetCurrency() - before, c.toasted);
    EXPECT_FALSE(won->gameObject().activeSelf());
  }
}

TEST_F(Rewards, ASkippedDoubledClaimLeavesThePageToClaimAgain) {
  CoinsAddedPopUp* won = Make<CoinsAddedPopUp>("CoinsAdded", [this](CoinsAddedPopUp& p) {
    p.ClaimBtn = ButtonObject("Claim");
    p.Claim2XBtn = ButtonObject("Claim2X");
  });
  won->Open(300, RewardDescType::WatchVideo);
  network->Simulate("video", "close");
  won->Claim2XBtnClick();
  // The plain claim is off as well while the video runs, otherwise one offer could be paid through
  // both buttons.
  EXPECT_FALSE(Interactable(won->ClaimBtn));
  Frames(2);
  EXPECT_TRUE(Interactable(won->Claim2XBtn));
  EXPECT_TRUE(won->gameObject().activeSelf());
  const int before = C_API::GetCurrency();
  // The offer survives the skipped video at its plain value. The coins are there when the call
  // returns, without a frame in between.
  won->ClaimBtnClick();
  EXPECT_EQ(C_API::GetCurrency() - before, 300);
}

TEST_F(Rewards, AWatchedGiftOpensTheCoinsWonPageWithOneOfTheAmounts) {
  auto* gift = Make<GiftBoxPopUp>("GiftBox", [this](GiftBoxPopUp& g) { g.ContinueBtn = ButtonObject("Watch"); });
  GameObject* descObject = Objects::Create("Desc");
  Text* desc = descObject->AddComponent<Text>();
  auto* won = Make<CoinsAddedPopUp>("CoinsAdded", [desc](CoinsAddedPopUp& p) { p.Desc = desc; });
  // Nine amounts, 600 to 1400 in steps of 100.
  for (int amount = 600; amount <= 1400; amount += 100) manager->GiftBoxCoinsList.push_back(amount);
  gift->Open();
  gift->ContinueBtnClick();
  EXPECT_FALSE(Interactable(gift->ContinueBtn)) << "a second press would start a second video";
  Frames(2);
  EXPECT_FALSE(gift->gameObject().activeSelf());
  ASSERT_TRUE(won->gameObject().activeSelf());
  // Which amount comes up is not fixed, so these three checks together test membership of the
  // list: within its ends and a whole hundred.
  EXPECT_GE(won->gotCoins, 600);
  EXPECT_LE(won->gotCoins, 1400);
  EXPECT_EQ(won->gotCoins % 100, 0);
  EXPECT_EQ(desc->text, "Claim your gift.");
}

TEST_F(Rewards, TheUnlockOfferPicksTheNextLockedItem) {
  // The stored index is a position in the list {3, 5, 8}, while the ownership keys use the ids.
  // With 3 and 5 unlocked the search from position 0 ends at position 2, id 8. With 8 unlocked it
  // starts at 2 and wraps to position 0, id 3. Out of range, as -4 or 17, it starts at 0; in the
  // last row 3 is owned, so position 1, id 5, is chosen.
  struct Case {
    std::vector<int> unlocked;
    int storedIndex;
    int shownId, storedAfter;
  };
  for (const Case& c : {Case{{3, 5}, 0, 8, 2}, Case{{8}, 2, 3, 0}, Case{{}, -4, 3, 0}, Case{{3}, 17, 5, 1}}) {
    SCOPED_TRACE("stored index " + std::to_string(c.storedIndex));
    PlayerPrefs::DeleteAll();
    for (int id : c.unlocked) PlayerPrefs::SetInt("Sportbike_" + std::to_string(id), 1);
    PlayerPrefs::SetInt("CurrentUpgradeIndex", c.storedIndex);
    // A bare object without a scene is enough, because the choice rests on the list and the stored
    // values alone.
    WatchToUnlockPopUp offer;
    offer.UnlockUpgradeIndexs = {3, 5, 8};
    const int at = offer.NextLockedIndex();
    EXPECT_EQ(offer.UnlockUpgradeIndexs[static_cast<std::size_t>(at)], c.shownId);
    // The position shown is itself stored, not the one after it as in the follow panel.
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentUpgradeIndex", -1), c.storedAfter);
  }
}

TEST_F(Rewards, AWatchedUnlockOwnsTheVehicleAndShowsTheSuccessViewFromThenOn) {
  GameObject* offerView = Objects::Create("Offer");
  GameObject* success = Objects::Create("Congratulations");
  auto* offer = Make<WatchToUnlockPopUp>("WatchToUnlock", [&](WatchToUnlockPopUp& w) {
    w.UnlockUpgradeIndexs = {3, 5};
    w.WatchTounlockPop = offerView;
    w.CongratulationsPop = success;
    // One model only for two ids: an error line, never a read past the list.
    w.AllUpgrades = {Handle<GameObject>(Objects::Create("Model3"))};
  });
  PlayerPrefs::SetInt("Sportbike_3", 1);
  offer->Open();
  EXPECT_TRUE(offerView->activeSelf());
  // A position, not an id: id 3 is owned, so the offer is position 1, which is id 5. The key
  // checked after the video carries that id.
  EXPECT_EQ(offer->SelectedUpgradeIndex, 1);
  offer->WatchToUnlockBtnClick();
  Frames(2);
  EXPECT_EQ(PlayerPrefs::GetInt("Sportbike_5", 0), 1);
  EXPECT_TRUE(success->activeSelf());
  EXPECT_FALSE(offerView->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("UpgradeSingleItemWatch", 0), 1);
  // All unlocked, but the success view keeps opening until the app restarts.
  offer->Close();
  offer->Open();
  EXPECT_TRUE(offer->gameObject().activeSelf());
  EXPECT_TRUE(success->activeSelf());
}

TEST_F(Rewards, AllUnlockedKeepsTheOfferClosed) {
  auto* offer = Make<WatchToUnlockPopUp>("WatchToUnlock", [](WatchToUnlockPopUp& w) { w.UnlockUpgradeIndexs = {3, 5}; });
  PlayerPrefs::SetInt("Sportbike_3", 1);
  // A stored 2 counts as unlocked just as 1 does.
  PlayerPrefs::SetInt("Sportbike_5", 2);
  // Unlike in the test above, no unlock was watched in this session, so there is no success view
  // to show and the page does not open.
  offer->Open();
  EXPECT_FALSE(offer->gameObject().activeSelf());
}

TEST_F(Rewards, CoinsWithADelayArriveAfterTheDelay) {
  const int before = C_API::GetCurrency();
  manager->AddCoinsWithDelay(2.0f, 150, RewardDescType::Sharing);
  // The two waits stop at 1.9 s and 2.1 s, on either side of the 2 s delay, so rounding to whole
  // frames cannot blur the result.
  Seconds(1.9f);
  EXPECT_EQ(C_API::GetCurrency(), before);
  Seconds(0.2f);
  EXPECT_EQ(C_API::GetCurrency() - before, 150);
}

}  // namespace
}  // namespace ads_test

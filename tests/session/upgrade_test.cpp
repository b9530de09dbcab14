// The upgrade panel: captions, prices, the watch-video marks and the paid and rewarded paths.

#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"
#include "session_support.hpp"

using namespace platform;
using namespace session_test;

namespace {

class UpgradeTest : public SessionTest {
 protected:
  // The mark stands for "watch a video instead of paying". It is read from the object's active
  // flag, so it tells what the last refresh decided, not what the balance is now.
  bool Mark(const char* upgrade) const { return Obj(std::string("UI/MainMenu/") + upgrade + "/Mark")->activeSelf(); }
  struct Counter {
    int n = 0;
    void Hit() { ++n; }
  };
};

// The fresh store holds 1000 coins, exactly the price of a first upgrade, so this also pins the
// boundary: a balance equal to the price is enough. The second vehicle's engine costs 2000, which
// turns on the engine mark while the boost mark stays off.
TEST_F(UpgradeTest, AFreshStoreShowsLevelZeroAndATenthOfEachMaximumPrice) {
  BuildLevel();
  EXPECT_EQ(TextOf("MainMenu/Engine/Level"), "Level: 0");
  EXPECT_EQ(TextOf("MainMenu/Engine/Price"), "1000");
  EXPECT_EQ(TextOf("MainMenu/Boost/Price"), "1000");
  EXPECT_EQ(TextOf("MainMenu/Bonus/Price"), "1000");
  EXPECT_FALSE(Mark("Engine")) << "1000 coins pay a 1000 coin upgrade";
  session->NextVehicle();  // the prices belong to the vehicle shown
  EXPECT_EQ(TextOf("MainMenu/Engine/Price"), "2000");
  EXPECT_TRUE(Mark("Engine"));
  EXPECT_FALSE(Mark("Boost"));
}

TEST_F(UpgradeTest, APaidUpgradeTakesThePriceRaisesItsEventAndRefreshesThePanel) {
  Counter engineEvents, boostEvents, bonusEvents;
  // These events are static and keep the address of a local counter, so each Add here needs its
  // Remove before the test returns.
  C_GameManager::OnEngineupgradeevent.Add(&engineEvents, &Counter::Hit);
  C_GameManager::Onboosterupgradeevent.Add(&boostEvents, &Counter::Hit);
  C_GameManager::Onbonusupgradeevent.Add(&bonusEvents, &Counter::Hit);
  PlayerPrefs::SetInt("Currency", 5000);
  BuildLevel();
  // Subscribers of the coin change still see the old level: the coins go first.
  static int levelSeenByCoinChange = -1;
  // A member function of a local class cannot use the enclosing function's automatic variables, so
  // the level it sees is handed out through a static.
  struct Spy {
    void Changed(int) { levelSeenByCoinChange = PlayerPrefs::GetInt("_BoostLevel"); }
  } spy;
  C_API::OnPlayerCoinsChanged.Add(&spy, &Spy::Changed);
  session->UpgradeBoost();
  // The spy leaves before the next two upgrades, which change the coins again, and before TearDown
  // expects this event to have no subscribers.
  C_API::OnPlayerCoinsChanged.Remove(&spy, &Spy::Changed);
  EXPECT_EQ(levelSeenByCoinChange, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("_BoostLevel"), 1);
  EXPECT_EQ(C_API::GetCurrency(), 4000);
  EXPECT_EQ(boostEvents.n, 1);
  EXPECT_EQ(engineEvents.n + bonusEvents.n, 0);
  EXPECT_EQ(TextOf("MainMenu/Boost/Level"), "Level: 1");
  // The prices checked in these tests fit 1000 plus 90 per level: 1090 at level 1, and 1000 + 99 *
  // 90 = 9910 at level 99.
  EXPECT_EQ(TextOf("MainMenu/Boost/Price"), "1090");
  session->UpgradeEngine();
  session->UpgradeBonus();
  EXPECT_EQ(engineEvents.n, 1);
  EXPECT_EQ(bonusEvents.n, 1);
  // 5000 less three first upgrades at 1000 each. Every upgrade has its own level, so the boost
  // bought before does not raise the engine or bonus price.
  EXPECT_EQ(C_API::GetCurrency(), 2000);
  C_GameManager::OnEngineupgradeevent.Remove(&engineEvents, &Counter::Hit);
  C_GameManager::Onboosterupgradeevent.Remove(&boostEvents, &Counter::Hit);
  C_GameManager::Onbonusupgradeevent.Remove(&bonusEvents, &Counter::Hit);
}

TEST_F(UpgradeTest, LevelNinetyNineBuysTheLastLevelAndThenPressesDoNothing) {
  PlayerPrefs::SetInt("_EngineLevel", 99);
  PlayerPrefs::SetInt("Currency", 20000);
  BuildLevel();
  EXPECT_EQ(TextOf("MainMenu/Engine/Price"), "9910");
  session->UpgradeEngine();
  EXPECT_EQ(PlayerPrefs::GetInt("_EngineLevel"), 100);
  EXPECT_EQ(C_API::GetCurrency(), 10090);
  // At level 100 the mark is shown although 10090 coins are left, so a shown mark does not by
  // itself mean that the player is short of coins.
  EXPECT_TRUE(Mark("Engine"));
  session->UpgradeEngine();
  // A granted video would pay out at the end of a frame, so frames have to pass before the
  // unchanged level proves anything.
  Frames(2);
  EXPECT_EQ(PlayerPrefs::GetInt("_EngineLevel"), 100);
  EXPECT_EQ(C_API::GetCurrency(), 10090);
  EXPECT_EQ(video.requests, 0);
}

TEST_F(UpgradeTest, TooFewCoinsPlayAVideoThatGrantsTheLevelForFreeAndSilently) {
  Counter events;
  C_GameManager::OnEngineupgradeevent.Add(&events, &Counter::Hit);
  PlayerPrefs::SetInt("_EngineLevel", 40);
  PlayerPrefs::SetInt("Currency", 100);
  BuildLevel();
  EXPECT_TRUE(Mark("Engine"));
  // The press only requests the video; the level rises at the end of the next frame, when the
  // double runs the reward. The coins stay at 100 and the upgrade event is not raised on this
  // path.
  session->UpgradeEngine();
  EXPECT_EQ(video.requests, 1);
  Frames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("_EngineLevel"), 41);
  EXPECT_EQ(C_API::GetCurrency(), 100);
  EXPECT_EQ(events.n, 0);
  EXPECT_EQ(TextOf("MainMenu/Engine/Level"), "Level: 41");
  C_GameManager::OnEngineupgradeevent.Remove(&events, &Counter::Hit);
}

TEST_F(UpgradeTest, AVideoClosedEarlyGrantsNothing) {
  // With `watch` off the request is counted but never becomes due, so the reward callback stays
  // unused however many frames run.
  video.watch = false;
  PlayerPrefs::SetInt("Currency", 0);
  BuildLevel();
  session->UpgradeBonus();
  Frames(3);
  EXPECT_EQ(PlayerPrefs::GetInt("_BonusLevel"), 0);
}

TEST_F(UpgradeTest, TheBalanceNotAStaleMarkDecidesBetweenPayingAndTheVideo) {
  BuildLevel();
  ASSERT_FALSE(Mark("Boost"));
  // The balance changes behind the panel's back: the mark still says "pay".
  PlayerPrefs::SetInt("Currency", 500);
  session->UpgradeBoost();
  EXPECT_EQ(C_API::GetCurrency(), 500) << "never spends coins the player does not have";
  EXPECT_EQ(video.requests, 1);
  Frames(1);
  EXPECT_EQ(PlayerPrefs::GetInt("_BoostLevel"), 1);

  // And the other way round: a mark left shown while the balance now covers the price pays.
  PlayerPrefs::SetInt("Currency", 0);
  // This refresh turns the mark on at 0 coins. Writing the store directly afterwards raises no
  // coin event, so the mark stays as it was while the balance already covers the 1090 of level 1.
  session->CheckAllUpgrades();
  ASSERT_TRUE(Mark("Boost"));
  PlayerPrefs::SetInt("Currency", 5000);
  session->UpgradeBoost();
  EXPECT_EQ(C_API::GetCurrency(), 5000 - 1090);
  EXPECT_EQ(PlayerPrefs::GetInt("_BoostLevel"), 2);
  EXPECT_EQ(video.requests, 1);
}

TEST_F(UpgradeTest, ARefreshMakesAffordableButtonsInteractableAndNeverTheReverse) {
  PlayerPrefs::SetInt("Currency", 0);
  BuildLevel();
  auto* engineButton = Obj("UI/MainMenu/Engine")->GetComponent<Button>();
  // Switched off by hand, so that a later true can only come from a refresh. The first refresh, at
  // 0 coins, leaves it off; the 1000 added next just meet the price.
  engineButton->interactable = false;
  session->CheckAllUpgrades();
  EXPECT_FALSE(engineButton->interactable);
  C_API::AddCurrency(1000);  // every coin change refreshes the panel
  EXPECT_TRUE(engineButton->interactable);
  EXPECT_FALSE(Mark("Engine"));
}

}  // namespace

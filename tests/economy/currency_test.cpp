// The coin balance, level flags and bool flags on the saved-settings store.

#include <gtest/gtest.h>

#include <limits>

#include "economy/currency_api.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/scene.hpp"

using namespace platform;

namespace {

class CurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::DeleteAll();
    // AdManager takes index 0, so ThemeN sits at index N and the list holds eleven scenes.
    // UnlockLevel checks its number against that count, so this list decides which levels can be
    // unlocked.
    std::vector<std::string> scenes{"AdManager"};
    for (int i = 1; i <= 10; ++i) scenes.push_back("Theme" + std::to_string(i));
    engine.SetBuildList(scenes);
  }
  void TearDown() override { PlayerPrefs::DeleteAll(); }
  Engine engine;
};

struct CoinWatcher {
  std::vector<std::pair<int, int>> seen;  // change, balance at the time of the call
  // Reading the balance inside the callback proves that the new value is stored before subscribers
  // are told.
  void On(int change) { seen.push_back({change, C_API::GetCurrency()}); }
};

TEST_F(CurrencyTest, FreshStoreStartsWithAThousandCoinsAndNothingUnlocked) {
  EXPECT_EQ(C_API::GetCurrency(), 1000);
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(C_API::CheckLevel(n));
  EXPECT_EQ(C_API::Gethighestthemeunlocked(), 1);
}

TEST_F(CurrencyTest, SpendsAreNotClampedAndSubscribersSeeTheNewBalance) {
  PlayerPrefs::SetInt("Currency", 200);
  CoinWatcher w;
  C_API::OnPlayerCoinsChanged.Add(&w, &CoinWatcher::On);
  C_API::ConsumeCurrency(300);
  C_API::AddCurrency(-50);
  C_API::AddCurrency(150);
  // The event is static and holds the address of a local, so the watcher must leave before it goes
  // out of scope; a later coin change would otherwise call into a dead object.
  C_API::OnPlayerCoinsChanged.Remove(&w, &CoinWatcher::On);
  EXPECT_EQ(C_API::GetCurrency(), 0);
  // From 200, spending 300 gives -100, adding -50 gives -150 and adding 150 gives 0. A spend is
  // reported as a negative change.
  EXPECT_EQ(w.seen, (std::vector<std::pair<int, int>>{{-300, -100}, {-50, -150}, {150, 0}}));
  EXPECT_TRUE(C_API::OnPlayerCoinsChanged.empty());
}

// The sums need a type wider than int. 2147483000 + 1000 is 2147484000, above the top of
// 2147483647, so it stops there. Spending kMin from -5 is -5 + 2147483648 = 2147483643, although
// the negated amount alone does not fit an int.
TEST_F(CurrencyTest, TheBalanceIsHeldAtTheIntRangeInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int balance;
    bool add;  // AddCurrency, else ConsumeCurrency
    int amount;
    int expected;
  } cases[] = {
      {2147483000, true, 98, 2147483098},  // a run's pay near the top still adds up
      {2147483000, true, 1000, kMax},      // the probe's run: never -2147482902
      {kMax, true, kMax, kMax},
      {kMin + 10, false, 100, kMin},
      {-5, false, kMin, kMax - 4},  // spending a negative amount is an add
      {100, true, kMin, kMin + 100},
      {0, false, kMax, -kMax},
  };
  for (const Case& c : cases) {
    // Writing the balance directly makes the rows independent of one another.
    PlayerPrefs::SetInt("Currency", c.balance);
    if (c.add)
      C_API::AddCurrency(c.amount);
    else
      C_API::ConsumeCurrency(c.amount);
    EXPECT_EQ(C_API::GetCurrency(), c.expected) << c.balance << (c.add ? " + " : " - ") << c.amount;
  }
}

TEST_F(CurrencyTest, LevelFlagsFollowTheBoolConvention) {
  PlayerPrefs::SetInt("Theme2", 2);
  EXPECT_FALSE(C_API::CheckLevel(2)) << "only a stored 1 reads as unlocked";
  C_API::UnlockLevel(1);
  C_API::UnlockLevel(2);
  C_API::UnlockLevel(5);
  // Themes 3 and 4 are still locked at this point, so a scan that stopped at the first locked
  // theme would answer 2.
  EXPECT_EQ(C_API::Gethighestthemeunlocked(), 5) << "gaps do not stop the scan";
  C_API::UnlockLevel(11);
  EXPECT_FALSE(PlayerPrefs::HasKey("Theme11")) << "11 is not less than the eleven scenes of the build list";
  C_API::UnlockLevel(10);
  EXPECT_TRUE(C_API::CheckLevel(10));
}

// The default counts just for an absent key. Once an int is stored, 1 reads as true, and 0 and 7
// read as false even when the default is true.
TEST_F(CurrencyTest, BoolFlagsReadDefaultsOnlyWhenAbsent) {
  EXPECT_TRUE(C_PlayerPrefsX::GetBool("car", true));
  EXPECT_FALSE(C_PlayerPrefsX::GetBool("car"));
  EXPECT_TRUE(C_PlayerPrefsX::SetBool("car", false));
  EXPECT_FALSE(C_PlayerPrefsX::GetBool("car", true)) << "a stored 0 beats the default";
  PlayerPrefs::SetInt("car", 7);
  EXPECT_FALSE(C_PlayerPrefsX::GetBool("car", true));
  PlayerPrefs::SetString("car", "1");
  EXPECT_TRUE(C_PlayerPrefsX::GetBool("car", true)) << "a key of another type reads as absent";
}

TEST_F(CurrencyTest, StaticOperationsAreReachableByName) {
  const TypeInfo* api = TypeRegistry::Find("C_API");
  ASSERT_NE(api, nullptr);
  Json arg = 500;
  // A static operation has no object to act on, hence the null first argument. The amount travels
  // as a pointer to JSON, so arg must live until the call returns.
  api->FindStaticOperation("AddCurrency")->call(nullptr, OperationArgument{&arg, nullptr});
  EXPECT_EQ(C_API::GetCurrency(), 1500);
  // The same function that other tests call directly is registered as a field, so it is read
  // through inspect, without arguments.
  EXPECT_EQ(api->FindStaticField("Gethighestthemeunlocked")->inspect(nullptr).value, 1);
}

}  // namespace

/*
 * Checks the static PlayerPrefs calls, which go to a built-in in-memory store until Install names
 * another one, and return to it after Install(nullptr). That state is shared by the whole process,
 * so the fixture clears it around each test.
 */
#include "platform/prefs/player_prefs.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::DeleteAll(); }
  void TearDown() override {
    // The order matters: an installed store is a local of the test body and is gone by now, so it
    // must be detached before DeleteAll, which then clears the built-in store.
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::DeleteAll();
  }
};

TEST_F(PlayerPrefsTest, WithoutAnInstalledStoreTheCallsWorkInMemory) {
  EXPECT_FALSE(PlayerPrefs::Store().persistent());
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 1000), 1000);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Tutorial"), "");

  PlayerPrefs::SetInt("Currency", 250);
  PlayerPrefs::SetFloat("Volume", 0.75f);
  PlayerPrefs::SetString("Tutorial", "true");
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 1000), 250);
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("Tutorial", "false"), "true");

  PlayerPrefs::DeleteKey("Volume");
  EXPECT_FALSE(PlayerPrefs::HasKey("Volume"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));
}

TEST_F(PlayerPrefsTest, AnInstalledStoreTakesEveryCallUntilItIsRemoved) {
  PlayerPrefs::SetInt("Currency", 1);  // lands in the built-in store
  PrefsStore installed;
  PlayerPrefs::Install(&installed);
  EXPECT_EQ(&PlayerPrefs::Store(), &installed);
  EXPECT_FALSE(PlayerPrefs::HasKey("Currency"));

  PlayerPrefs::SetInt("Currency", 2);
  PlayerPrefs::SetString("Sound", "false");
  EXPECT_EQ(installed.GetInt("Currency"), 2);
  EXPECT_EQ(installed.GetString("Sound"), "false");

  PlayerPrefs::Install(nullptr);
  // The built-in store kept its own value while the other was installed; nothing is copied between
  // them.
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("Sound"));
}

}  // namespace
}  // namespace platform

// The engine's settings table with keys declared here: defaults, a file's keys taken whole or not at
// all, --set overrides, checks by type and rule, secrets hidden, file addresses resolved.

#include <gtest/gtest.h>

#include "platform/device/settings_table.hpp"

using platform::Json;
using platform::Setting;
using platform::SettingsTable;

namespace {

// Declaring a setting here is enough to make its key known to the table; no test registers one.
// The rules in the last braces are checked when a value is applied or set.
const Setting<std::string> kMode{"testMode", "fast", "a text with choices", {.choices = {"fast", "slow"}}};
const Setting<int> kCount{"testCount", 3, "an integer from 1 to 9", {.minimum = 1, .maximum = 9}};
const Setting<bool> kFlag{"testFlag", false, "a flag"};
const Setting<std::string> kToken{"testToken", "built-in", "a secret", {.secret = true}};
// The default is itself a relative file address, the form that ResolveFileAddresses rewrites for
// keys carrying this flag.
const Setting<std::string> kAddress{"testAddress", "file:remote/a/", "an address", {.fileAddress = true}};

class SettingsTableTest : public ::testing::Test {
 protected:
  // The installed table is shared by the whole process. Putting an empty one back returns the keys
  // to their defaults, which the first test relies on whatever ran before it.
  void TearDown() override { SettingsTable::Install({}); }
};

TEST_F(SettingsTableTest, KeysReadTheirDefaultsUntilATableIsInstalled) {
  EXPECT_EQ(kMode.Get(), "fast");
  EXPECT_EQ(kCount.Get(), 3);
  EXPECT_FALSE(kFlag.Get());
  SettingsTable table;
  std::string error;
  ASSERT_TRUE(table.Apply(Json{{"testCount", 7}, {"testFlag", true}}, "s.json", error)) << error;
  // Apply filled the local table alone. Get reads the installed one, so the count stays 3 until
  // Install and is 7 after it.
  EXPECT_EQ(kCount.Get(), 3);
  SettingsTable::Install(table);
  EXPECT_EQ(kCount.Get(), 7);
  EXPECT_TRUE(kFlag.Get());
  EXPECT_EQ(kMode.Get(), "fast");
}

// The first two rows pair a good testCount of 5 with a bad key. Reading 3 afterwards shows that
// one bad key keeps the good one out as well.
TEST_F(SettingsTableTest, ABadFileNamesTheKeyAndTakesNothing) {
  const struct {
    Json document;
    std::string error;
  } cases[] = {
      {Json{{"testCount", 5}, {"nosuch", 1}}, "s.json: /nosuch: unknown setting (the settings are "},
      {Json{{"testCount", 5}, {"testMode", "medium"}}, "s.json: /testMode: expected fast or slow, found \"medium\""},
      {Json{{"testCount", 10}}, "s.json: /testCount: expected an integer from 1 to 9, found 10"},
      {Json{{"testCount", 2.5}}, "s.json: /testCount: expected an integer, found 2.5"},
      {Json{{"testFlag", "yes"}}, "s.json: /testFlag: expected true or false, found \"yes\""},
      {Json{{"testMode", 1}}, "s.json: /testMode: expected a string, found 1"},
      {Json::array({1}), "s.json: expected a JSON object of settings"},
  };
  for (const auto& c : cases) {
    SettingsTable table;
    std::string error;
    EXPECT_FALSE(table.Apply(c.document, "s.json", error)) << c.document;
    // Just the start is compared, because the unknown-setting message goes on to list the declared
    // keys, and that list changes as settings are added.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(table.Value("testCount"), 3) << c.document;
  }
}

// The text splits at its first equals sign, so a=b c arrives whole as the value. The value is
// tried as JSON, which turns 8 into a number and strips the quotes from "slow", and otherwise is
// taken as bare text. For a text setting, 12 stays the text "12".
TEST_F(SettingsTableTest, OverridesReadJsonOrBareText) {
  const struct {
    std::string assignment;
    bool taken;
    std::string key;
    Json value;  // after the assignment, or the error's start
  } cases[] = {
      {"testCount=8", true, "testCount", 8},
      {"testFlag=true", true, "testFlag", true},
      {"testMode=slow", true, "testMode", "slow"},
      {"testMode=\"slow\"", true, "testMode", "slow"},
      {"testToken=12", true, "testToken", "12"},
      {"testToken=a=b c", true, "testToken", "a=b c"},
      {"testCount=many", false, "", "--set testCount: expected an integer, found \"many\""},
      {"testMode=\xff", false, "", "--set testMode: expected UTF-8 text"},
      {"nosuch=1", false, "", "--set nosuch: unknown setting"},
      {"=1", false, "", "--set =1: expected KEY=VALUE"},
      {"testCount", false, "", "--set testCount: expected KEY=VALUE"},
  };
  for (const auto& c : cases) {
    SettingsTable table;
    std::string error;
    EXPECT_EQ(table.ApplyOverride(c.assignment, error), c.taken) << c.assignment << ": " << error;
    if (c.taken)
      EXPECT_EQ(table.Value(c.key), c.value) << c.assignment;
    else
      EXPECT_EQ(error.substr(0, c.value.get<std::string>().size()), c.value.get<std::string>()) << c.assignment;
  }
}

TEST_F(SettingsTableTest, TheListingHidesSecretsAndShowsEveryKey) {
  SettingsTable table;
  std::string error;
  ASSERT_TRUE(table.ApplyOverride("testToken=s3cret", error)) << error;
  SettingsTable::Install(table);
  Json listing = SettingsTable::Current().Listing();
  EXPECT_EQ(listing["testToken"], "(hidden)");
  // Searching the whole dump also catches a secret that shows up under some other key, not just in
  // its own entry.
  EXPECT_EQ(listing.dump().find("s3cret"), std::string::npos);
  EXPECT_EQ(kToken.Get(), "s3cret");
  // Equal sizes mean that keys nobody set are listed too; testMode below appears with its default.
  EXPECT_EQ(listing.size(), SettingsTable::Keys().size());
  EXPECT_EQ(listing["testMode"], "fast");
}

TEST_F(SettingsTableTest, RelativeFileAddressesResolveUnderTheAssets) {
  const struct {
    std::string address, resolved;
  } cases[] = {
      {"file:remote/a/", "file:///game/assets/remote/a/"},
      {"file:/srv/a/", "file:/srv/a/"},
      {"http://127.0.0.1:9/", "http://127.0.0.1:9/"},
  };
  for (const auto& c : cases) {
    SettingsTable table;
    std::string error;
    ASSERT_TRUE(table.Set("testAddress", c.address, error)) << error;
    // testMode accepts just its two choices, so an address is refused there and the table stays as
    // it was for the next step.
    ASSERT_TRUE(table.Set("testMode", "file:x", error) == false);
    table.ResolveFileAddresses("/game/assets");
    EXPECT_EQ(table.Value("testAddress"), c.resolved) << c.address;
  }
}

}  // namespace

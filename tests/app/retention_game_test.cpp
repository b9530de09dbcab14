// Coming back to the game as shipped: the welcome gift of a new installation, the offline earnings
// after a day away credited exactly as shown, the daily gift on the next main menu, and the reminder
// series with its first reminder shown once due. Each case plays the real binary headless on a data folder of its own.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "tests/app/game_process.hpp"

namespace {

using Json = nlohmann::json;

/// The `name = value` lines a script printed.
std::map<std::string, Json> Printed(const std::string& out) {
  std::map<std::string, Json> printed;
  for (const std::string& line : apptest::Lines(out)) {
    auto eq = line.find(" = ");
    if (eq != std::string::npos) printed[line.substr(0, eq)] = Json::parse(line.substr(eq + 3), nullptr, false);
  }
  return printed;
}

class ComingBack : public ::testing::Test {
 protected:
  std::map<std::string, Json> Play(const std::string& script, const std::vector<std::string>& extra = {}) {
    // The configuration documents are not there: no launch interstitial or menu promotion covers the pages.
    std::vector<std::string> args = {"--headless", "--seed", "1", "--data-dir", home.path() + "/data", "--script", "-",
                                     "--set", "configServer=file:missing/", "--set", "promotionServer=file:missing/",
                                     "--set", "perAppServer=file:missing/"};
    args.insert(args.end(), extra.begin(), extra.end());
    last = apptest::RunGame(args, home, script);
    return Printed(last.out);
  }
  apptest::TempDir home;
  apptest::GameRun last;
};

constexpr const char* kWelcome = R"(
set prefs.Currency 1000
until visible /WelcomeCanvas/WelcomeGift/Card/Claim timeout 5
wait 0.5
click /WelcomeCanvas/WelcomeGift/Card/Claim
print prefs.Currency as afterWelcome
until visible @C_GameManager.mainMenu timeout 10
wait 1
print @OfflineEarningsPage.PopUp.active as offlineAtOnce
print notifications.count as reminders
print prefs.Notificationtimerindex as index
print prefs.Stopnotification as stop
)";

TEST_F(ComingBack, TheWelcomeGiftPaysOnceAndADayAwayPaysExactlyTheShownEarnings) {
  auto first = Play(kWelcome);
  ASSERT_EQ(last.status, 0) << last.out << last.err;
  EXPECT_EQ(first["afterWelcome"], 1500);
  EXPECT_EQ(first["offlineAtOnce"], false) << "nothing was earned yet";
  EXPECT_EQ(first["reminders"], 14);
  EXPECT_EQ(first["index"], 14);
  EXPECT_EQ(first["stop"], 1);

  auto second = Play(R"(
clock +30
wait 0.5
print /WelcomeCanvas/WelcomeGift.active as welcomeAgain
until visible @C_GameManager.mainMenu timeout 10
until visible /RewardCanvas/OfflineEarnings/Card/Claim timeout 5
wait 1
print /RewardCanvas/OfflineEarnings/Card/Amount.text as shown
print prefs.Currency as before
click /RewardCanvas/OfflineEarnings/Card/Claim
print prefs.Currency as after
wait 2
print /RewardCanvas/OfflineEarnings.active as stillOpen
print /RewardCanvas/DailyGift.active as dailyOnTheSameMenu
print notifications.count as reminders
call @C_GameManager.Loadscene
wait 1.5
until visible @C_GameManager.mainMenu timeout 10
until visible /RewardCanvas/DailyGift/Card/ClaimDouble timeout 5
wait 1
print prefs.Currency as beforeDaily
click /RewardCanvas/DailyGift/Card/ClaimDouble
wait 0.5
print /RewardCanvas/DailyGift/Card/Amount.text as dailyShown
print prefs.Currency as afterDaily
call @AdManager.ShowSharePopUp
wait 3
click /RewardCanvas/Share/Card/ShareButton
print toasts as toasts
)");
  ASSERT_EQ(last.status, 0) << last.out << last.err;
  EXPECT_EQ(second["welcomeAgain"], false);
  ASSERT_EQ(second["shown"], "1000");
  EXPECT_EQ(second["after"].get<int>() - second["before"].get<int>(), 1000);
  EXPECT_EQ(second["stillOpen"], false);
  EXPECT_EQ(second["dailyOnTheSameMenu"], false) << "one page per main menu";
  EXPECT_EQ(second["dailyShown"], "2000") << "a watched video doubles the daily gift";
  EXPECT_EQ(second["afterDaily"].get<int>() - second["beforeDaily"].get<int>(), 2000);
  const Json& toasts = second["toasts"];
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "1000 coins added successfully"), toasts.end()) << toasts;
  // Scheduled at this launch, then the clock moved a day and more on: the first reminder is due.
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Your stunt car is waiting on the ramp!"), toasts.end()) << toasts;
  EXPECT_EQ(second["reminders"], 13);
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Link copied to the clipboard"), toasts.end()) << toasts;
}

TEST_F(ComingBack, TheLoginAsksThePlayerAndLogsOutOnTheSecondPress) {
  for (const char* mode : {"allow", "cancel"}) {
    auto run = Play(R"(
until visible @C_GameManager.mainMenu timeout 10
call @FacebookController.FBLogIn
print @FacebookController.loggedIn as first
call @FacebookController.FBLogIn
print @FacebookController.loggedIn as second
)", {"--set", std::string("socialLogin=") + mode});
    ASSERT_EQ(last.status, 0) << last.out << last.err;
    EXPECT_EQ(run["first"], std::string(mode) == "allow") << mode;
    EXPECT_EQ(run["second"], false) << mode;
  }
}

}  // namespace

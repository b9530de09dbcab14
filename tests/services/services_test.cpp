// The outside services on this machine: sharing, reminder notifications and the social login.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"
#include "platform/device/device.hpp"
#include "platform/notifications/reminders.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/share/share_sheet.hpp"
#include "platform/social_sdk/social_sdk.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// While an instance lives, log lines go into its vectors: every line into `all`, error lines into
// `errors` as well, so one error counts in both. The sink captures `this`, so the object has to
// stay where it was built, and the destructor removes the sink before the vectors go. There is one
// sink at a time, so captures should not overlap.
struct LineCapture {
  LineCapture() {
    log::SetSink([this](log::Level level, std::string_view, std::string_view m) {
      // The sink is handed a string_view, so the text is copied here rather than kept as a view.
      all.emplace_back(m);
      if (level == log::Level::Error) errors.emplace_back(m);
    });
  }
  ~LineCapture() { log::SetSink(nullptr); }
  std::vector<std::string> all, errors;
};

// Preferences, the automation registry, sharing and reminders are process-wide state, so each test
// has to start and end with them reset, or a reminder or recorded share would show up in the next
// test.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is detached before DeleteAll, so the wipe runs with no test's database installed.
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::DeleteAll();
    AutomationRegistry::Reset();
    Sharing::Reset();
    Reminders::Install(nullptr);
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process share the name, which is why TearDown removes the directory.
    dir = fs::temp_directory_path() / ("services_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::DeleteAll();
    Sharing::Reset();
    Reminders::Install(nullptr);
    fs::remove_all(dir);
  }
  fs::path dir;
};

// Builds a reminder with fixed title and data. `due` is on the same scale as the number given to
// DeliverDue; the id matters only where several reminders are pending together.
Reminder At(std::int64_t due, std::string message, std::int32_t id = 7) {
  return Reminder{id, due, "Crash Game", std::move(message), "General"};
}

TEST_F(ServicesTest, ASharePutsTheTextOnTheClipboardAndIsRecorded) {
  // Install takes ownership; the raw pointer only serves to set up and inspect the sheet, and may
  // be used until Sharing::Reset in TearDown.
  auto* sheet = new ScriptedShareSheet;
  Sharing::Install(std::unique_ptr<ShareSheet>(sheet));
  ShareOutcome outcome = Sharing::Share("Crash Game", "All New Exciting Game\nhttps://store/x");
  EXPECT_TRUE(outcome.shared);
  EXPECT_EQ(outcome.notice, "Link copied to the clipboard");
  // The clipboard text joins title and text with a colon, while the automation record below keeps
  // them as two fields.
  EXPECT_EQ(sheet->clipboard, "Crash Game: All New Exciting Game\nhttps://store/x");
  EXPECT_EQ(AutomationRegistry::DumpSections()["shares"],
            nlohmann::json::parse(R"([{"title":"Crash Game","text":"All New Exciting Game\nhttps://store/x","shared":true}])"));
}

TEST_F(ServicesTest, AFailingShareIsOneErrorLineAndNeverReachesTheCaller) {
  auto* sheet = new ScriptedShareSheet;
  sheet->failure = "plug-in missing";
  Sharing::Install(std::unique_ptr<ShareSheet>(sheet));
  LineCapture lines;
  ShareOutcome outcome;
  EXPECT_NO_THROW(outcome = Sharing::Share("Crash Game", "text"));
  EXPECT_FALSE(outcome.shared);
  EXPECT_TRUE(outcome.notice.empty());
  ASSERT_EQ(lines.errors.size(), 1u);
  EXPECT_NE(lines.errors[0].find("plug-in missing"), std::string::npos);
  // A failed share is still recorded, marked as not shared.
  EXPECT_EQ(Sharing::shares().back()["shared"], false);
  // The count stays at the one error of the share above, so this call neither throws nor logs an
  // error.
  EXPECT_NO_THROW(Sharing::CallAndroidStatic("com.velkor.webviewhandler.WebViewActivity", "shareIt", 2));
  EXPECT_EQ(lines.errors.size(), 1u);
}

// The restart is played within one process: the first store is destroyed at the end of the block,
// so what the second one yields must have come from the file.
TEST_F(ServicesTest, TheScheduleSurvivesARestartAndDueRemindersLeaveItEarliestFirst) {
  const std::string file = (dir / "prefs.sqlite").string();
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    PlayerPrefs::Install(&store);
    // Scheduled out of order on purpose: with 300, 100, 200 going in, an earliest-first result
    // cannot be mere insertion order.
    Reminders::Schedule(At(300, " third", 3));
    Reminders::Schedule(At(100, " first", 1));
    Reminders::Schedule(At(200, " second", 2));
    // Detached while the store still exists; PlayerPrefs was given a pointer to this local.
    PlayerPrefs::Install(nullptr);
  }
  // Emptied so that the three entries checked below must come from the schedule read back, not
  // from the Schedule calls above.
  AutomationRegistry::Reset();
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(file));
  PlayerPrefs::Install(&reopened);
  auto* center = new ScriptedNotificationCenter;
  Reminders::Install(std::unique_ptr<NotificationCenter>(center));

  ASSERT_EQ(Reminders::Pending().size(), 3u);
  EXPECT_EQ(AutomationRegistry::notifications().size(), 3u) << "the automation lists what is pending";
  // The limit is inclusive. At 99 nothing is due; at 200 the reminders for 100 and 200 are
  // delivered and leave the schedule, and 300 stays.
  EXPECT_TRUE(Reminders::DeliverDue(99).empty());
  auto due = Reminders::DeliverDue(200);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].message, " first");
  EXPECT_EQ(due[1].message, " second");
  ASSERT_EQ(center->delivered.size(), 2u);
  EXPECT_EQ(center->delivered[0].id, 1);
  ASSERT_EQ(Reminders::Pending().size(), 1u);
  EXPECT_EQ(AutomationRegistry::notifications()[0]["message"], " third");
  Reminders::CancelAll();
  EXPECT_TRUE(Reminders::Pending().empty());
  EXPECT_TRUE(AutomationRegistry::notifications().empty());
  PlayerPrefs::Install(nullptr);
}

TEST_F(ServicesTest, ADamagedScheduleIsDroppedWithOneErrorLine) {
  // Two kinds of damage to the whole value: text that is not JSON, and valid JSON that is an
  // object where a list is expected.
  for (const char* stored : {"not json", R"({"id":1})"}) {
    PlayerPrefs::SetString("ReminderSchedule", stored);
    LineCapture lines;
    EXPECT_TRUE(Reminders::Pending().empty()) << stored;
    EXPECT_EQ(lines.errors.size(), 1u) << stored;
    // Scheduling over the damaged value starts a new list, so the damage does not block later
    // reminders.
    Reminders::Schedule(At(10, " again"));
    EXPECT_EQ(Reminders::Pending().size(), 1u) << stored;
  }
  PlayerPrefs::SetString("ReminderSchedule", R"([{"id":1},{"id":2,"due":5,"title":"t","message":" m","data":"General"}])");
  // This capture lives to the end of the test, so its count runs on: one error for the entry
  // without a due time here, three more for the next list.
  LineCapture lines;
  ASSERT_EQ(Reminders::Pending().size(), 1u) << "a damaged entry goes, the others stay";
  EXPECT_EQ(lines.errors.size(), 1u);
  // Times and ids that are no integers of their size are damage too, never converted.
  PlayerPrefs::SetString("ReminderSchedule", R"([{"id":1,"due":5.3e21,"title":"t","message":" m","data":"General"},)"
                                             R"({"id":4294967297,"due":5,"title":"t","message":" m","data":"General"},)"
                                             R"({"id":3,"due":1.5,"title":"t","message":" m","data":"General"},)"
                                             R"({"id":4,"due":-7,"title":"t","message":" kept","data":"General"}])");
  // 5.3e21 is beyond 64 bits, 4294967297 is 2^32 + 1 and would turn into id 1 if cut to 32 bits,
  // and 1.5 is no integer. The fourth entry stays because a negative due time is still a valid
  // integer.
  const auto kept = Reminders::Pending();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].message, " kept");
  EXPECT_EQ(lines.errors.size(), 4u);
}

TEST_F(ServicesTest, TextsReachGdbusAsExactlyTheirGVariantLiterals) {
  struct Case {
    const char* text;
    const char* literal;
  } cases[] = {
      {"", R"("")"},
      {" Come back!", R"(" Come back!")"},
      {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      {"; rm -rf ~ $(id) 'x'", R"("; rm -rf ~ $(id) 'x'")"},
      {"two\nlines", R"("two\u000alines")"},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopNotificationCenter::QuoteForGVariant(c.text), c.literal) << c.text;
}

TEST_F(ServicesTest, TheDesktopCenterSpawnsItsProgramWithTheNotifyArgumentVector) {
  // A stand-in for gdbus that writes each argument it gets on a line of its own.
  const fs::path standIn = dir / "gdbus-stand-in";
  const fs::path seen = dir / "arguments.txt";
  {
    // The block closes the stream, so the script is complete and no longer open for writing when
    // it is started.
    std::ofstream script(standIn);
    // The quoted "$@" keeps an argument with spaces or semicolons in one piece, so each line of
    // the output is exactly one argument.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << seen.string() << "'\n";
  }
  fs::permissions(standIn, fs::perms::owner_all);
  Device::SetIdentity("com.crashgame.stuntcrash", "Crash Game");

  // Waiting for the program to exit ensures that the arguments file is fully written before it is
  // read.
  DesktopNotificationCenter center(standIn.string(), /*waitForExit=*/true);
  center.Deliver(At(0, " Your car misses you; rm -rf ~"));
  std::ifstream in(seen);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The empty list and empty dictionary carry type annotations because GVariant cannot infer an
  // element type from an empty container.
  EXPECT_EQ(lines, (std::vector<std::string>{"call", "--session", "--dest", "org.freedesktop.Notifications",
                                             "--object-path", "/org/freedesktop/Notifications", "--method",
                                             "org.freedesktop.Notifications.Notify", "\"Crash Game\"", "uint32 0",
                                             "\"\"", "\"Crash Game\"", "\" Your car misses you; rm -rf ~\"",
                                             "@as []", "@a{sv} {}", "int32 -1"}));
  // The fixture does not reset the device identity, so the test does it itself.
  Device::Reset();
}

TEST_F(ServicesTest, AMissingNotificationProgramIsAWarningNotAFault) {
  DesktopNotificationCenter center((dir / "no-such-program").string(), true);
  LineCapture lines;
  center.Deliver(At(0, " hi"));
  // Counted in `all`, since `errors` would not hold a warning.
  ASSERT_EQ(lines.all.size(), 1u);
}

// Both callbacks fire exactly once in every mode, also when initialization fails or the login is
// cancelled; the outcome is read from the SDK's state, not from the callback.
TEST_F(ServicesTest, TheLocalLoginFollowsItsSettingAndNeverLogsTheToken) {
  struct Case {
    const char* mode;
    bool initialized;
    bool loggedIn;
  } cases[] = {{"allow", true, true}, {"consent", true, true}, {"cancel", true, false}, {"initfail", false, false}};
  for (const auto& c : cases) {
    LineCapture lines;
    auto sdk = LocalSocialSdk::FromSetting(c.mode);
    int initCalls = 0, results = 0;
    sdk->Init([&] { ++initCalls; }, nullptr);
    EXPECT_EQ(initCalls, 1) << c.mode;
    EXPECT_EQ(sdk->IsInitialized(), c.initialized) << c.mode;
    sdk->ActivateApp();
    // An activation counts only after a successful initialization, so "initfail" stays at 0.
    EXPECT_EQ(sdk->activations(), c.initialized ? 1 : 0) << c.mode;
    sdk->LogInWithReadPermissions({"public_profile", "email"}, [&] { ++results; });
    EXPECT_EQ(results, 1) << c.mode;
    EXPECT_EQ(sdk->IsLoggedIn(), c.loggedIn) << c.mode;
    if (c.loggedIn) {
      auto token = sdk->CurrentAccessToken();
      ASSERT_TRUE(token);
      EXPECT_EQ(token->permissions, (std::vector<std::string>{"public_profile", "email"}));
      EXPECT_EQ(token->tokenString.size(), 40u);
      // The capture began before the SDK was created, so the lines of setup, activation and login
      // are all searched for the token and the user id.
      for (const auto& line : lines.all) {
        EXPECT_EQ(line.find(token->tokenString), std::string::npos) << line;
        EXPECT_EQ(line.find(token->userId), std::string::npos) << line;
      }
      sdk->LogOut();
      EXPECT_FALSE(sdk->IsLoggedIn());
      EXPECT_FALSE(sdk->CurrentAccessToken());
    }
  }
}

}  // namespace

// The game's reminder series and its social login, on the scripted services.

#include <gtest/gtest.h>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"
#include "platform/device/device.hpp"
#include "platform/notifications/reminders.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/scene.hpp"
#include "platform/social_sdk/social_sdk.hpp"
#include "platform/share/share_sheet.hpp"
#include "ui/facebook_controller.hpp"
#include "ui/native_share_handler.hpp"
#include "ui/notification_handler.hpp"

using namespace platform;

namespace {

// The device clock is pinned to this value, so due times can be compared exactly.
constexpr std::int64_t kNow = 1767225600;

// Keeps the message text of each logged line, without level or tag. The sink holds this object's
// address, so the destructor has to take it out again.
struct LineCapture {
  LineCapture() {
    log::SetSink([this](log::Level, std::string_view, std::string_view m) { lines.emplace_back(m); });
  }
  ~LineCapture() { log::SetSink(nullptr); }
  bool Has(const std::string& text) const {
    for (auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Puts the process-wide services into a known state around each test, since preferences,
// reminders, clock and identity would otherwise carry over from one test to the next.
class GameServices : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::DeleteAll();
    AutomationRegistry::Reset();
    Reminders::Install(nullptr);
    DeviceClock::Pin(kNow);
    // The tests find both values again: the name as reminder and share title, the identifier at
    // the end of the store link.
    Device::SetIdentity("com.crashgame.stuntcrash", "Crash Game");
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
  }
  void TearDown() override {
    // The engine goes first, while the pinned clock, the installed SDK and the identity are still
    // in place.
    engine.reset();
    DeviceClock::Pin(std::nullopt);
    SocialSdk::Install(nullptr);
    Device::Reset();
    PlayerPrefs::DeleteAll();
  }
  /// A launch: the handler is created with `texts` as its series.
  NotificationHandler* Launch(std::vector<std::string> texts) {
    GameObject* o = Objects::Create("Reminders");
    // Inactive while it is being filled, so that the handler already has its texts when activation
    // sets it going.
    o->SetActive(false);
    auto* h = o->AddComponent<NotificationHandler>();
    h->Allnotificaiontexts = std::move(texts);
    o->SetActive(true);
    return h;
  }
  // Numbered from 1: Series(2) gives "Reminder 1" and "Reminder 2".
  static std::vector<std::string> Series(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("Reminder " + std::to_string(i));
    return out;
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(GameServices, EachLaunchSchedulesTheWholeSeriesFromThatLaunch) {
  Launch(Series(14));
  auto pending = Reminders::Pending();
  ASSERT_EQ(pending.size(), 14u);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    // Reminders are a day apart, the first due 24 hours after launch and the fourteenth after 336.
    EXPECT_EQ(pending[i].dueEpochSeconds, kNow + 24 * 3600 * static_cast<std::int64_t>(i + 1)) << i;
    // The scheduled message carries a space in front of the text.
    EXPECT_EQ(pending[i].message, " Reminder " + std::to_string(i + 1));
    EXPECT_EQ(pending[i].title, "Crash Game");
    EXPECT_EQ(pending[i].callbackData, "General");
    EXPECT_GE(pending[i].id, 0);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Notificationtimerindex"), 14);
  EXPECT_EQ(PlayerPrefs::GetInt("Stopnotification"), 1);
  EXPECT_EQ(AutomationRegistry::notifications().size(), 14u);

  // 30 hours later the first reminder has fallen due; the relaunch replaces the rest.
  DeviceClock::Shift(30.0);
  // At 30 hours only the 24-hour reminder is due; the next one waits until hour 48.
  EXPECT_EQ(Reminders::DeliverDue(DeviceClock::EpochSeconds()).size(), 1u);
  engine->NewEmptyScene();
  Launch(Series(14));
  pending = Reminders::Pending();
  ASSERT_EQ(pending.size(), 14u) << "the 13 left were cancelled and 14 scheduled again";
  // Delays count from the relaunch: 30 + 24 puts the first 54 hours after kNow, and the last comes
  // at 30 + 336 = 366.
  EXPECT_EQ(pending.front().dueEpochSeconds, kNow + 30 * 3600 + 24 * 3600);
  EXPECT_EQ(pending.back().dueEpochSeconds, kNow + 30 * 3600 + 336 * 3600);
  EXPECT_EQ(PlayerPrefs::GetInt("Notificationtimerindex"), 14);
}

TEST_F(GameServices, ShortSeriesAndMissingDelaysScheduleWhatTheyCan) {
  struct Case {
    int texts;
    std::vector<int> delays;
    std::size_t pending;
    // The expected stored values: index is how many texts were scheduled, and stop is 1 only when
    // a non-empty series was scheduled to its end.
    int index, stop;
  } cases[] = {
      {0, {24, 48}, 0, 0, 0},   // an empty series only cancels
      {3, {24, 48, 72}, 3, 3, 1},
      {3, {24}, 1, 1, 0},       // the second text has no delay: the index stays there
  };
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    // A leftover from an earlier launch. If it were not cancelled, each count below would be one
    // too high, such as 1 instead of 0 for the empty series.
    Reminders::Schedule(Reminder{1, kNow + 5, "t", " stale", "General"});
    GameObject* o = Objects::Create("Reminders");
    o->SetActive(false);
    auto* h = o->AddComponent<NotificationHandler>();
    h->Allnotificaiontexts = Series(c.texts);
    // Replaces the handler's own delays, which Launch leaves as they are.
    h->AllTimervalueinhrs = c.delays;
    o->SetActive(true);
    EXPECT_EQ(Reminders::Pending().size(), c.pending) << c.texts;
    EXPECT_EQ(PlayerPrefs::GetInt("Notificationtimerindex"), c.index) << c.texts;
    EXPECT_EQ(PlayerPrefs::GetInt("Stopnotification"), c.stop) << c.texts;
  }
}

TEST_F(GameServices, TheShareSheetGetsTheGameNameTheTextAndTheStoresWebPage) {
  Sharing::Reset();
  // Sharing takes ownership; the raw pointer is kept only to read the clipboard, before the Reset
  // at the end.
  auto* sheet = new ScriptedShareSheet;
  Sharing::Install(std::unique_ptr<ShareSheet>(sheet));
  auto* handler = Objects::Create("Share")->AddComponent<NativeShareHandler>();
  handler->NativeShareLink();
  ASSERT_EQ(Sharing::shares().size(), 1u);
  EXPECT_EQ(Sharing::shares()[0]["title"], "Crash Game");
  EXPECT_EQ(sheet->clipboard,
            "Crash Game: All New Exciting Game\nhttps://play.google.com/store/apps/details?id=com.crashgame.stuntcrash");
  Sharing::Reset();
}

TEST_F(GameServices, TheLoginToggleLogsInAndOutAndLogsNoSecret) {
  SocialSdk::Install(LocalSocialSdk::FromSetting("allow"));
  // Listening starts before the controller exists, so lines from its start, the login and the
  // logout are all searched for the token below.
  LineCapture lines;
  auto* fb = Objects::Create("Social")->AddComponent<FacebookController>();
  fb->FBLogIn();
  ASSERT_TRUE(SocialSdk::Get().IsLoggedIn());
  // Copied while logged in, because the second press ends the session.
  const AccessToken token = *SocialSdk::Get().CurrentAccessToken();
  EXPECT_TRUE(lines.Has("granted: public_profile"));
  EXPECT_TRUE(lines.Has("granted: email"));
  fb->FBLogIn();
  EXPECT_FALSE(SocialSdk::Get().IsLoggedIn()) << "login pressed while logged in logs out";
  for (const auto& l : lines.lines) {
    EXPECT_EQ(l.find(token.tokenString), std::string::npos) << l;
    EXPECT_EQ(l.find(token.userId), std::string::npos) << l;
  }
}

TEST_F(GameServices, ACancelledLoginAndAFailedStartAreLoggedAndTheGameGoesOn) {
  {
    // The inner block ends the first capture before the second begins; its destructor clears the
    // sink, which would otherwise cut off a later capture.
    SocialSdk::Install(LocalSocialSdk::FromSetting("cancel"));
    LineCapture lines;
    auto* fb = Objects::Create("Social")->AddComponent<FacebookController>();
    fb->FBLogIn();
    EXPECT_FALSE(SocialSdk::Get().IsLoggedIn());
    EXPECT_TRUE(lines.Has("User cancelled login"));
  }
  SocialSdk::Install(LocalSocialSdk::FromSetting("initfail"));
  LineCapture lines;
  auto* fb = Objects::Create("Social2")->AddComponent<FacebookController>();
  // The failure is logged as soon as the component is added, before any login is tried, so the SDK
  // and the capture must both be in place by then.
  EXPECT_TRUE(lines.Has("Failed to Initialize the Facebook SDK"));
  // Pressing login after the failed start must simply leave the player logged out.
  fb->FBLogIn();
  EXPECT_FALSE(SocialSdk::Get().IsLoggedIn());
}

}  // namespace

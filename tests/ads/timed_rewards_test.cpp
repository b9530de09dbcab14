// The timed rewards as the player meets them: the offline earnings and the daily gift show an
// amount and credit exactly that (doubled only after a video watched to its reward), each claim
// pays once, and the welcome gift comes once per installation.

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "ads/daily_gift_page.hpp"
#include "ads/offline_earnings_page.hpp"
#include "ads/welcome_gift_page.hpp"
#include "ads_support.hpp"
#include "economy/currency_api.hpp"
#include "platform/core/clock.hpp"
#include "platform/device/automation.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"

using namespace platform;

namespace ads_test {
namespace {

// Checks the timed gifts under two separate clocks: the device clock, pinned here and moved only
// by Shift(), decides how many hours have passed, while Seconds() runs the frames that videos,
// bursts and closing pages need. The page builders connect each button to its click method, so
// Press() goes through the Button and does nothing when it is off. The balance starts at 0, which
// lets the tests compare whole amounts. DateController is created after the clock is pinned, so
// the times it keeps are exact.
constexpr std::int64_t kNow = 1767225600;  // 2026-01-01 00:00 UTC

class TimedRewards : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    DeviceClock::Pin(kNow);
    manager->IsMenuLoaded = true;
    clock = Make<DateController>("Timings", [](DateController&) {});
    Frames(1);
    StartAds();
    PlayerPrefs::SetInt("Currency", 0);
  }
  void TearDown() override {
    // An empty value releases the static clock, so the pinned time does not leak into later tests.
    DeviceClock::Pin(std::nullopt);
    AdsTest::TearDown();
  }
  Handle<GameObject> ButtonObject(const std::string& name) {
    GameObject* o = Objects::Create(name);
    o->AddComponent<Button>();
    return Handle<GameObject>(o);
  }
  Handle<Text> TextObject(const std::string& name) { return Handle<Text>(Objects::Create(name)->AddComponent<Text>()); }
  static bool On(const Handle<GameObject>& button) { return button->GetComponent<Button>()->interactable; }
  /// Presses the button's object as a player would (nothing when it is off).
  static void Press(const Handle<GameObject>& button) { button->GetComponent<Button>()->Press(); }

  OfflineEarningsPage* OfflinePage() {
    return Make<OfflineEarningsPage>("Offline", [this](OfflineEarningsPage& p) {
      p.Claim = ButtonObject("Claim");
      p.ClaimDouble = ButtonObject("ClaimDouble");
      p.CoinsTxt = TextObject("Coins");
      // The reference is to the page object itself, so the listener stays valid after this set-up
      // function returns, for as long as the page exists.
      p.Claim->GetComponent<Button>()->onClick.AddListener([&p] { p.ClaimBtnClick(); });
      p.ClaimDouble->GetComponent<Button>()->onClick.AddListener([&p] { p.Claim_DoubleClick(); });
    });
  }
  DailyGiftPage* DailyPage() {
    return Make<DailyGiftPage>("Daily", [this](DailyGiftPage& p) {
      p.Claim = ButtonObject("Claim");
      p.ClaimDouble = ButtonObject("ClaimDouble");
      p.CloseBtn = ButtonObject("Close");
      p.CoinsTxt = TextObject("Coins");
      p.Claim->GetComponent<Button>()->onClick.AddListener([&p] { p.ClaimBtnClick(); });
      p.ClaimDouble->GetComponent<Button>()->onClick.AddListener([&p] { p.ClaimVideoBtnClick(); });
    });
  }
  DateController* clock = nullptr;
};

TEST_F(TimedRewards, OfflineEarningsShowTwoHundredAWholeHourUpToAThousandAndNeverLess) {
  OfflineEarningsPage* page = OfflinePage();
  // The sum is 63902822400 s, or 17750784 h, with a minus sign. The table negates it again, so the
  // page is opened with a huge positive span that must stop at the cap.
  const double yearOne = -static_cast<double>(kNow + 62135596800LL) / 3600.0;  // a stored "0" read back
  // Hours are cut to whole ones before they are multiplied: 4.99 h gives 4 * 200 = 800, not 998.
  // From 5 h on the cap of 1000 holds, while negative spans and NaN give 0. C++ leaves the
  // conversion of NaN or infinity to an integer undefined, so those rows need the page to settle
  // them before it converts.
  struct Case {
    double hours;
    const char* shown;
  } cases[] = {{0.9, "0"},   {1.0, "200"},  {3.5, "600"},    {4.99, "800"}, {5.0, "1000"},
               {30, "1000"}, {-2, "0"},     {-yearOne, "1000"}, {std::nan(""), "0"},
               {std::numeric_limits<double>::infinity(), "1000"}};
  for (const auto& c : cases) {
    page->Open(c.hours);
    EXPECT_EQ(page->CoinsTxt->text, c.shown) << c.hours << " h";
    // The number behind the text must agree with it.
    EXPECT_EQ(std::to_string(page->offlineEarningcount), c.shown) << c.hours << " h";
  }
  // An exact text can be expected only because the clock is pinned; a change to kNow changes this
  // value too.
  EXPECT_EQ(PlayerPrefs::GetString("OfflineEarningsLastTime"), "-8584343812854775808") << "opening restarts the clock";
}

TEST_F(TimedRewards, EveryClaimCreditsExactlyWhatThePageShowsOnce) {
  // On these pages a skipped video still pays the plain amount: 4.99 h offline gives 800, or 1600
  // when watched, and the daily gift gives 1000 or 2000. This differs from the coins page, where a
  // skipped video pays nothing and leaves the offer open.
  struct Case {
    const char* name;
    bool daily;
    bool doubled;
    const char* video;  ///< what the next rewarded video does
    int credited;
  } cases[] = {
      {"offline plain", false, false, "watch", 800},   {"offline watched", false, true, "watch", 1600},
      {"offline skipped", false, true, "close", 800},  {"daily plain", true, false, "watch", 1000},
      {"daily watched", true, true, "watch", 2000},    {"daily skipped", true, true, "close", 1000},
  };
  for (const auto& c : cases) {
    // The rows share one fixture, so the balance and the recorded toasts have to be cleared by
    // hand.
    PlayerPrefs::SetInt("Currency", 0);
    AutomationRegistry::Reset();
    network->Simulate("video", c.video);
    // Both kinds of page are reduced to the same handles, so that one set of checks serves all
    // rows.
    Handle<GameObject> claim, claimDouble, pageObject;
    Handle<Text> shown;
    if (c.daily) {
      DailyGiftPage* p = DailyPage();
      p->Open();
      claim = p->Claim, claimDouble = p->ClaimDouble, shown = p->CoinsTxt, pageObject = &p->gameObject();
    } else {
      OfflineEarningsPage* p = OfflinePage();
      p->Open(4.99);
      claim = p->Claim, claimDouble = p->ClaimDouble, shown = p->CoinsTxt, pageObject = &p->gameObject();
    }
    Press(c.doubled ? claimDouble : claim);
    EXPECT_FALSE(On(claim)) << c.name << ": both claims are off at the first press";
    EXPECT_FALSE(On(claimDouble)) << c.name;
    // Both buttons are off by now, so these presses must do nothing; a second payment would show
    // in the balance and as a second toast.
    Press(claim);
    Press(claimDouble);
    Seconds(1.0f);
    EXPECT_EQ(C_API::GetCurrency(), c.credited) << c.name;
    EXPECT_EQ(shown->text, std::to_string(c.credited)) << c.name << ": the page shows what it paid";
    EXPECT_THAT(Toasts(), ::testing::ElementsAre(std::to_string(c.credited) + " coins added successfully")) << c.name;
    EXPECT_TRUE(pageObject->activeSelf()) << c.name << ": the coins burst for 1.5 s";
    // Two seconds after the press, past the 1.5 s burst. The balance is read again to show that
    // closing the page pays nothing more.
    Seconds(1.0f);
    EXPECT_FALSE(pageObject->activeSelf()) << c.name;
    EXPECT_EQ(C_API::GetCurrency(), c.credited) << c.name;
    Objects::Destroy(pageObject.get());
    Frames(1);
  }
}

TEST_F(TimedRewards, WithoutAVideoTheDoubledClaimLeavesThePageOpenWithItsButtons) {
  // Not the same as a skipped video: none starts at all, so nothing is paid and the claim stays
  // open.
  network->Simulate("video", "unavailable");
  OfflineEarningsPage* offline = OfflinePage();
  offline->Open(2.0);
  Press(offline->ClaimDouble);
  Seconds(2.0f);
  EXPECT_EQ(C_API::GetCurrency(), 0);
  EXPECT_TRUE(offline->gameObject().activeSelf());
  EXPECT_TRUE(On(offline->Claim));
  EXPECT_TRUE(On(offline->ClaimDouble));
  // Two whole hours at 200 each. The plain claim credits within the press, as no frame runs before
  // the check.
  Press(offline->Claim);
  EXPECT_EQ(C_API::GetCurrency(), 400);
}

TEST_F(TimedRewards, TheDailyClockRestartsWhenThePageOpensWhetherOrNotTheGiftIsClaimed) {
  DailyGiftPage* daily = DailyPage();
  for (bool claimed : {false, true}) {
    // The second pass reads 30 h again, not 60, because the opening in the first pass restarted
    // the count.
    DeviceClock::Shift(30.0);
    EXPECT_DOUBLE_EQ(clock->GetTimeSpanDifference_DailyGift().TotalHours(), 30.0);
    daily->Open();
    if (claimed) Press(daily->Claim);
    else daily->Close();
    // Exactly zero can be expected since the pinned clock does not move on its own.
    EXPECT_EQ(clock->GetTimeSpanDifference_DailyGift().totalSeconds, 0.0) << (claimed ? "claimed" : "closed");
  }
}

TEST_F(TimedRewards, TheWelcomeGiftPaysItsRewardOnceAndNeverOpensAgain) {
  manager->WelcomeGiftReward = 500;
  WelcomeGiftPage* welcome = Make<WelcomeGiftPage>("Welcome", [this](WelcomeGiftPage& p) {
    p.ClaimBtn = ButtonObject("Claim");
    p.ClaimBtn->GetComponent<Button>()->onClick.AddListener([&p] { p.claimBtnClick(); });
  });
  welcome->Open();
  ASSERT_TRUE(welcome->gameObject().activeSelf());
  Press(welcome->ClaimBtn);
  EXPECT_FALSE(On(welcome->ClaimBtn));
  EXPECT_FALSE(welcome->gameObject().activeSelf());
  welcome->Open();
  EXPECT_FALSE(welcome->gameObject().activeSelf()) << "claimed: the page stays closed";
  // Called directly to get past the button, which is off. The page itself has to refuse a second
  // payment, so the balance stays at 500 with a single toast.
  welcome->claimBtnClick();
  EXPECT_EQ(C_API::GetCurrency(), 500);
  EXPECT_THAT(Toasts(), ::testing::ElementsAre("500 coins added successfully"));
  EXPECT_EQ(PlayerPrefs::GetString("WelcomeGiftClaimed"), "true");
}

}  // namespace
}  // namespace ads_test

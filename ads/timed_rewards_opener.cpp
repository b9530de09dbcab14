/*
 * Opens the timed reward pages. Start handles the welcome gift on its own, while Update watches
 * the main menu and calls MenuShown once each time it appears.
 */
#include "ads/timed_rewards_opener.hpp"

#include "ads/daily_gift_page.hpp"
#include "ads/offline_earnings_page.hpp"
#include "ads/welcome_gift_page.hpp"
#include "economy/currency_api.hpp"
#include "session/game_manager.hpp"

using namespace platform;

void TimedRewardsOpener::Start() {
  if (WelcomeGiftPage* welcome = WelcomeGiftPage::instance.get())
    if (!WelcomeGiftPage::Claimed()) welcome->Open();
}

void TimedRewardsOpener::Update() {
  C_GameManager* session = C_GameManager::Instance();
  GameObject* menu = session ? session->mainMenu.get() : nullptr;
  const bool shown = menu && menu->activeInHierarchy();
  if (shown && !menuWasShown_) MenuShown();
  menuWasShown_ = shown;
}

void TimedRewardsOpener::MenuShown() {
  DateController* clock = DateController::Instance.get();
  if (!clock) return;
  if (!offlineChecked) {
    // Set before the hours are checked, so a first menu after 0.5 h away uses up the launch's
    // offline check and goes on to the daily gift.
    offlineChecked = true;
    const double hours = clock->GetTimeSpanDifference_OfflineEarnings().TotalHours();
    OfflineEarningsPage* offline = OfflineEarningsPage::Instance.get();
    if (offline && hours >= kOfflineMinHours) {
      offline->Open(hours);
      // Leaves the daily gift for the next time the menu is hidden and shown.
      return;
    }
  }
  DailyGiftPage* daily = DailyGiftPage::Instance.get();
  if (daily && clock->GetTimeSpanDifference_DailyGift().TotalHours() >= kDailyMinHours) daily->Open();
}

void TimedRewardsOpener::Reflect(TypeBuilder<TimedRewardsOpener>& t) {
  t.Field("offlineChecked", &TimedRewardsOpener::offlineChecked);
}
PLATFORM_REGISTER_TYPE(TimedRewardsOpener);

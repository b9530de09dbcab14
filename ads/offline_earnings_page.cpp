/*
 * Turns hours away into a coin amount and credits it once per opening. Open computes and shows the
 * amount, then both claim routes, the plain button and the video callback, end in Pay. The paid_
 * flag, reset by Open, lets a single Pay through, and Pay schedules Close 1.5 s later, while the
 * coin effect shows.
 */
#include "ads/offline_earnings_page.hpp"

#include <cmath>

#include "ads/ad_manager.hpp"
#include "ads/coins_added_pop_up.hpp"
#include "ads/offer_buttons.hpp"
#include "ads/reward_page_motion.hpp"
#include "economy/currency_api.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<OfflineEarningsPage> OfflineEarningsPage::Instance;

int OfflineEarningsPage::EarningsFor(double hours) {
  if (!(hours >= 1.0)) return 0;  // also NaN
  // Clamped before the conversion: a stamp from the year 1 is millions of hours ago.
  const int whole = static_cast<int>(std::min(hours, static_cast<double>(kMaxCoins / kCoinsPerHour)));
  // Fractions are dropped and the cap is 1000 / 200 = 5 hours: 3.7 h gives 3 and 600 coins, 50 h
  // gives 5 and 1000.
  return whole * kCoinsPerHour;
}

void OfflineEarningsPage::Awake() {
  Instance = this;
  gameObject().SetActive(false);
}

void OfflineEarningsPage::Open(double Hours) {
  log::Debug("rewards", "offline earnings for " + std::to_string(Hours) + " h");
  gameObject().SetActive(true);
  offlineEarningcount = EarningsFor(Hours);
  if (Text* text = CoinsTxt.get()) text->text = std::to_string(offlineEarningcount);
  paid_ = false;
  SetButtons(true);
  reward_motion::SetShown(CoinsBlastEffect, false);
  reward_motion::SlideInFrom(PopUp, Vector3{-1000, 0, 0});
  offer::PopIn(ClaimDouble, 0.5f, 0.4f);
  offer::PopIn(Claim, 0.5f, 0.6f);
  // Restarted on opening, not on claiming, so hours already shown are not counted again at the
  // next opening.
  if (DateController* clock = DateController::Instance.get()) clock->SetOfflineEarningLastTime();
}

void OfflineEarningsPage::SetButtons(bool interactable) {
  offer::SetInteractable(Claim, interactable);
  offer::SetInteractable(ClaimDouble, interactable);
}

void OfflineEarningsPage::Pay(int coins) {
  if (paid_) return;
  paid_ = true;
  SetButtons(false);
  if (Text* text = CoinsTxt.get()) text->text = std::to_string(coins);
  // Zero coins credit nothing, but the toast, the effect and the timed Close still follow.
  if (coins > 0) C_API::AddCurrency(coins);
  AdManager* manager = AdManager::instance.get();
  if (manager) {
    manager->ShowToast(std::to_string(coins) + CoinsAddedPopUp::kAddedSuffix);
    manager->EnableParticlesCamera();
  }
  reward_motion::SetShown(CoinsBlastEffect, true);
  Invoke("Close", 1.5f);
}

void OfflineEarningsPage::ClaimBtnClick() { Pay(offlineEarningcount); }

void OfflineEarningsPage::Claim_DoubleClick() {
  if (paid_) return;
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  SetButtons(false);
  // The callback can come after the page is gone; it tests this handle instead of using a bare
  // `this`.
  Handle<OfflineEarningsPage> self(this);
  if (!manager->ShowRewardVideoWithCallback([self](bool rewarded) {
        if (self) self->VideoResult(rewarded);
      }))
    SetButtons(true);  // no video: the page stays with its buttons
}

// With 600 shown, a rewarded video pays 1200 and an unfinished one 600, so the page closes either
// way.
void OfflineEarningsPage::VideoResult(bool rewarded) { Pay(rewarded ? 2 * offlineEarningcount : offlineEarningcount); }

void OfflineEarningsPage::Close() {
  if (AdManager* manager = AdManager::instance.get()) manager->DisableParticlesCamera();
  gameObject().SetActive(false);
}

void OfflineEarningsPage::Reflect(TypeBuilder<OfflineEarningsPage>& t) {
  using P = OfflineEarningsPage;
  t.Field("PopUp", &P::PopUp)
      .Field("ClaimDouble", &P::ClaimDouble)
      .Field("Claim", &P::Claim)
      .Field("CoinsTxt", &P::CoinsTxt)
      .Field("CoinsBlastEffect", &P::CoinsBlastEffect)
      .Field("offlineEarningcount", &P::offlineEarningcount)
      .Operation("Open", &P::Open)
      .Operation("ClaimBtnClick", &P::ClaimBtnClick)
      .Operation("Claim_DoubleClick", &P::Claim_DoubleClick)
      .Operation("Close", &P::Close);
}
PLATFORM_REGISTER_TYPE(OfflineEarningsPage);

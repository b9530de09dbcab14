/*
 * Runs the daily gift page from opening to payment. Both claim paths meet in ClaimBtnClick, the
 * one place that credits coins, and paid_ lets it pay once per opening. The video path differs
 * only in setting CoinsCount before it gets there. Open resets the amount, the flag and the
 * buttons, so the same page object can be used again.
 */
#include "ads/daily_gift_page.hpp"

#include "ads/ad_manager.hpp"
#include "ads/coins_added_pop_up.hpp"
#include "ads/offer_buttons.hpp"
#include "ads/reward_page_motion.hpp"
#include "economy/currency_api.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<DailyGiftPage> DailyGiftPage::Instance;

void DailyGiftPage::Awake() {
  Instance = this;
  gameObject().SetActive(false);
}

void DailyGiftPage::Open() {
  gameObject().SetActive(true);
  reward_motion::SetShown(CoinEffect, false);
  reward_motion::SlideInFrom(PopUp, Vector3{-1000, 0, 0});
  offer::PopIn(ClaimDouble, 0.5f, 0.6f);
  offer::PopIn(Claim, 0.5f, 0.8f);
  offer::PopIn(CloseBtn, 0.5f, 2.5f);
  // The count may still be 2000 from an earlier opening with a watched video, so it goes back to
  // 1000 before it is shown.
  CoinsCount = kGift;
  ShowCount();
  paid_ = false;
  SetButtons(true);
  if (DateController* clock = DateController::Instance.get()) clock->SetDailyGiftLastTime();
}

void DailyGiftPage::ShowCount() {
  if (Text* text = CoinsTxt.get()) text->text = std::to_string(CoinsCount);
}

void DailyGiftPage::SetButtons(bool interactable) {
  offer::SetInteractable(Claim, interactable);
  offer::SetInteractable(ClaimDouble, interactable);
  offer::SetInteractable(CloseBtn, interactable);
}

void DailyGiftPage::ClaimBtnClick() {
  if (paid_) return;
  paid_ = true;
  SetButtons(false);
  // The label is written again because VideoResult may have doubled the count since the page
  // opened.
  ShowCount();
  C_API::AddCurrency(CoinsCount);
  AdManager* manager = AdManager::instance.get();
  if (manager) {
    manager->ShowToast(std::to_string(CoinsCount) + CoinsAddedPopUp::kAddedSuffix);
    manager->EnableParticlesCamera();
  }
  reward_motion::SetShown(CoinEffect, true);
  // The coins are already credited here; the delay only leaves the effect on screen for a moment.
  Invoke("Close", 1.5f);
}

void DailyGiftPage::ClaimVideoBtnClick() {
  if (paid_) return;
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  SetButtons(false);
  Handle<DailyGiftPage> self(this);
  if (!manager->ShowRewardVideoWithCallback([self](bool rewarded) {
        if (self) self->VideoResult(rewarded);
      }))
    SetButtons(true);  // no video: the page stays with its buttons
}

void DailyGiftPage::VideoResult(bool rewarded) {
  // The flag is tested before the count is touched, so a result that comes after payment cannot
  // change the amount.
  if (paid_) return;
  if (rewarded) CoinsCount = 2 * kGift;
  // A video closed early still pays the single gift of 1000; one watched to its reward pays 2 *
  // 1000 = 2000.
  ClaimBtnClick();
}

void DailyGiftPage::Close() {
  // This undoes the EnableParticlesCamera of a claim, and it also runs when the page is closed
  // unclaimed.
  if (AdManager* manager = AdManager::instance.get()) manager->DisableParticlesCamera();
  gameObject().SetActive(false);
}

void DailyGiftPage::Reflect(TypeBuilder<DailyGiftPage>& t) {
  using P = DailyGiftPage;
  t.Field("PopUp", &P::PopUp)
      .Field("ClaimDouble", &P::ClaimDouble)
      .Field("Claim", &P::Claim)
      .Field("CloseBtn", &P::CloseBtn)
      .Field("CoinEffect", &P::CoinEffect)
      .Field("CoinsTxt", &P::CoinsTxt)
      .Field("CoinsCount", &P::CoinsCount)
      .Operation("Open", &P::Open)
      .Operation("ClaimBtnClick", &P::ClaimBtnClick)
      .Operation("ClaimVideoBtnClick", &P::ClaimVideoBtnClick)
      .Operation("Close", &P::Close);
}
PLATFORM_REGISTER_TYPE(DailyGiftPage);

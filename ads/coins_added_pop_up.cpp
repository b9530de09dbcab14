/*
 * Shows a won amount and pays it when the player claims it, either plainly or doubled through a
 * rewarded video. Open stores the amount and the reason, and both claims end in Credit, which pays
 * and shows the toast from the same number. Until then nothing has been credited, so whoever opens
 * the page must not pay the amount as well.
 */
#include "ads/coins_added_pop_up.hpp"

#include "ads/ad_manager.hpp"
#include "ads/offer_buttons.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<CoinsAddedPopUp> CoinsAddedPopUp::instance;

namespace {
int Bonus() {
  AdManager* manager = AdManager::instance.get();
  return manager ? manager->RewardToWatchAnotherVideo : 0;
}
}  // namespace

void CoinsAddedPopUp::Awake() {
  instance = this;
  // The instance is set before the object is switched off, so other pages can still reach the
  // hidden page and open it.
  gameObject().SetActive(false);
}

void CoinsAddedPopUp::Open(int Coins, RewardDescType rewardType) {
  gotCoins = Coins;
  reason_ = rewardType;
  gameObject().SetActive(true);
  if (Text* desc = Desc.get()) {
    switch (rewardType) {
      case RewardDescType::WatchVideo: desc->text = "Thank you for Watching!"; break;
      case RewardDescType::Sharing: desc->text = "Thank you for Sharing!"; break;
      case RewardDescType::Rating: desc->text = "Thank you for Rating!"; break;
      case RewardDescType::Notification:
      case RewardDescType::Other: desc->text.clear(); break;
      case RewardDescType::Gift: desc->text = "Claim your gift."; break;
      // A welcome gift keeps whatever text the label already has, while Notification and Other
      // empty it.
      case RewardDescType::WelcomeGift: break;
    }
  }
  if (Text* amount = RewardDesc.get()) amount->text = std::to_string(Coins);
  offer::SetInteractable(ClaimBtn, true);
  offer::SetInteractable(Claim2XBtn, true);
  offer::SlideIn(PopUp, Vector3{0, -20, 0});
  offer::PopIn(Claim2XBtn, 0.5f, 0.4f);
  offer::PopIn(ClaimBtn, 0.5f, 2.5f);
}

void CoinsAddedPopUp::Credit(int coins) {
  CallbacksController::AddCoins(coins, reason_, RewardType::Coins);
  if (AdManager* manager = AdManager::instance.get()) manager->ShowToast(std::to_string(coins) + kAddedSuffix);
}

void CoinsAddedPopUp::ClaimBtnClick() {
  offer::SetInteractable(ClaimBtn, false);
  offer::SetInteractable(Claim2XBtn, false);
  // The bonus is added once and is not doubled. With 200 coins won and a bonus of 50, this claim
  // pays 250 and the doubled one 50 + 2 * 200 = 450.
  Credit(gotCoins + Bonus());
  Close();
}

void CoinsAddedPopUp::Claim2XBtnClick() {
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  offer::SetInteractable(ClaimBtn, false);
  offer::SetInteractable(Claim2XBtn, false);
  // The result may arrive after the page has been destroyed, so the callback holds a handle it can
  // test rather than a bare pointer.
  Handle<CoinsAddedPopUp> self(this);
  const bool shown = manager->ShowRewardVideoWithCallback([self](bool rewarded) {
    if (self) self->DoubledResult(rewarded);
  });
  // Without a video the callback stays unanswered, so the page reports the failure to itself to
  // get its buttons back.
  if (!shown) DoubledResult(false);
}

void CoinsAddedPopUp::DoubledResult(bool rewarded) {
  if (!rewarded) {
    offer::SetInteractable(ClaimBtn, true);
    offer::SetInteractable(Claim2XBtn, true);
    return;
  }
  Credit(Bonus() + 2 * gotCoins);
  // Both buttons stay off during this half second, so the amount cannot be claimed again before
  // the page closes.
  Invoke("Close", 0.5f);
}

void CoinsAddedPopUp::Close() { gameObject().SetActive(false); }

void CoinsAddedPopUp::Reflect(TypeBuilder<CoinsAddedPopUp>& t) {
  using C = CoinsAddedPopUp;
  t.Field("PopUp", &C::PopUp)
      .Field("ClaimBtn", &C::ClaimBtn)
      .Field("Claim2XBtn", &C::Claim2XBtn)
      .Field("Desc", &C::Desc)
      .Field("RewardDesc", &C::RewardDesc)
      .Field("gotCoins", &C::gotCoins)
      .Operation("ClaimBtnClick", &C::ClaimBtnClick)
      .Operation("Claim2XBtnClick", &C::Claim2XBtnClick)
      .Operation("Close", &C::Close);
}
PLATFORM_REGISTER_TYPE(CoinsAddedPopUp);

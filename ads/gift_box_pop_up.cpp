/*
 * Offers a gift box that opens after a rewarded video. A watched video closes this page, draws one
 * amount from the manager's GiftBoxCoinsList and hands it to CoinsAddedPopUp, where the player
 * claims it. A skipped or unavailable video leaves the page open with its continue button working
 * again.
 */
#include "ads/gift_box_pop_up.hpp"

#include "ads/ad_manager.hpp"
#include "ads/coins_added_pop_up.hpp"
#include "ads/offer_buttons.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "ads";
}

Handle<GiftBoxPopUp> GiftBoxPopUp::instance;

void GiftBoxPopUp::Awake() {
  instance = this;
  gameObject().SetActive(false);
}

void GiftBoxPopUp::Open() {
  log::Debug(kTag, "gift box opens");
  gameObject().SetActive(true);
  offer::SetInteractable(ContinueBtn, true);
  offer::SlideIn(PopUp, Vector3::zero());
  offer::PopIn(NoThanksBtn, 0.5f, 1.5f);
}

void GiftBoxPopUp::ContinueBtnClick() {
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  // The button goes off before the request, so a second press cannot replace the pending callback.
  offer::SetInteractable(ContinueBtn, false);
  Handle<GiftBoxPopUp> self(this);
  const bool shown = manager->ShowRewardVideoWithCallback([self](bool rewarded) {
    if (self) self->VideoResult(rewarded);
  });
  if (!shown) offer::SetInteractable(ContinueBtn, true);
}

void GiftBoxPopUp::VideoResult(bool rewarded) {
  if (!rewarded) {
    offer::SetInteractable(ContinueBtn, true);
    return;
  }
  log::Debug(kTag, "------ GiftBox Watched video successfully");
  Close();
  AdManager* manager = AdManager::instance.get();
  // An index can only be drawn from a list that holds at least one amount.
  if (!manager || manager->GiftBoxCoinsList.empty()) return;
  const auto& amounts = manager->GiftBoxCoinsList;
  // With three amounts the call is Range(0, 3), and the index relies on the upper bound being left
  // out, giving 0, 1 or 2.
  const int amount = amounts[static_cast<std::size_t>(Random::Range(0, static_cast<int>(amounts.size())))];
  // Nothing is credited here, because the coins-won page pays on its own claim and a credit at
  // this point would count twice.
  if (CoinsAddedPopUp* won = CoinsAddedPopUp::instance.get()) won->Open(amount, RewardDescType::Gift);
}

void GiftBoxPopUp::NoThanksBtnClick() { Close(); }
void GiftBoxPopUp::Close() { gameObject().SetActive(false); }

void GiftBoxPopUp::Reflect(TypeBuilder<GiftBoxPopUp>& t) {
  using G = GiftBoxPopUp;
  t.Field("PopUp", &G::PopUp)
      .Field("ContinueBtn", &G::ContinueBtn)
      .Field("NoThanksBtn", &G::NoThanksBtn)
      .Operation("Open", &G::Open)
      .Operation("ContinueBtnClick", &G::ContinueBtnClick)
      .Operation("NoThanksBtnClick", &G::NoThanksBtnClick)
      .Operation("Close", &G::Close);
}
PLATFORM_REGISTER_TYPE(GiftBoxPopUp);

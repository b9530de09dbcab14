/*
 * Offers a coin gift once and then passes control to the first scene. Claiming stores the mark,
 * credits the coins and ends in Close(), which hides the page and has AdManager load the scene.
 * Closing without a claim takes the same way out and leaves the gift open for later. When the gift
 * is already claimed, Open() returns without loading anything, so its caller has to carry on by
 * itself.
 */
#include "ads/welcome_gift_page.hpp"

#include "ads/ad_manager.hpp"
#include "ads/coins_added_pop_up.hpp"
#include "ads/offer_buttons.hpp"
#include "ads/reward_page_motion.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<WelcomeGiftPage> WelcomeGiftPage::instance;

bool WelcomeGiftPage::Claimed() { return PlayerPrefs::GetString(kClaimedKey, "false") == "true"; }

void WelcomeGiftPage::Awake() {
  instance = this;
  gameObject().SetActive(false);
}

void WelcomeGiftPage::Open() {
  if (Claimed()) return;  // a claimed gift never comes back
  log::Debug("rewards", "----------- welcomegift open");
  gameObject().SetActive(true);
  reward_motion::SlideInFrom(PopUp, Vector3{0, 1000, 0});
}

void WelcomeGiftPage::claimBtnClick() {
  if (Claimed()) return;
  offer::SetInteractable(ClaimBtn, false);
  // Stored before the coins are credited, so a repeated click stops at the Claimed() test.
  PlayerPrefs::SetString(kClaimedKey, "true");
  AdManager* manager = AdManager::instance.get();
  const int coins = manager ? manager->WelcomeGiftReward : 0;
  CallbacksController::AddCoins(coins, RewardDescType::WelcomeGift, RewardType::WelcomeGift);
  if (manager && coins > 0) manager->ShowToast(std::to_string(coins) + CoinsAddedPopUp::kAddedSuffix);
  Close();
}

void WelcomeGiftPage::Close() {
  gameObject().SetActive(false);
  if (AdManager* manager = AdManager::instance.get()) manager->LoadFirstScene();
}

void WelcomeGiftPage::Reflect(TypeBuilder<WelcomeGiftPage>& t) {
  using P = WelcomeGiftPage;
  t.Field("PopUp", &P::PopUp)
      .Field("ClaimBtn", &P::ClaimBtn)
      .Field("Desc", &P::Desc)
      .Operation("Open", &P::Open)
      .Operation("claimBtnClick", &P::claimBtnClick)
      .Operation("Close", &P::Close)
      .StaticProperty("Claimed", &WelcomeGiftPage::Claimed);
}
PLATFORM_REGISTER_TYPE(WelcomeGiftPage);

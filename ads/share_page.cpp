/*
 * Shows the share prompt: Awake publishes Open to PopUpPages and hides the page, and the share
 * button records the click, calls AdManager and closes the page.
 */
#include "ads/share_page.hpp"

#include "ads/ad_manager.hpp"
#include "ads/offer_buttons.hpp"
#include "ads/reward_page_motion.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<SharePage> SharePage::instance;

void SharePage::Awake() {
  instance = this;
  PopUpPages::Publish(PopUpPage::Share, this, [this] { Open(); });
  gameObject().SetActive(false);
}

void SharePage::Open() {
  gameObject().SetActive(true);
  reward_motion::SlideInFrom(PopUp, Vector3{0, 1000, 0});
  offer::PopIn(CloseBtn, 0.5f, 2.5f);
}

void SharePage::ShareClick() {
  // Written on the click itself, before the share call and also when there is no AdManager, so
  // "true" means the button was pressed, not that a share was completed.
  PlayerPrefs::SetString("IsFBShared", "true");
  if (AdManager* manager = AdManager::instance.get()) manager->FacebookShare(0);
  Close();
}

void SharePage::Close() { gameObject().SetActive(false); }

void SharePage::Reflect(TypeBuilder<SharePage>& t) {
  using P = SharePage;
  t.Field("PopUp", &P::PopUp)
      .Field("CloseBtn", &P::CloseBtn)
      .Field("Desc", &P::Desc)
      .Operation("Open", &P::Open)
      .Operation("ShareClick", &P::ShareClick)
      .Operation("Close", &P::Close);
}
PLATFORM_REGISTER_TYPE(SharePage);

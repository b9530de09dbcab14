/*
 * Shows the star prompt and remembers the answer. Awake publishes Open to PopUpPages and hides the
 * page; a star click then chooses which of the two buttons appears, and either one goes through
 * MarkRated before Close.
 */
#include "ads/rate_page.hpp"

#include "ads/ad_manager.hpp"
#include "ads/offer_buttons.hpp"
#include "ads/prompt_settings.hpp"
#include "ads/reward_page_motion.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<RatePage> RatePage::instance;
Event<> RatePage::RateSuccessCallBack;

bool RatePage::Rated() { return PlayerPrefs::GetString(kRatedKey, "false") == "true"; }

void RatePage::Awake() {
  instance = this;
  // The lambda's raw `this` relies on PopUpPages checking the page's handle before each call.
  PopUpPages::Publish(PopUpPage::Rate, this, [this] { Open(); });
  gameObject().SetActive(false);
}

void RatePage::Open() {
  gameObject().SetActive(true);
  for (auto& star : FillStars) reward_motion::SetShown(star, false);
  reward_motion::SlideInFrom(PopUp, Vector3{0, 1000, 0});
  offer::PopIn(RateBtn, 0.4f, 0.3f);
  offer::PopIn(ThankYouBtn, 0.4f, 0.6f);
}

void RatePage::StarClick(int StarCount) {
  // Both go off first, so a changed choice, say 5 stars after 2, swaps the buttons.
  reward_motion::SetShown(RateBtn, false);
  reward_motion::SetShown(ThankYouBtn, false);
  for (std::size_t i = 0; i < FillStars.size(); ++i)
    reward_motion::SetShown(FillStars[i], static_cast<int>(i) < StarCount);
  // Example: 3 stars fill indices 0 to 2 and show ThankYouBtn; 4 stars fill 0 to 3 and show
  // RateBtn.
  const Handle<GameObject>& chosen = StarCount >= 4 ? RateBtn : ThankYouBtn;
  reward_motion::SetShown(chosen, true);
  // A pop-in started while the button was hidden never ran: it pops in now.
  offer::PopIn(chosen, 0.25f, 0.0f);
}

// Stores before raising, so a listener that asks Rated() already gets true.
void RatePage::MarkRated() {
  PlayerPrefs::SetString(kRatedKey, "true");
  RateSuccessCallBack.Raise();
}

void RatePage::RateClick() {
  Device::OpenURL(prompt_settings::storePage.Get() + Device::packageIdentifier());
  MarkRated();
  Close();
}

void RatePage::ThankYouClick() {
  MarkRated();
  Close();
}

void RatePage::Close() { gameObject().SetActive(false); }

void RatePage::Reflect(TypeBuilder<RatePage>& t) {
  using P = RatePage;
  t.Field("PopUp", &P::PopUp)
      .Field("FillStars", &P::FillStars)
      .Field("RateBtn", &P::RateBtn)
      .Field("ThankYouBtn", &P::ThankYouBtn)
      .Field("Desc", &P::Desc)
      .Operation("Open", &P::Open)
      .Operation("StarClick", &P::StarClick)
      .Operation("RateClick", &P::RateClick)
      .Operation("ThankYouClick", &P::ThankYouClick)
      .Operation("Close", &P::Close);
}
PLATFORM_REGISTER_TYPE(RatePage);

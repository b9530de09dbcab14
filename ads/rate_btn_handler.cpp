/*
 * Follows the rated state: Start reads the stored flag, and while the component is enabled the
 * RatePage event switches the button off.
 */
#include "ads/rate_btn_handler.hpp"

#include "ads/ad_manager.hpp"
#include "ads/rate_page.hpp"
#include "platform/ui/selectable.hpp"

using namespace platform;

void RateBtnHandler::OnEnable() { RatePage::RateSuccessCallBack.Add(this, &RateBtnHandler::OnRated); }
// Same owner and method as in OnEnable, so the subscription added there is the one removed.
void RateBtnHandler::OnDisable() { RatePage::RateSuccessCallBack.Remove(this, &RateBtnHandler::OnRated); }

void RateBtnHandler::Start() { SetInteractable(!RatePage::Rated()); }

void RateBtnHandler::SetInteractable(bool interactable) {
  if (Button* button = GetComponent<Button>()) button->interactable = interactable;
}

void RateBtnHandler::OnRated() {
  log::Debug("prompts", "rated: the rate button goes off");
  SetInteractable(false);
}

void RateBtnHandler::RateClicked() {
  // Tested here too, so a rated player gets no page even if the button still reacts.
  if (RatePage::Rated()) return;
  if (AdManager* manager = AdManager::instance.get()) manager->ShowRatePopUp();
}

void RateBtnHandler::Reflect(TypeBuilder<RateBtnHandler>& t) { t.Operation("RateClicked", &RateBtnHandler::RateClicked); }
PLATFORM_REGISTER_TYPE(RateBtnHandler);

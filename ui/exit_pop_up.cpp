/*
 * Escape and the two buttons drive one confirmation panel, with isNativeExtiOpened, not the
 * panel's active state, deciding whether a press opens or closes it. Update and NoClick change
 * flag and panel together.
 */
#include "ui/exit_pop_up.hpp"

#include "platform/core/input.hpp"
#include "platform/device/device.hpp"

using namespace platform;

Handle<ExitPopUp> ExitPopUp::instance_;

ExitPopUp* ExitPopUp::instance() { return instance_.get(); }

void ExitPopUp::Awake() {
  instance_.reset(this);
  if (GameObject* panel = PopUp_NoAd.get()) panel->SetActive(false);
}

void ExitPopUp::OnDestroy() {
  // Clears the shared handle only if it still points here, so destroying an older copy leaves a
  // newer one registered.
  if (instance_.get() == this) instance_.reset();
}

void ExitPopUp::Update() {
  if (!Input::GetKeyDown("escape")) return;
  GameObject* panel = PopUp_NoAd.get();
  if (isNativeExtiOpened) {
    if (panel) panel->SetActive(false);
    isNativeExtiOpened = false;
  } else {
    if (panel) {
      panel->SetActive(true);
      // Puts the panel back at its parent's origin on each opening, wherever it was left.
      panel->transform().setLocalPosition(Vector3::zero());
    }
    isNativeExtiOpened = true;
  }
}

void ExitPopUp::NoClick() {
  if (GameObject* panel = PopUp_NoAd.get()) panel->SetActive(false);
  isNativeExtiOpened = false;
}

void ExitPopUp::YesClick() { Device::Quit(); }

void ExitPopUp::Reflect(TypeBuilder<ExitPopUp>& t) {
  t.Field("PopUp_NoAd", &ExitPopUp::PopUp_NoAd).Field("isNativeExtiOpened", &ExitPopUp::isNativeExtiOpened);
  t.Operation("NoClick", &ExitPopUp::NoClick).Operation("YesClick", &ExitPopUp::YesClick);
}
PLATFORM_REGISTER_TYPE(ExitPopUp);

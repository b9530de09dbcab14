/*
 * Fills the page from the saved settings on each enable and turns button and slider events into
 * calls on ShellSettings or ShellLinks. The page keeps no copy of a setting: the sound buttons are
 * redrawn from the store after each change, the screen label from the device. Closing is a delayed
 * call to Disablenow.
 */
#include "ui/settingspage.hpp"

#include "platform/anim/animator.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/slider.hpp"
#include "ui/shell_links.hpp"
#include "ui/shell_settings.hpp"

using namespace platform;

namespace {
void Show(const Handle<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->SetActive(shown);
}
}  // namespace

void Settingspage::OnEnable() {
  // Above the menu and the tutorial's backdrop, which may have been moved to the top meanwhile.
  transform().SetAsLastSibling();
  Soundstatus();
  Show(Rateusbtn, ShellLinks::CanRate());
  Show(Privacybtn, ShellLinks::CanShowPrivacy());
  // Without notify, so that placing the slider does not raise its change event and save the value
  // just read.
  if (Slider* s = Volumeslider.get()) s->SetValueWithoutNotify(ShellSettings::Volume());
  ShowScreenMode();
}

void Settingspage::Soundstatus() {
  // Both are hidden before one is shown, so a switch never leaves the two visible together.
  Show(Soundonbtn, false);
  Show(Soundoffbtn, false);
  const bool on = ShellSettings::SoundOn();
  Show(on ? Soundonbtn : Soundoffbtn, true);
  ShellSettings::ApplySound();
}

void Settingspage::Soundonbuttonclicked() {
  // The button stands for the state being left, so this one saves false and the other saves true.
  ShellSettings::SetSoundOn(false);
  Soundstatus();
}

void Settingspage::Soundoffbuttonclicked() {
  ShellSettings::SetSoundOn(true);
  Soundstatus();
}

void Settingspage::Volumechanged(float value) { ShellSettings::SetVolume(value); }

void Settingspage::Fullscreenbuttonclicked() {
  // Toggles from the device's actual mode, since the saved one may differ when this launch named
  // its own.
  ShellSettings::SetFullScreen(!Device::fullScreen());
  ShowScreenMode();
}

void Settingspage::ShowScreenMode() {
  if (Text* t = Fullscreentext.get()) t->text = Device::fullScreen() ? "FULL SCREEN: ON" : "FULL SCREEN: OFF";
}

void Settingspage::Rateusbuttonclicked() { ShellLinks::Rate(); }

void Settingspage::Privacybuttonclicked() { ShellLinks::ShowPrivacy(); }

void Settingspage::Backbuttonclicked() {
  if (Animator* a = Anim.get()) a->SetTrigger("Out");
  // Deactivating at once would cut the "Out" animation short. The text must match the method's
  // name.
  Invoke("Disablenow", 0.25f);
}

void Settingspage::Disablenow() { gameObject().SetActive(false); }

void Settingspage::Reflect(TypeBuilder<Settingspage>& t) {
  using S = Settingspage;
  t.Field("Soundonbtn", &S::Soundonbtn)
      .Field("Soundoffbtn", &S::Soundoffbtn)
      .Field("Anim", &S::Anim)
      .Field("Rateusbtn", &S::Rateusbtn)
      .Field("Privacybtn", &S::Privacybtn)
      .Field("Volumeslider", &S::Volumeslider)
      .Field("Fullscreentext", &S::Fullscreentext);
  t.Operation("Soundstatus", &S::Soundstatus)
      .Operation("Soundonbuttonclicked", &S::Soundonbuttonclicked)
      .Operation("Soundoffbuttonclicked", &S::Soundoffbuttonclicked)
      .Operation("Rateusbuttonclicked", &S::Rateusbuttonclicked)
      .Operation("Privacybuttonclicked", &S::Privacybuttonclicked)
      .Operation("Backbuttonclicked", &S::Backbuttonclicked)
      .Operation("Disablenow", &S::Disablenow)
      .Operation("Fullscreenbuttonclicked", &S::Fullscreenbuttonclicked)
      .Operation("Volumechanged", &S::Volumechanged);
}
PLATFORM_REGISTER_TYPE(Settingspage);

#pragma once
// The settings page: sound on and off, the master volume, full screen, rate us, privacy and back.
// Each showing applies the saved sound setting and shows the button of the current state: tapping
// the visible sound button switches to the other state. Back plays the page's "Out" animation and
// hides the page 0.25 s later.

#include "platform/scene/scene.hpp"

namespace platform {
class Animator;
class Slider;
class Text;
}  // namespace platform

class Settingspage : public platform::Component {
 public:
  platform::Handle<platform::GameObject> Soundonbtn;   ///< shown while the sound plays
  platform::Handle<platform::GameObject> Soundoffbtn;  ///< shown while the sound is muted
  platform::Handle<platform::Animator> Anim;           ///< plays "Out"
  /// Shown only while the ad layer can open the rate page.
  platform::Handle<platform::GameObject> Rateusbtn;
  /// Shown only while the ad layer can open the privacy page.
  platform::Handle<platform::GameObject> Privacybtn;
  platform::Handle<platform::Slider> Volumeslider;
  platform::Handle<platform::Text> Fullscreentext;  ///< "FULL SCREEN: ON" / "OFF"

  void Soundstatus();
  void Soundonbuttonclicked();
  void Soundoffbuttonclicked();
  void Rateusbuttonclicked();
  void Privacybuttonclicked();
  void Backbuttonclicked();
  void Disablenow();
  void Fullscreenbuttonclicked();
  void Volumechanged(float value);

  void OnEnable() override;
  static void Reflect(platform::TypeBuilder<Settingspage>& t);

 private:
  void ShowScreenMode();
};

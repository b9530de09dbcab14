#pragma once
// The welcome gift of a new installation: credits AdManager.WelcomeGiftReward once, then lets the
// start-up flow go on to the menu scene. Claimed once per installation ("WelcomeGiftClaimed").

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class WelcomeGiftPage : public platform::Component {
 public:
  static platform::Handle<WelcomeGiftPage> instance;
  static constexpr const char* kClaimedKey = "WelcomeGiftClaimed";

  platform::Handle<platform::GameObject> PopUp;
  platform::Handle<platform::GameObject> ClaimBtn;
  /// Written by the scene, never by the code.
  platform::Handle<platform::Text> Desc;

  /// Whether this installation has claimed its welcome gift.
  static bool Claimed();

  void Open();
  void claimBtnClick();
  void Close();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<WelcomeGiftPage>& t);
};

#pragma once
// The exit confirmation: the back key (Escape on the desktop) opens the panel and, pressed again,
// closes it. "Yes" quits the game (every store write is durable when it returns, so nothing is
// lost); "no" closes the panel.

#include "platform/scene/scene.hpp"

class ExitPopUp : public platform::Component {
 public:
  static ExitPopUp* instance();

  platform::Handle<platform::GameObject> PopUp_NoAd;
  bool isNativeExtiOpened = false;

  void NoClick();
  void YesClick();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(platform::TypeBuilder<ExitPopUp>& t);

 private:
  static platform::Handle<ExitPopUp> instance_;
};

#pragma once
// A "rate us" button: opens the rate page, and is switched off once the player has rated (also
// after a restart).

#include "platform/scene/scene.hpp"

class RateBtnHandler : public platform::Component {
 public:
  /// Opens the rate page (bound to the button).
  void RateClicked();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  static void Reflect(platform::TypeBuilder<RateBtnHandler>& t);

 private:
  void OnRated();
  void SetInteractable(bool interactable);
};

#pragma once
// The on-screen throttle button. While a pointer holds it, `input` ramps up by 3 per second; released,
// it ramps down by 3 per second (a full press takes 1/3 s). A button that is not interactable reads 0
// and forgets the press.

#include "platform/scene/scene.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/selectable.hpp"

class C_UIController : public platform::Component,
                       public platform::IPointerDownHandler,
                       public platform::IPointerUpHandler {
 public:
  /// The button on the same object, taken when created; its interactable flag gates the input.
  platform::Handle<platform::Button> button;
  /// Ramped throttle, 0..1.
  float input = 0;
  /// A pointer is down on the button.
  bool pressing = false;

  void OnPointerDown(platform::PointerEventData& eventData) override;
  void OnPointerUp(platform::PointerEventData& eventData) override;
  /// For callers that report the press state directly (automation, tests).
  void OnPress(bool isPressed);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(platform::TypeBuilder<C_UIController>& t);
};

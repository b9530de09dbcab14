#pragma once
// The press sound of a button: a flat one-shot of the settings' purchase clip when a pointer goes
// down on an interactable button.

#include "platform/scene/scene.hpp"
#include "platform/ui/pointer_events.hpp"

namespace platform {
class Button;
}

class C_ButtonSound : public platform::Component, public platform::IPointerDownHandler {
 public:
  /// The button on the same object, found when the object is created.
  platform::Handle<platform::Button> button;

  void Awake() override;
  void OnPointerDown(platform::PointerEventData& eventData) override;

  static void Reflect(platform::TypeBuilder<C_ButtonSound>& t);
};

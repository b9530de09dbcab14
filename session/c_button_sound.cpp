/*
 * Awake looks the button up once, and a press then plays the clip through C_AudioSource; with no
 * button, a non-interactable one or no settings object, the press ends without a sound.
 */
#include "session/c_button_sound.hpp"

#include "platform/ui/selectable.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;

void C_ButtonSound::Awake() { button.reset(GetComponent<Button>()); }

void C_ButtonSound::OnPointerDown(PointerEventData& /*eventData*/) {
  Button* b = button.get();
  if (!b || !b->IsInteractable()) return;
  C_Settings* settings = C_Settings::Instance();
  if (!settings) return;
  const AudioClip& clip = settings->purchaseClip;
  C_AudioSource::NewAudioSource(nullptr, clip ? clip->name() : "purchase", 0, 0, 1, clip, false, true, true);
}

void C_ButtonSound::Reflect(TypeBuilder<C_ButtonSound>&) {}
PLATFORM_REGISTER_TYPE(C_ButtonSound);

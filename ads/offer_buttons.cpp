/*
 * Animates and switches the offer pages' cards and buttons; each helper does nothing when its
 * handle is empty or its object is gone.
 */
#include "ads/offer_buttons.hpp"

#include "platform/tween/tween.hpp"
#include "platform/ui/selectable.hpp"

using namespace platform;

namespace offer {

void SetInteractable(const Handle<GameObject>& object, bool interactable) {
  if (GameObject* o = object.get())
    if (Button* button = o->GetComponent<Button>()) button->interactable = interactable;
}

void SlideIn(const Handle<GameObject>& card, Vector3 rest) {
  GameObject* o = card.get();
  if (!o) return;
  Tween::Cancel(o);
  o->transform().setLocalPosition(rest);
  Tween::MoveLocal(o, rest, 0.4f).setFrom(Vector3{rest.x, 1000.0f, rest.z}).setEase(Ease::Spring);
}

void PopIn(const Handle<GameObject>& button, float time, float delay) {
  GameObject* o = button.get();
  if (!o) return;
  Tween::Cancel(o);
  // The tween waits out `delay` first, so the zero scale set here hides the button until then, 0.6
  // s for PopIn(Claim, 0.5f, 0.6f).
  o->transform().setLocalScale(Vector3::zero());
  Tween::Scale(o, Vector3::one(), time).setFrom(Vector3::zero()).setDelay(delay).setEase(Ease::Spring);
}

}  // namespace offer

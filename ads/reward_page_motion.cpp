/*
 * Shared card slide and show/hide helpers; both ignore a missing object.
 */
#include "ads/reward_page_motion.hpp"

#include "platform/tween/tween.hpp"

using namespace platform;

namespace reward_motion {

void SlideInFrom(const Handle<GameObject>& card, Vector3 from) {
  GameObject* o = card.get();
  if (!o) return;
  // Ends a slide still running, so that reopening a page quickly leaves a single tween moving the
  // card.
  Tween::Cancel(o);
  o->transform().setLocalPosition(Vector3::zero());
  Tween::MoveLocal(o, Vector3::zero(), 0.4f).setFrom(from).setEase(Ease::Spring);
}

void SetShown(const Handle<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace reward_motion

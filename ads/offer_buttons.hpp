#pragma once
// Small helpers the offer pages share: a button's interactable flag by its object, the spring
// slide-in of a card and the delayed pop of a button.

#include "platform/scene/scene.hpp"

namespace offer {
/// Sets the interactable flag of the Button on `object` (nothing without one).
void SetInteractable(const platform::Handle<platform::GameObject>& object, bool interactable);
/// Puts `card` at `rest` and slides it in from 1000 units above over 0.4 s (spring ease).
void SlideIn(const platform::Handle<platform::GameObject>& card, platform::Vector3 rest);
/// Stops `button`'s tweens and scales it up from nothing to full size over `time` after `delay`.
void PopIn(const platform::Handle<platform::GameObject>& button, float time, float delay);
}  // namespace offer

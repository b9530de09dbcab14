#pragma once
// The entrances of the timed-reward and prompt pages: a card that springs in from an offset back to
// its rest at the origin, and buttons that pop in after a delay.

#include "platform/scene/scene.hpp"

namespace reward_motion {
/// Puts `card` at the local origin and moves it in from `from` over 0.4 s (local, spring ease).
void SlideInFrom(const platform::Handle<platform::GameObject>& card, platform::Vector3 from);
/// Shows or hides the object, when there is one.
void SetShown(const platform::Handle<platform::GameObject>& object, bool shown);
}  // namespace reward_motion

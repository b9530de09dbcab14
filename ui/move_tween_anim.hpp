#pragma once
// A slide-in: each time its object is shown it starts `defaultValue` away on one side and moves to
// its resting place. The resting place is found at the first showing and kept, so a second showing
// starts again from there, not from wherever the first move was cut off.
//
// A user-interface object moves its anchored position (the rest is layout-independent); any other
// object moves in world coordinates.

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

class MoveTweenAnim : public platform::Component {
 public:
  enum class eMOVE_MODE { Up, Down, Left, Right };

  eMOVE_MODE _moveMode = eMOVE_MODE::Up;  ///< the side it comes from
  float moveTime = 0.5f;                  ///< s
  float moveDelay = 0.0f;                 ///< s
  float defaultValue = 1000.0f;           ///< distance of the start point from the resting place
  /// The resting place (anchored position for a UI object, else world position); 0, 0, 0 = take it
  /// from the object at its first showing.
  platform::Vector3 _InitialPosition;
  platform::Ease tweenType = platform::Ease::Spring;

  void OnEnable() override;
  static void Reflect(platform::TypeBuilder<MoveTweenAnim>& t);

 private:
  platform::Vector3 StartPoint() const;
};

#pragma once
// A pop-in: each time its object is shown it grows from zero to its resting scale on the two screen
// axes; with `IsAnimOncePerSceneActive` only the first time while its scene is loaded.

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

class ScaleTweenAnim : public platform::Component {
 public:
  float AnimTime = 0.5f;   ///< s
  float AnimDelay = 0.0f;  ///< s; the object stays at zero scale meanwhile
  platform::Vector3 DefaultScaleValue = platform::Vector3::one();
  platform::Ease tweenType = platform::Ease::Spring;
  bool IsAnimOncePerSceneActive = false;
  int Animcount = 0;  ///< pop-ins so far

  void OnEnable() override;
  static void Reflect(platform::TypeBuilder<ScaleTweenAnim>& t);
};

#pragma once
// A pulse: while its object is shown, the scale goes from 1 to (_xx, _yy) and back for ever (with the
// default ping-pong loop). The depth axis keeps its scale.

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

class LoopScaleTweenAnim : public platform::Component {
 public:
  float _xx = 1.1f, _yy = 1.1f;
  float _time = 0.5f;   ///< s, one pass
  float _delay = 0.0f;  ///< s before the loop starts
  platform::Ease _easetype = platform::Ease::Linear;
  platform::LoopType _looptype = platform::LoopType::PingPong;

  void StartAnim();
  void OnEnable() override;
  static void Reflect(platform::TypeBuilder<LoopScaleTweenAnim>& t);
};

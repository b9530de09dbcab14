/*
 * OnEnable resets the scale and schedules StartAnim by name after _delay; StartAnim then launches
 * the looping tween on unscaled time.
 */
#include "ui/loop_scale_tween_anim.hpp"

using namespace platform;

void LoopScaleTweenAnim::OnEnable() {
  CancelInvoke("StartAnim");
  transform().setLocalScale(Vector3::one());
  Invoke("StartAnim", _delay);
}

void LoopScaleTweenAnim::StartAnim() {
  // StartAnim can also be called as a reflected operation while a pulse runs. Cancelling first
  // stops the old tween from competing, and the reset makes the new loop start from scale 1.
  Tween::Cancel(&gameObject());
  transform().setLocalScale(Vector3::one());
  Tween::Scale(&gameObject(), {_xx, _yy, 1.0f}, _time)
      .setEase(_easetype)
      .setLoopType(_looptype)
      .setIgnoreTimeScale(true);
}

void LoopScaleTweenAnim::Reflect(TypeBuilder<LoopScaleTweenAnim>& t) {
  t.Field("_xx", &LoopScaleTweenAnim::_xx)
      .Field("_yy", &LoopScaleTweenAnim::_yy)
      .Field("_time", &LoopScaleTweenAnim::_time)
      .Field("_delay", &LoopScaleTweenAnim::_delay)
      .Field("_easetype", &LoopScaleTweenAnim::_easetype)
      .Field("_looptype", &LoopScaleTweenAnim::_looptype);
  t.Operation("StartAnim", &LoopScaleTweenAnim::StartAnim);
}
PLATFORM_REGISTER_TYPE(LoopScaleTweenAnim);

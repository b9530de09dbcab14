/*
 * Restarts a delayed scale tween on each enable and counts the runs, so that the once-only mode
 * can skip later ones.
 */
#include "ui/scale_tween_anim.hpp"

using namespace platform;

void ScaleTweenAnim::OnEnable() {
  if (IsAnimOncePerSceneActive && Animcount > 0) return;
  GameObject* self = &gameObject();
  // A tween left over from an earlier showing would otherwise drive the same scale as the new one.
  Tween::Cancel(self);
  const Vector3 zero{0, 0, DefaultScaleValue.z};
  // Zero before the tween exists, so nothing shows during AnimDelay; z keeps its resting value.
  transform().setLocalScale(zero);
  Tween::Scale(self, DefaultScaleValue, AnimTime)
      .setFrom(zero)
      .setDelay(AnimDelay)
      .setEase(tweenType)
      .setIgnoreTimeScale(true);
  ++Animcount;
}

void ScaleTweenAnim::Reflect(TypeBuilder<ScaleTweenAnim>& t) {
  t.Field("AnimTime", &ScaleTweenAnim::AnimTime)
      .Field("AnimDelay", &ScaleTweenAnim::AnimDelay)
      .Field("DefaultScaleValue", &ScaleTweenAnim::DefaultScaleValue)
      .Field("tweenType", &ScaleTweenAnim::tweenType)
      .Field("IsAnimOncePerSceneActive", &ScaleTweenAnim::IsAnimOncePerSceneActive)
      .Field("Animcount", &ScaleTweenAnim::Animcount);
}
PLATFORM_REGISTER_TYPE(ScaleTweenAnim);

/*
 * On each enable the component settles its resting place, derives a start point from it and tweens
 * between the two. Objects with a RectTransform are moved through an interpolated anchored
 * position, others through a world-space move; both run on unscaled time.
 */
#include "ui/move_tween_anim.hpp"

#include "platform/ui/rect_transform.hpp"

using namespace platform;

Vector3 MoveTweenAnim::StartPoint() const {
  // Only one axis is shifted. With a resting place of (200, -50), mode Left and a distance of
  // 1000, the start is (-800, -50).
  Vector3 p = _InitialPosition;
  switch (_moveMode) {
    case eMOVE_MODE::Up: p.y += defaultValue; break;
    case eMOVE_MODE::Down: p.y -= defaultValue; break;
    case eMOVE_MODE::Left: p.x -= defaultValue; break;
    case eMOVE_MODE::Right: p.x += defaultValue; break;
  }
  return p;
}

void MoveTweenAnim::OnEnable() {
  RectTransform* rect = GetComponent<RectTransform>();
  // All zeros means not yet known. The position must be read before the object is moved to its
  // start point below; a value already set is kept.
  if (_InitialPosition == Vector3::zero()) {
    if (rect) {
      Vector2 a = rect->anchoredPosition();
      _InitialPosition = {a.x, a.y, 0};
    } else {
      _InitialPosition = transform().position();
    }
  }
  GameObject* self = &gameObject();
  Tween::Cancel(self);
  const Vector3 from = StartPoint(), to = _InitialPosition;
  if (rect) {
    // Placed at the start at once, so the object does not stand at rest during the delay.
    rect->setAnchoredPosition({from.x, from.y});
    // The update callback holds a handle, so a rectangle destroyed during the move is skipped.
    Handle<RectTransform> target(rect);
    Tween::Value(self, 0.0f, 1.0f, moveTime)
        .setDelay(moveDelay)
        .setEase(tweenType)
        .setIgnoreTimeScale(true)
        .setOnUpdate([target, from, to](float k) {
          if (RectTransform* r = target.get()) {
            // k is not clamped, so an ease that passes 1 overshoots the resting place and comes
            // back. From x = -800 to 200, k = 0.25 gives -550.
            Vector3 p = from + (to - from) * k;
            r->setAnchoredPosition({p.x, p.y});
          }
        });
  } else {
    transform().setPosition(from);
    Tween::Move(self, to, moveTime).setFrom(from).setDelay(moveDelay).setEase(tweenType).setIgnoreTimeScale(true);
  }
}

void MoveTweenAnim::Reflect(TypeBuilder<MoveTweenAnim>& t) {
  t.Field("_moveMode", &MoveTweenAnim::_moveMode)
      .Field("moveTime", &MoveTweenAnim::moveTime)
      .Field("moveDelay", &MoveTweenAnim::moveDelay)
      .Field("defaultValue", &MoveTweenAnim::defaultValue)
      .Field("_InitialPosition", &MoveTweenAnim::_InitialPosition)
      .Field("tweenType", &MoveTweenAnim::tweenType);
}
PLATFORM_REGISTER_TYPE(MoveTweenAnim);

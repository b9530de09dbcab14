/*
 * Turns numbers from code and pointer positions into one bounded value, and shows it through the
 * anchors of the fill and handle. Value and range setters end in Set, which stores the clamped
 * value, redraws, then notifies. Pointer input takes the same road: FollowPointer finds a 0 to 1
 * share, which setNormalizedValue converts back into the range. Loading writes the fields
 * directly, so OnAfterLoad clamps the value and OnEnable draws it silently.
 */
#include "platform/ui/slider.hpp"

#include <cmath>

namespace platform {
namespace {
bool Horizontal(Slider::Direction d) { return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft; }
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
}  // namespace

// The bounds are sorted first, so a range of 10 down to 0 still clamps to 0..10.
float Slider::Clamped(float v) const {
  float lo = std::fmin(minValue_, maxValue_), hi = std::fmax(minValue_, maxValue_);
  v = mathf::Clamp(v, lo, hi);
  return wholeNumbers_ ? static_cast<float>(mathf::RoundToInt(v)) : v;
}

void Slider::Set(float v, bool notify) {
  float next = Clamped(v);
  bool changed = next != value_;
  value_ = next;
  // Redraws even when the value stays put, because the range may have moved: value 1 with the
  // maximum going from 1 to 2 drops from a full to a half share without an event.
  UpdateVisuals();
  // Runs last, so listeners reading the slider see the new value.
  if (changed && notify) onValueChanged.Invoke(value_, gameObject().name());
}

void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::setMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
}
void Slider::setMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}
void Slider::setWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // An empty range has no share to divide out, so it reads as 0.
  if (mathf::Approximately(minValue_, maxValue_)) return 0.0f;
  return mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::setNormalizedValue(float n) { setValue(mathf::Lerp(minValue_, maxValue_, n)); }

void Slider::UpdateVisuals() {
  const int axis = Horizontal(direction) ? 0 : 1;
  const bool reversed = Reversed(direction);
  const float n = normalizedValue();
  auto withAxis = [axis](Vector2 v, float value) {
    (axis == 0 ? v.x : v.y) = value;
    return v;
  };
  if (RectTransform* fill = fillRect.get()) {
    // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; across the axis it spans the
    // whole parent.
    Vector2 lo = withAxis(Vector2(0, 0), reversed ? 1 - n : 0);
    Vector2 hi = withAxis(Vector2(1, 1), reversed ? 1 : n);
    if (fill->anchorMin() != lo) fill->setAnchorMin(lo);
    if (fill->anchorMax() != hi) fill->setAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    float at = reversed ? 1 - n : n;
    Vector2 lo = withAxis(Vector2(0, 0), at), hi = withAxis(Vector2(1, 1), at);
    if (handle->anchorMin() != lo) handle->setAnchorMin(lo);
    if (handle->anchorMax() != hi) handle->setAnchorMax(hi);
  }
}

void Slider::FollowPointer(Vector2 screenPoint) {
  GameObject* area = &gameObject();
  if (RectTransform* h = handleRect.get(); h && h->transform().parent()) area = &h->transform().parent()->gameObject();
  else if (RectTransform* f = fillRect.get(); f && f->transform().parent()) area = &f->transform().parent()->gameObject();
  auto* rt = area->GetComponent<RectTransform>();
  if (!rt) return;
  auto local = rt->ScreenPointToLocal(screenPoint);
  if (!local) return;
  Rect r = rt->rect();
  // With r.x = -100, width 200 and local x = 50, n is 0.75; a reversed slider then uses 0.25. A
  // zero-sized area gives 0 instead of dividing by zero.
  float n = Horizontal(direction) ? (r.width != 0 ? (local->x - r.x) / r.width : 0)
                                  : (r.height != 0 ? (local->y - r.y) / r.height : 0);
  n = mathf::Clamp01(n);
  setNormalizedValue(Reversed(direction) ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
}

void Slider::OnAfterLoad() { value_ = Clamped(value_); }

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Base<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged);
}
PLATFORM_REGISTER_TYPE(Slider);

}  // namespace platform

#pragma once
// A value between minValue and maxValue, shown by a fill rectangle and a handle and set by pressing
// or dragging along it.
//
// The fill's anchors span the value's share of its parent; the handle's anchors sit at that share.
// Pressing or dragging maps the pointer onto the handle's parent (else the fill's parent, else the
// slider) along the slider's direction.

#include "platform/ui/rect_transform.hpp"
#include "platform/ui/selectable.hpp"

namespace platform {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  UiEvent<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  /// These keep `value` inside the new range (raising onValueChanged when it moves).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool whole);

  /// Always in [minValue, maxValue], a whole number when `wholeNumbers`.
  float value() const { return value_; }
  /// Clamps (and rounds); raises onValueChanged when the value changes.
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  /// The value's share of the range in [0, 1].
  float normalizedValue() const;
  void setNormalizedValue(float n);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnAfterLoad() override;
  static void Reflect(TypeBuilder<Slider>& t);

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(Vector2 screenPoint);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace platform

#pragma once
// The layout rectangle of a user-interface object, beside its Transform.
//
// The rectangle is placed in the parent's rectangle (the parent's RectTransform, the canvas, or —
// for an object without a RectTransform — whatever rectangle that object stands in):
//   anchor corners  = parent min + anchorMin / anchorMax × parent size
//   size            = (anchor corner max − anchor corner min) + sizeDelta
//   pivot position  = anchor corner min + (anchor corners' span × pivot) + anchoredPosition
// The pivot position is written into the Transform's local x and y, so the Transform's rotation and
// scale (pop-ins, pulses) turn and scale the drawn rectangle and its touch area about the pivot, and
// world positions of UI objects are screen pixels. A change someone else makes to the local position
// (a tween) is taken over into anchoredPosition. The local z is left alone.

#include <array>
#include <optional>

#include "platform/scene/reflect.hpp"
#include "platform/ui/rect.hpp"

namespace platform {

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  /// The pivot's offset from its anchor point, in the parent's units.
  Vector2 anchoredPosition();
  void setAnchorMin(Vector2 v);
  void setAnchorMax(Vector2 v);
  void setPivot(Vector2 v);
  void setSizeDelta(Vector2 v);
  void setAnchoredPosition(Vector2 v);
  /// The lower-left corner relative to the lower-left anchor, and the upper-right one likewise.
  Vector2 offsetMin();
  Vector2 offsetMax();
  void setOffsetMin(Vector2 v);
  void setOffsetMax(Vector2 v);
  /// Sets the size along one axis, keeping the anchors (and the pivot in place).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// The rectangle in this object's own units, the pivot at the origin: (−pivot × size, size).
  Rect rect();
  /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right. All at the pivot's
  /// place when the object is in no canvas.
  std::array<Vector2, 4> GetWorldCorners();
  /// The screen-pixel bounds of the corners.
  Rect screenRect();
  /// Whether a screen point lies on the rectangle (turns and scales included).
  bool ContainsScreenPoint(Vector2 screenPoint);
  /// A screen point in this object's own units; none when the object is scaled flat.
  std::optional<Vector2> ScreenPointToLocal(Vector2 screenPoint);

  /// Places the object in `parentRect` (in the parent's own units): writes the Transform's local
  /// x, y and returns the rectangle in its own units. Called by the canvas walk.
  Rect Layout(const Rect& parentRect);

  void Awake() override;
  void OnAfterLoad() override;
  static void Reflect(TypeBuilder<RectTransform>& t);

 private:
  void Relayout();
  void Set(Vector2 RectTransform::*member, Vector2 v);
  /// Takes over a local position written by someone else since the last layout.
  void Adopt(const Rect& parentRect);
  Vector2 AnchorReference(const Rect& parentRect) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  Vector3 written_;       ///< the local position as last written or loaded
  bool tracking_ = false;  ///< `written_` is known
};

namespace ui {
/// The rectangle `object` stands in, in its own units: its canvas's, its RectTransform's, or (no
/// RectTransform) its parent's. Lays out the ancestors on the way. Zero rect outside any canvas.
Rect OwnRect(GameObject& object);
}  // namespace ui

}  // namespace platform

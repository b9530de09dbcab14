#pragma once
// A scroll view: the content rectangle moves inside the viewport when dragged.
//
// The content should be a child of the viewport (the scroll rect itself when no viewport is set),
// and the viewport should clip (a Mask or RectMask2D). normalizedPosition is (0, 0) with the
// content's bottom-left corner at the viewport's, (1, 1) with its top-right corner there.
// Clamped keeps the content covering the viewport; Elastic lets a drag pull past the edge and springs
// back over `elasticity` seconds; Unrestricted lets it go anywhere. With `inertia` the content glides
// on after a drag and slows by `decelerationRate` per second. Motion runs on real (unscaled) time.

#include <optional>

#include "platform/ui/pointer_events.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_event.hpp"

namespace platform {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  UiEvent<Vector2> onValueChanged;

  /// Each axis in [0, 1] (beyond while an elastic drag pulls past an edge); an axis whose content
  /// fits inside the viewport reads 0.
  Vector2 normalizedPosition();
  /// Clamps each axis to [0, 1] and moves the content there (on the enabled and disabled axes alike).
  void setNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float v) { setNormalizedPosition({v, normalizedPosition().y}); }
  void setVerticalNormalizedPosition(float v) { setNormalizedPosition({normalizedPosition().x, v}); }
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void LateUpdate() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<ScrollRect>& t);

 private:
  RectTransform* View();
  /// Content and viewport rectangles in the viewport's units; false when either is missing.
  bool Bounds(Rect& view, Rect& contentBounds);
  /// How far the content (moved by `delta`, viewport units) must go back to cover the viewport.
  Vector2 Overshoot(Vector2 delta);
  /// Moves the content by `delta` viewport units.
  void MoveContent(Vector2 delta);
  Vector2 ContentPositionInView();

  bool dragging_ = false;
  Vector2 pointerStart_;   ///< viewport units
  Vector2 contentStart_;   ///< viewport units
  Vector2 velocity_;       ///< viewport units per second
  Vector2 previousPosition_;
  std::optional<Vector2> lastReported_;
};

}  // namespace platform

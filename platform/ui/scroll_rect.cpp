/*
 * Moves a content rectangle inside a viewport by dragging, gliding and springing back. Positions,
 * offsets and velocity are kept in viewport units; Bounds brings the content there by way of the
 * screen, and MoveContent converts a step back into the units of the content's parent. While a
 * drag lasts, OnDrag places the content and LateUpdate only measures its speed. After the drag,
 * LateUpdate spends that speed or pulls the content back to the edge. It also reports changes of
 * the normalized position, whatever caused them.
 */
#include "platform/ui/scroll_rect.hpp"

#include <cmath>

#include "platform/core/time.hpp"
#include "platform/ui/layout.hpp"

namespace platform {
namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an elastic drag pulls past an edge for `overStretch` of pointer movement.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // The pull grows ever more slowly and stays below viewSize: 100 units of movement in a view of
  // 100 give about 35.5. The sign of the movement is kept.
  return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * mathf::Sign(overStretch);
}
}  // namespace

RectTransform* ScrollRect::View() {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& view, Rect& contentBounds) {
  RectTransform* v = View();
  RectTransform* c = content.get();
  if (!v || !c) return false;
  auto vn = ui::Resolve(v->gameObject());
  auto cn = ui::Resolve(c->gameObject());
  if (!vn || !cn) return false;
  auto toView = vn->toScreen.Inverse();
  if (!toView) return false;
  view = vn->rect;
  contentBounds = (*toView * cn->toScreen).Bounds(cn->rect);
  // Content smaller than the viewport counts as the viewport's size, grown about its pivot.
  Vector2 pivot = c->pivot();
  if (contentBounds.width < view.width) {
    // With a pivot of 0 the minimum edge stays and the growth goes to the right; with 1 the
    // maximum edge stays. Content 100 wide in a view of 300 with pivot 1 has its x lowered by 200.
    contentBounds.x -= (view.width - contentBounds.width) * pivot.x;
    contentBounds.width = view.width;
  }
  if (contentBounds.height < view.height) {
    contentBounds.y -= (view.height - contentBounds.height) * pivot.y;
    contentBounds.height = view.height;
  }
  return true;
}

// The result is a correction to add, not a distance: content from 10 to 210 in a view from 0 to
// 100 yields -10. Checking one edge per axis is enough, because Bounds makes the content at least
// as large as the view, so closing one gap cannot open another.
Vector2 ScrollRect::Overshoot(Vector2 delta) {
  Vector2 offset;
  Rect view, cb;
  if (movementType == MovementType::Unrestricted || !Bounds(view, cb)) return offset;
  Vector2 lo = cb.min() + delta, hi = cb.max() + delta;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    if (At(lo, axis) > At(view.min(), axis)) At(offset, axis) = At(view.min(), axis) - At(lo, axis);
    else if (At(hi, axis) < At(view.max(), axis)) At(offset, axis) = At(view.max(), axis) - At(hi, axis);
  }
  return offset;
}

void ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v || delta == Vector2()) return;
  auto vn = ui::Resolve(v->gameObject());
  Transform* parent = c->transform().parent();
  auto pn = parent ? ui::Resolve(parent->gameObject()) : std::nullopt;
  if (!vn || !pn) return;
  auto fromScreen = pn->toScreen.Inverse();
  if (!fromScreen) return;
  // `delta` is an offset, so only the linear parts of both maps apply; their translations would
  // throw the content off.
  Vector2 inParent = fromScreen->ApplyVector(vn->toScreen.ApplyVector(delta));
  c->setAnchoredPosition(c->anchoredPosition() + inParent);
}

Vector2 ScrollRect::ContentPositionInView() {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v) return {};
  auto vn = ui::Resolve(v->gameObject());
  auto cn = ui::Resolve(c->gameObject());
  if (!vn || !cn) return {};
  auto toView = vn->toScreen.Inverse();
  // The content's own origin is its pivot, so this tracks the pivot as seen from the viewport.
  return toView ? toView->Apply(cn->toScreen.Apply({0, 0})) : Vector2();
}

Vector2 ScrollRect::normalizedPosition() {
  Rect view, cb;
  Vector2 out;
  if (!Bounds(view, cb)) return out;
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = At(cb.size(), axis) - At(view.size(), axis);
    // Content of 300 in a view of 100 hides 200; with its minimum edge 50 below the view's, the
    // axis reads 0.25. Without the threshold, content that fits would divide by zero.
    if (hidden > 1e-4f) At(out, axis) = (At(view.min(), axis) - At(cb.min(), axis)) / hidden;
  }
  return out;
}

void ScrollRect::setNormalizedPosition(Vector2 position) {
  Rect view, cb;
  if (!Bounds(view, cb)) return;
  Vector2 delta;
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = At(cb.size(), axis) - At(view.size(), axis);
    if (hidden <= 1e-4f) continue;
    // The reverse of normalizedPosition: 0.25 with 200 hidden asks for a minimum edge 50 below the
    // view's.
    float wantedMin = At(view.min(), axis) - mathf::Clamp01(At(position, axis)) * hidden;
    At(delta, axis) = wantedMin - At(cb.min(), axis);
  }
  MoveContent(delta);
}

// A press alone stops gliding content, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (!v || !content) return;
  auto local = v->ScreenPointToLocal(e.position);
  if (!local) return;
  pointerStart_ = *local;
  contentStart_ = ContentPositionInView();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_) return;
  RectTransform* v = View();
  auto local = v ? v->ScreenPointToLocal(e.position) : std::nullopt;
  if (!local) return;
  // The target is worked out from where the drag began and the current place subtracted, so
  // rounding and clamping in earlier moves do not add up.
  Vector2 move = contentStart_ + (*local - pointerStart_) - ContentPositionInView();
  if (!horizontal) move.x = 0;
  if (!vertical) move.y = 0;
  Vector2 offset = Overshoot(move);
  // This brings the content exactly to the edge; an elastic drag then gives part of the excess
  // back. An offset of -100 in a view of 100 ends about 35.5 past the edge.
  move += offset;
  if (movementType == MovementType::Elastic) {
    Rect view, cb;
    if (Bounds(view, cb)) {
      move.x -= RubberDelta(offset.x, view.width);
      move.y -= RubberDelta(offset.y, view.height);
    }
  }
  MoveContent(move);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  // The speed measurement below divides by dt.
  if (dt <= 0) return;
  Vector2 offset = Overshoot({});
  if (!dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
    Vector2 move;
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = At(velocity_, axis);
      if (!(axis == 0 ? horizontal : vertical)) {
        speed = 0;
      } else if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        // Smooths from 0 towards the correction, so the result is this frame's step; `speed`
        // carries over between frames.
        At(move, axis) = mathf::SmoothDamp(0, At(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: 0.135 leaves 13.5%
        // of the speed after one second.
        speed *= std::pow(decelerationRate, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(move, axis) = speed * dt;
      } else {
        speed = 0;
      }
    }
    // Shortens a glide that would cross the edge, so the content stops there.
    if (movementType == MovementType::Clamped) move += Overshoot(move);
    MoveContent(move);
  }
  Vector2 position = ContentPositionInView();
  if (dragging_ && inertia) {
    Vector2 current = (position - previousPosition_) / dt;
    // Blending evens out jerky pointer movement; at a dt of 0.02 the newest speed counts for 20%.
    velocity_ = Vector2::Lerp(velocity_, current, dt * 10);
  }
  // Updated outside drags as well, so the first frame of a drag measures only its own movement.
  previousPosition_ = position;
  Vector2 normalized = normalizedPosition();
  // The first pass only records a position, so appearing on screen raises no event.
  if (lastReported_ && *lastReported_ != normalized) onValueChanged.Invoke(normalized, gameObject().name());
  lastReported_ = normalized;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("onValueChanged", &ScrollRect::onValueChanged);
}
PLATFORM_REGISTER_TYPE(ScrollRect);

}  // namespace platform

/*
 * Turns anchors, pivot, size and offset into a local position and a rectangle, and answers screen
 * queries about the result. OwnRect climbs to the root canvas, or to an object with no parent, and
 * lays out the RectTransforms on the way back down. Layout stores the position it wrote in
 * written_, and a Transform that no longer matches it is how Adopt recognises a move made
 * elsewhere. Setters therefore adopt first, change their one value, then lay out again.
 */
#include "platform/ui/rect_transform.hpp"

#include "platform/ui/canvas.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/parts.hpp"

namespace platform {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

Rect ParentRectOf(GameObject& o) {
  Transform* p = o.transform().parent();
  return p ? ui::OwnRect(p->gameObject()) : Rect{};
}

Affine2D ToScreenOf(GameObject& o, Rect& rect) {
  // An object that does not resolve falls back to its world matrix; `rect` is filled on both
  // paths.
  if (auto node = ui::Resolve(o)) {
    rect = node->rect;
    return node->toScreen;
  }
  rect = ui::OwnRect(o);
  return Affine2D::FromMatrix(o.transform().localToWorldMatrix());
}
}  // namespace

// Recurses through ParentRectOf, so the ancestors are placed before this object. An object without
// a RectTransform passes its parent's rectangle on unchanged, and a canvas that is not a root is
// laid out like any other widget.
Rect ui::OwnRect(GameObject& o) {
  ui::detail::Parts parts = ui::detail::PartsOf(o);
  if (parts.canvas && parts.canvas->isRootCanvas()) {
    parts.canvas->UpdateTransform();
    return parts.canvas->rect();
  }
  Rect parent = ParentRectOf(o);
  return parts.rect ? parts.rect->Layout(parent) : parent;
}

Vector2 RectTransform::AnchorReference(const Rect& p) const {
  Vector2 lo = p.min() + Mul(anchorMin_, p.size());
  Vector2 hi = p.min() + Mul(anchorMax_, p.size());
  return lo + Mul(hi - lo, pivot_);
}

// Solves Layout's position formula for anchoredPosition_. It has to run before the anchors or
// pivot change, because the reference point depends on them. Until tracking_ is set there is
// nothing to compare with, so the first call only records the position.
void RectTransform::Adopt(const Rect& parentRect) {
  Vector3 lp = transform().localPosition();
  if (tracking_ && (lp.x != written_.x || lp.y != written_.y))
    anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference(parentRect);
  written_ = lp;
  tracking_ = true;
}

Rect RectTransform::Layout(const Rect& parentRect) {
  Adopt(parentRect);
  // Stretched anchors make the size follow the parent: with anchors 0 and 1, a parent width of 200
  // and a sizeDelta of -20 the width is 180, and a pivot of 0.5 gives a rectangle from -90 to 90.
  Vector2 span = Mul(anchorMax_ - anchorMin_, parentRect.size());
  Vector2 size = span + sizeDelta_;
  Vector2 pos = AnchorReference(parentRect) + anchoredPosition_;
  Vector3 lp = transform().localPosition();
  Vector3 want(pos.x, pos.y, lp.z);
  if (want != lp) transform().setLocalPosition(want);
  written_ = want;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::Relayout() { ui::OwnRect(gameObject()); }

Vector2 RectTransform::anchoredPosition() {
  Vector3 lp = transform().localPosition();
  // The ancestors are laid out only when the Transform has really moved; otherwise the stored
  // value is current.
  if (tracking_ && (lp.x != written_.x || lp.y != written_.y)) Adopt(ParentRectOf(gameObject()));
  return anchoredPosition_;
}

// Setters first take over a foreign local position, so the one value changed is the one set.
void RectTransform::Set(Vector2 RectTransform::*member, Vector2 v) {
  Adopt(ParentRectOf(gameObject()));
  this->*member = v;
  Relayout();
}
void RectTransform::setAnchorMin(Vector2 v) { Set(&RectTransform::anchorMin_, v); }
void RectTransform::setAnchorMax(Vector2 v) { Set(&RectTransform::anchorMax_, v); }
void RectTransform::setPivot(Vector2 v) { Set(&RectTransform::pivot_, v); }
void RectTransform::setSizeDelta(Vector2 v) { Set(&RectTransform::sizeDelta_, v); }
void RectTransform::setAnchoredPosition(Vector2 v) { Set(&RectTransform::anchoredPosition_, v); }

Vector2 RectTransform::offsetMin() { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() { return anchoredPosition() + Mul(sizeDelta_, Vector2(1, 1) - pivot_); }

void RectTransform::setOffsetMin(Vector2 v) {
  // offsetMin() also adopts a foreign move, so anchoredPosition_ is current when it is used below.
  Vector2 shift = v - offsetMin();
  sizeDelta_ -= shift;
  // Moving the pivot by its share of the shift holds the upper-right corner still. With size 100,
  // pivot 0.5 and offsets -50 and 50, setting the minimum to -40 gives size 90 and position 5, and
  // the maximum is still 50.
  setAnchoredPosition(anchoredPosition_ + Mul(shift, Vector2(1, 1) - pivot_));
}

void RectTransform::setOffsetMax(Vector2 v) {
  Vector2 shift = v - offsetMax();
  sizeDelta_ += shift;
  // The mirror case: the pivot moves by `pivot_` of the shift, which leaves the lower-left corner
  // in place.
  setAnchoredPosition(anchoredPosition_ + Mul(shift, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parent = ParentRectOf(gameObject());
  Vector2 d = sizeDelta_;
  // Inverts size = anchor span + sizeDelta: a width of 150 in a parent of 200 with anchors 0 and 1
  // needs a sizeDelta of -50.
  if (axis == Axis::Horizontal) d.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
  else d.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
  setSizeDelta(d);
}

Rect RectTransform::rect() { return ui::OwnRect(gameObject()); }

std::array<Vector2, 4> RectTransform::GetWorldCorners() {
  Rect r;
  Affine2D m = ToScreenOf(gameObject(), r);
  return m.Corners(r);
}

Rect RectTransform::screenRect() {
  Rect r;
  Affine2D m = ToScreenOf(gameObject(), r);
  return m.Bounds(r);
}

std::optional<Vector2> RectTransform::ScreenPointToLocal(Vector2 screenPoint) {
  Rect r;
  auto inverse = ToScreenOf(gameObject(), r).Inverse();
  if (!inverse) return std::nullopt;
  return inverse->Apply(screenPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) {
  Rect r;
  auto inverse = ToScreenOf(gameObject(), r).Inverse();
  // Testing in the object's own units keeps the check exact for turned rectangles, where
  // screenRect would also take in the empty corners. An object scaled flat contains no point.
  return inverse && r.Contains(inverse->Apply(screenPoint));
}

void RectTransform::Awake() {
  // A baseline already taken by a load or a layout is kept, since replacing it would hide a move
  // made in between.
  if (!tracking_) {
    written_ = transform().localPosition();
    tracking_ = true;
  }
}

void RectTransform::OnAfterLoad() {
  // The loaded local position goes with the loaded anchoredPosition; a later change (a copy placed
  // by Instantiate) is taken over at the first layout.
  written_ = transform().localPosition();
  tracking_ = true;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}
PLATFORM_REGISTER_TYPE(RectTransform);

}  // namespace platform

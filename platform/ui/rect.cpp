/*
 * Builds, composes and inverts the UI layer's 2D affine maps and measures rectangles under them,
 * so that a widget's units can be taken to the screen and a screen point brought back.
 */
#include "platform/ui/rect.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Rect::Reflect(TypeBuilder<Rect>& t) {
  t.Field("x", &Rect::x).Field("y", &Rect::y).Field("width", &Rect::width).Field("height", &Rect::height);
}
PLATFORM_REGISTER_TYPE(Rect);

Affine2D Affine2D::FromPose(Vector3 position, Quaternion rotation, Vector3 scale) {
  Vector3 xAxis = rotation * Vector3(scale.x, 0, 0);
  // Only x and y of the turned axes are kept, so depth shows as foreshortening: a 60° turn about y
  // halves the width.
  Vector3 yAxis = rotation * Vector3(0, scale.y, 0);
  return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, position.x, position.y};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
  return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
          b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<Affine2D> Affine2D::Inverse() const {
  float det = determinant();
  // The comparison is negated so that a NaN determinant is refused along with a near-zero one.
  if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
  float inv = 1.0f / det;
  Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
  // The inverse must send (tx, ty) back to the origin: for a scale of 2 with tx = 10, r.a is 0.5
  // and r.tx is -5.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

std::array<Vector2, 4> Affine2D::Corners(const Rect& r) const {
  return {Apply({r.xMin(), r.yMin()}), Apply({r.xMin(), r.yMax()}), Apply({r.xMax(), r.yMax()}),
          Apply({r.xMax(), r.yMin()})};
}

Rect Affine2D::Bounds(const Rect& r) const {
  auto c = Corners(r);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace platform

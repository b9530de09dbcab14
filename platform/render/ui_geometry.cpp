#include "platform/render/ui_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace platform::render {

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Transform2D Transform2D::Scale(Vector2 s, Vector2 pivot) {
  return {s.x, 0, 0, s.y, pivot.x - s.x * pivot.x, pivot.y - s.y * pivot.y};
}

Transform2D Transform2D::Rotation(float degrees, Vector2 pivot) {
  // y points down, so a visually counter-clockwise turn is a clockwise one in these coordinates.
  float r = degrees * mathf::Deg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  Transform2D t{cs, -sn, sn, cs, 0, 0};
  t.tx = pivot.x - (t.a * pivot.x + t.c * pivot.y);
  t.ty = pivot.y - (t.b * pivot.x + t.d * pivot.y);
  return t;
}

Transform2D Transform2D::operator*(const Transform2D& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
          a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

namespace {
void PushQuad(std::vector<Vector2>& out, float x0, float y0, float x1, float y1) {
  out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

// Point on the border of the unit square seen from its centre at `angle` (radians, 0 = up,
// growing clockwise on screen).
Vector2 BorderPoint(float angle) {
  float dx = std::sin(angle), dy = -std::cos(angle);
  float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * k, 0.5f + dy * k};
}
}  // namespace

std::vector<Vector2> FillTriangles(const ImageFill& fill) {
  std::vector<Vector2> out;
  const float amount = mathf::Clamp01(fill.amount);
  if (amount <= 0.0f) return out;
  switch (fill.method) {
    case FillMethod::Horizontal:
      if (fill.origin == 1) PushQuad(out, 1.0f - amount, 0, 1, 1);
      else PushQuad(out, 0, 0, amount, 1);
      return out;
    case FillMethod::Vertical:
      if (fill.origin == 1) PushQuad(out, 0, 0, 1, amount);
      else PushQuad(out, 0, 1.0f - amount, 1, 1);
      return out;
    case FillMethod::Radial360: {
      // Fan around the centre; breaking the sweep at the corners keeps each wedge on one edge.
      constexpr int kQuarterTurnsFromTop[4] = {2, 1, 0, 3};  // bottom, right, top, left
      const float start = static_cast<float>(kQuarterTurnsFromTop[std::clamp(fill.origin, 0, 3)]) * 0.5f * mathf::PI;
      const float sweep = amount * 2.0f * mathf::PI;
      const float dir = fill.clockwise ? 1.0f : -1.0f;
      std::vector<float> cuts{0.0f};
      // Corners lie at 45° + k·90° from "up"; measure them from the start along the sweep direction.
      for (int k = 0; k < 4; ++k) {
        float corner = mathf::PI * 0.25f + static_cast<float>(k) * mathf::PI * 0.5f;
        float along = std::fmod((corner - start) * dir + 4.0f * mathf::PI, 2.0f * mathf::PI);
        if (along > 0.0f && along < sweep) cuts.push_back(along);
      }
      cuts.push_back(sweep);
      std::sort(cuts.begin(), cuts.end());
      const Vector2 centre{0.5f, 0.5f};
      for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        Vector2 p0 = BorderPoint(start + dir * cuts[i]);
        Vector2 p1 = BorderPoint(start + dir * cuts[i + 1]);
        out.insert(out.end(), {centre, p0, p1});
      }
      return out;
    }
  }
  return out;
}

}  // namespace platform::render

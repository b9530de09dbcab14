#pragma once
// Geometry of the UI layer, in canvas pixels: origin at the top-left corner of the drawable, x right,
// y down. Plain maths, no GL: the UI module and tests use it headless.

#include <vector>

#include "platform/core/math.hpp"

namespace platform::render {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
  /// Overlap of two rectangles; zero-sized when they do not meet.
  static UiRect Intersect(const UiRect& a, const UiRect& b);
  bool operator==(const UiRect&) const = default;
};

/// 2D affine map from a widget's own space to canvas pixels: p' = (a·x + c·y + tx, b·x + d·y + ty).
struct Transform2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Transform2D Scale(Vector2 s, Vector2 pivot = {});
  /// Turns counter-clockwise on screen by `degrees` around `pivot`, as a UI rotation about z does.
  static Transform2D Rotation(float degrees, Vector2 pivot = {});
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// `*this` after `inner`: (A * B).Apply(p) == A.Apply(B.Apply(p)).
  Transform2D operator*(const Transform2D& inner) const;
  bool translationOnly() const { return a == 1 && b == 0 && c == 0 && d == 1; }
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

/// How much of an image shows, like a progress bar or a gauge.
struct ImageFill {
  FillMethod method = FillMethod::Horizontal;
  float amount = 1.0f;  // clamped to [0, 1]
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  /// Radial360: the start of the sweep, 0 bottom, 1 right, 2 top, 3 left.
  int origin = 0;
  bool clockwise = true;  // Radial360 only
};

/// The visible part of a unit image under `fill`, as a triangle list in normalised coordinates
/// ((0,0) top-left, (1,1) bottom-right). Empty when nothing shows.
std::vector<Vector2> FillTriangles(const ImageFill& fill);

}  // namespace platform::render

#pragma once
// Rectangles and 2D affine maps of the UI layer.
//
// Screen pixels: origin at the bottom-left corner of the window, x right, y up (the convention of
// Input::mousePosition). Canvas units are screen pixels divided by the canvas's scale. A widget's own
// units are its canvas's units, scaled and turned by the local scale and rotation of its ancestors.

#include <array>
#include <optional>

#include "platform/core/math.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

/// An axis-aligned rectangle: (x, y) is the minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool empty() const { return !(width > 0 && height > 0); }
  /// Minimum edges inclusive, maximum edges exclusive.
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax(); }
  bool Overlaps(const Rect& o) const { return !Intersect(*this, o).empty(); }
  /// The common part; zero-sized (at the nearer corner) when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b);
  bool operator==(const Rect&) const = default;

  static void Reflect(TypeBuilder<Rect>& t);
};

/// p' = (a·x + c·y + tx, b·x + d·y + ty): the x, y part of a transform, as the renderer's
/// Transform2D lays it out.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  /// The x and y rows of a 3D pose, seen straight down the z axis (how overlay canvases show depth turns).
  static Affine2D FromPose(Vector3 position, Quaternion rotation, Vector3 scale);
  /// The x and y rows of a 4 × 4 transform.
  static Affine2D FromMatrix(const Matrix4x4& m) {
    return {m.at(0, 0), m.at(1, 0), m.at(0, 1), m.at(1, 1), m.at(0, 3), m.at(1, 3)};
  }

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// Applies the linear part only (directions, offsets).
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  /// `*this` after `inner`: (A * B).Apply(p) == A.Apply(B.Apply(p)).
  Affine2D operator*(const Affine2D& inner) const;
  float determinant() const { return a * d - b * c; }
  /// None when the map squashes the plane flat (a zero scale).
  std::optional<Affine2D> Inverse() const;
  /// Corners of `r` mapped: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> Corners(const Rect& r) const;
  /// The axis-aligned bounds of `r` mapped.
  Rect Bounds(const Rect& r) const;
};

}  // namespace platform

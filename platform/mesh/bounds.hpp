#pragma once
// Axis-aligned box, kept as its two corners so that a box grown point by point and one computed in a
// single pass over the same points are bit-identical.

#include "platform/core/math.hpp"

namespace platform {

class Bounds {
 public:
  /// A point-sized box at the origin.
  constexpr Bounds() = default;
  /// Box of the given centre and full size (the engine convention of the constructor).
  Bounds(Vector3 center, Vector3 size);
  static Bounds FromMinMax(Vector3 min, Vector3 max);

  Vector3 min() const { return min_; }
  Vector3 max() const { return max_; }
  Vector3 center() const { return (min_ + max_) * 0.5f; }
  /// Half the size.
  Vector3 extents() const { return (max_ - min_) * 0.5f; }
  Vector3 size() const { return max_ - min_; }

  void SetMinMax(Vector3 min, Vector3 max);
  /// Inclusive of the faces.
  bool Contains(Vector3 point) const;
  bool Intersects(const Bounds& other) const;
  void Encapsulate(Vector3 point) {
    min_ = {Lower(min_.x, point.x), Lower(min_.y, point.y), Lower(min_.z, point.z)};
    max_ = {Higher(max_.x, point.x), Higher(max_.y, point.y), Higher(max_.z, point.z)};
  }
  void Encapsulate(const Bounds& other);
  /// Grows every face outward by `amount` / 2, as the engine convention has it.
  void Expand(float amount);

  bool operator==(const Bounds&) const = default;

 private:
  // Plain comparisons rather than fmin/fmax: they compile to single min/max instructions.
  static float Lower(float a, float b) { return b < a ? b : a; }
  static float Higher(float a, float b) { return b > a ? b : a; }

  Vector3 min_;
  Vector3 max_;
};

}  // namespace platform

/*
 * Builds, tests and grows axis-aligned boxes directly on their two stored corners. Corners are
 * taken as given and never sorted, so callers must pass a minimum that is not above the maximum on
 * any axis.
 */
#include "platform/mesh/bounds.hpp"

namespace platform {
Bounds::Bounds(Vector3 center, Vector3 size) : min_(center - size * 0.5f), max_(center + size * 0.5f) {}

Bounds Bounds::FromMinMax(Vector3 min, Vector3 max) {
  Bounds b;
  b.SetMinMax(min, max);
  return b;
}

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
  min_ = min;
  max_ = max;
}

bool Bounds::Contains(Vector3 p) const {
  return p.x >= min_.x && p.x <= max_.x && p.y >= min_.y && p.y <= max_.y && p.z >= min_.z && p.z <= max_.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  // The boxes must overlap on all three axes; boxes that merely share a face count as
  // intersecting.
  return min_.x <= o.max_.x && max_.x >= o.min_.x && min_.y <= o.max_.y && max_.y >= o.min_.y &&
         min_.z <= o.max_.z && max_.z >= o.min_.z;
}

void Bounds::Encapsulate(const Bounds& o) {
  Encapsulate(o.min_);
  Encapsulate(o.max_);
}

void Bounds::Expand(float amount) {
  Vector3 half{amount * 0.5f, amount * 0.5f, amount * 0.5f};
  min_ -= half;
  max_ += half;
}

}  // namespace platform

#pragma once
// The visible extent of a scene object: the box around every renderer on it and its active children,
// particle and trail renderers left out.

#include "platform/core/math.hpp"
#include "platform/scene/object.hpp"

class C_GetBounds {
 public:
  /// Centre of the box; zero when no renderer counts.
  static platform::Vector3 GetBoundsCenter(platform::GameObject& obj);
  /// The largest of the box's three half-sizes; zero when no renderer counts.
  static float MaxBoundsExtent(platform::GameObject& obj);
};

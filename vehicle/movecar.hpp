#pragma once
// A prop that drives back and forth forever: it moves along one world axis at `Speed` and, once past
// `Limitvalue`, jumps back to its restart position and goes on.

#include "platform/scene/scene.hpp"

class Movecar : public platform::Component {
 public:
  enum class Direction { Left = 0, Right = 1, Forward = 2, Reverse = 3 };

  Direction Currentdirection = Direction::Left;
  /// Restart position; one coordinate is rewritten at each wrap.
  platform::Vector3 startpos;
  /// World x (Left, Right) or z (Forward, Reverse) at which the prop wraps.
  float Limitvalue = 0.5f;
  /// World z the prop restarts from (Forward, Reverse).
  float Resetpos = 0.5f;
  /// m/s.
  float Speed = 5;

  void Start() override;
  void LateUpdate() override;

  static void Reflect(platform::TypeBuilder<Movecar>& t);
};

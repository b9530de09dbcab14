#pragma once
// The finish trigger of a course: a player vehicle entering it completes the level.

#include "platform/scene/scene.hpp"

class C_Finisher : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;

  static void Reflect(platform::TypeBuilder<C_Finisher>&) {}
};

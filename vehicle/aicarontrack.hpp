#pragma once
// A traffic car on the course. It waits until the player vehicle is launched, then drives its body
// along the course (+z or −z) at `Speed` until its world z passes `Limitvalue`, where it stands. Hit
// by the player vehicle or any loose body, it stops until the next launch.

#include "platform/physics/physics_components.hpp"
#include "platform/scene/scene.hpp"

class AIcarontrack : public platform::Component {
 public:
  enum class Direction { Forward = 0, Reverse = 1 };

  Direction Currentdirection = Direction::Forward;
  /// World z at which the car stops.
  float Limitvalue = 0.5f;
  /// m/s.
  float Speed = 5;
  /// The car's body, moved directly.
  platform::Handle<platform::Rigidbody> rigidbodyobj;
  /// The car is driving.
  bool isStartnow = false;

  /// The player vehicle was launched: start driving.
  void Checknow();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

  static void Reflect(platform::TypeBuilder<AIcarontrack>& t);
};

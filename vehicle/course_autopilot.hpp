#pragma once
// Drives a vehicle through the physics test course on its own, for scenes that have no session:
// the vehicle stands as the garage leaves it (x position, yaw and roll frozen, angular speed capped),
// then after `startDelay` the run-up starts with the throttle held (the keyboard's "up"), the launch
// ends the run-up, and in the air the boost is held until it runs out, drained per physics step.
// It stands in for the player and the run's bookkeeping only on the test course.

#include "platform/scene/scene.hpp"

class C_CarController;

class CourseAutopilot : public platform::Component {
 public:
  platform::Handle<C_CarController> vehicle;
  /// Seconds standing before the run-up starts.
  float startDelay = 0.5f;
  /// Hold the boost in the air.
  bool holdBoost = true;

  /// The run-up has started / the vehicle has been launched.
  bool runStarted = false;
  bool launched = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  static void Reflect(platform::TypeBuilder<CourseAutopilot>& t);

 private:
  void VehicleLaunched();
  float standing_ = 0;
};

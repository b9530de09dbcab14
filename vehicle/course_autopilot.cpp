/*
 * Runs a vehicle through standing, run-up and flight without a player. Start locks the controls,
 * and Update counts down the delay before unlocking them and holding the throttle. The launch
 * event moves control on to FixedUpdate, which handles the boost. The runStarted and launched
 * flags only ever go from false to true here, so one component performs one run.
 */
#include "vehicle/course_autopilot.hpp"

#include "vehicle/car_controller.hpp"

using namespace platform;

namespace {
// How the garage leaves a shown vehicle: x position, yaw and roll frozen; angular speed capped (rad/s).
constexpr int kStandingFreeze = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                                RigidbodyConstraints::FreezeRotationZ;
constexpr float kStandingMaxAngularSpeed = 10.0f;
constexpr const char* kThrottleKey = "up";
}  // namespace

void CourseAutopilot::OnEnable() { C_CarController::isvehiclelaunchedevent.Add(this, &CourseAutopilot::VehicleLaunched); }

void CourseAutopilot::OnDisable() {
  C_CarController::isvehiclelaunchedevent.Remove(this, &CourseAutopilot::VehicleLaunched);
  // Once launched, VehicleLaunched has already released the key; this covers being disabled during
  // the run-up, which would otherwise leave the throttle held.
  if (runStarted && !launched) Input::SetKey(kThrottleKey, false);
}

void CourseAutopilot::Start() {
  C_CarController* car = vehicle.get();
  if (!car) {
    log::Error("CourseAutopilot", "'" + gameObject().name() + "' has no vehicle to drive");
    return;
  }
  car->isControllable = false;
  if (car->rigid) {
    car->rigid->SetConstraints(kStandingFreeze);
    car->rigid->SetMaxAngularVelocity(kStandingMaxAngularSpeed);
  }
}

void CourseAutopilot::Update() {
  C_CarController* car = vehicle.get();
  // Stopping here after launch keeps the key that VehicleLaunched released from being pressed
  // again on the next frame.
  if (!car || launched) return;
  if (!runStarted) {
    standing_ += Time::deltaTime();
    if (standing_ < startDelay) return;
    runStarted = true;
    car->isControllable = true;
  }
  Input::SetKey(kThrottleKey, true);
}

void CourseAutopilot::VehicleLaunched() {
  if (launched) return;
  launched = true;
  Input::SetKey(kThrottleKey, false);
  if (C_CarController* car = vehicle.get()) car->isControllable = false;
}

void CourseAutopilot::FixedUpdate() {
  C_CarController* car = vehicle.get();
  if (!car || !launched || !car->Islaunched) return;
  // The drain comes before the push, so a remainder of 0.01 with a 0.02 step still boosts once and
  // ends at -0.01; the next step takes the else branch.
  if (holdBoost && car->boostTime > 0) {
    car->boostTime -= Time::deltaTime();
    car->Applyboostertovehicle();
  } else {
    car->Disableboostereffect();
  }
}

void CourseAutopilot::Reflect(TypeBuilder<CourseAutopilot>& t) {
  t.Field("vehicle", &CourseAutopilot::vehicle)
      .Field("startDelay", &CourseAutopilot::startDelay)
      .Field("holdBoost", &CourseAutopilot::holdBoost)
      .Field("runStarted", &CourseAutopilot::runStarted)
      .Field("launched", &CourseAutopilot::launched);
}
PLATFORM_REGISTER_TYPE(CourseAutopilot);

#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_context.hpp"

namespace platform::physics::testing {
namespace {

// Used as an index into `wheels`, so the order must match `tops` in SetUp: FrontLeft is 0, at x =
// -0.8, z = 1.35.
enum Corner { FrontLeft, FrontRight, RearLeft, RearRight };

/// A 1500 kg car on four wheel colliders, set up as the vehicle controller sets up its wheels.
class CarTest : public PhysicsTestContext {
 protected:
  static constexpr float kRadius = 0.35f;
  static constexpr float kSuspension = 0.3f;

  void SetUp() override {
    // The base class creates the floor, which must exist before the car settles on it below.
    PhysicsTestContext::SetUp();
    BodyDesc desc;
    desc.pose = {{0, 0.3f, 0}, Quaternion::identity()};
    desc.mass = 1500;
    car = world.CreateBody(desc);
    ColliderDesc shell;
    shell.size = {1.8f, 0.7f, 4.2f};
    shell.center = {0, 0.75f, 0};
    world.CreateCollider(shell, car);
    car->SetCenterOfMass({0, 0.35f, 0});
    const Vector3 tops[] = {{-0.8f, 0.45f, 1.35f}, {0.8f, 0.45f, 1.35f}, {-0.8f, 0.45f, -1.35f}, {0.8f, 0.45f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      WheelDesc w;
      w.center = tops[i];
      w.radius = kRadius;
      w.suspensionDistance = kSuspension;
      w.mass = 100;
      wheels[i] = world.CreateWheel(car, w);
      ASSERT_NE(wheels[i], nullptr);
      wheels[i]->ConfigureVehicleSubsteps(10, 5, 5);
    }
    Simulate(1.5f);  // settle on the springs
  }

  // Clears both torques on all four wheels first, so undriven wheels roll freely and no brake from
  // an earlier call works against the motor.
  void Drive(std::initializer_list<Corner> driven, float torque) {
    for (WheelCollider* w : wheels) {
      w->motorTorque = 0;
      w->brakeTorque = 0;
    }
    for (Corner c : driven) wheels[c]->motorTorque = torque;
  }

  void Brake(float torque) {
    for (WheelCollider* w : wheels) {
      w->motorTorque = 0;
      w->brakeTorque = torque;
    }
  }

  // Uses the whole velocity vector, so sideways and vertical motion count too; 10 m/s gives 36.
  float Kmh() const { return car->velocity().magnitude() * 3.6f; }
  // Wraps the heading to a signed angle around 0, so a slight left turn reads -1 and not 359 and
  // the tests can take its absolute value.
  float YawDegrees() const { return mathf::DeltaAngle(0, car->rotation().eulerAngles().y); }

  /// Largest total slip (|forward| + |sideways|) of any wheel in the last step.
  float MaxSlip() const {
    float most = 0;
    for (WheelCollider* w : wheels) {
      WheelHit hit;
      // Wheels off the ground are skipped, so the result is 0 when none touches.
      if (w->GetGroundHit(hit)) most = std::max(most, std::fabs(hit.forwardSlip) + std::fabs(hit.sidewaysSlip));
    }
    return most;
  }

  Body* car = nullptr;
  WheelCollider* wheels[4] = {};
};

TEST_F(CarTest, RestsOnItsSpringsAtTheTargetTravelAndHoldsStillOnBrakes) {
  Brake(1000);
  Simulate(1.0f);
  Vector3 parked = car->position();
  // Half of the 0.3 m travel compressed: the wheel centre 0.15 m under its top, the tyre on the floor.
  EXPECT_NEAR(parked.y, -(0.45f - 0.15f - kRadius), 0.01f);
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, floor);
    // A quarter of the car's weight is about 3679 N; the margin allows for a slightly uneven load.
    EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 150.0f);
    Vector3 centre;
    Quaternion rotation;
    w->GetWorldPose(centre, rotation);
    EXPECT_NEAR(centre.y, kRadius, 0.02f);
  }
  Simulate(3.0f);
  // The brakes must hold the car still, not just slow it: 1 cm in 3 s is the most it may creep.
  EXPECT_LT(Vector3::Distance(car->position(), parked), 0.01f);
}

TEST_F(CarTest, AcceleratesStraightUnderMotorTorque) {
  struct Case {
    const char* name;
    std::initializer_list<Corner> driven;
    float minKmh, maxKmh;  // after 5 s at 1000 N·m per driven wheel
  };
  const Case cases[] = {
      {"four-wheel drive", {FrontLeft, FrontRight, RearLeft, RearRight}, 100, 140},
      {"front-wheel drive", {FrontLeft, FrontRight}, 55, 75},
      {"rear-wheel drive", {RearLeft, RearRight}, 55, 75},
  };
  // Taken after settling, so a case that returns to this pose starts with its springs already
  // loaded.
  Pose start = car->pose();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    car->SetPose(start);
    car->SetVelocity(Vector3::zero());
    car->SetAngularVelocity(Vector3::zero());
    // Resetting the body does not stop the wheels, which may still spin from the previous case;
    // half a second of braking does.
    Brake(1000);
    Simulate(0.5f);
    Drive(c.driven, 1000);
    float worstSlip = 0;
    for (int i = 0; i < 250; ++i) {
      StepOnce();
      // Sampled after each of the 250 steps, since a short burst of wheelspin at the start would
      // be gone after 5 s.
      worstSlip = std::max(worstSlip, MaxSlip());
    }
    // All four wheels give 4000 / 0.35 N on about 1700 kg, or 6.7 m/s², which is some 121 km/h
    // after 5 s. Two wheels reach half of that.
    EXPECT_GE(Kmh(), c.minKmh);
    EXPECT_LE(Kmh(), c.maxKmh);
    EXPECT_LT(std::fabs(car->position().x), 0.05f);
    EXPECT_LT(std::fabs(YawDegrees()), 0.5f);
    EXPECT_LT(worstSlip, 0.25f);  // grip: no skid marks on the run-up
    // The driven tyres turn a little faster than the ground passes under them.
    float rim = wheels[*c.driven.begin()]->rpm() * 2 * mathf::PI / 60 * kRadius;
    EXPECT_GT(rim, car->velocity().z);
    // The upper bound rules out wheelspin. At 500 rpm the rim moves at 18.3 m/s, so the car must
    // be doing more than about 14.7.
    EXPECT_LT(rim, 1.25f * car->velocity().z);
  }
}

// Traction control: under torque the tyres can hold it changes nothing; past their grip the driven wheels
// would spin down the falling side of the curve, and the cut keeps them at the peak, so the car is faster.
TEST_F(CarTest, TractionControlHoldsADrivenWheelBelowItsPeakSlipAndAcceleratesFaster) {
  struct Run {
    float kmh = 0;
    float worstForwardSlip = 0;
  };
  const Pose start = car->pose();
  auto drive = [&](float torque, bool traction) {
    car->SetPose(start);
    car->SetVelocity(Vector3::zero());
    car->SetAngularVelocity(Vector3::zero());
    Brake(1000);
    Simulate(0.5f);
    for (WheelCollider* w : wheels) w->tractionControl = traction;
    Drive({FrontLeft, FrontRight, RearLeft, RearRight}, torque);
    Run r;
    for (int i = 0; i < 150; ++i) {  // 3 s
      StepOnce();
      for (WheelCollider* w : wheels) {
        WheelHit hit;
        if (w->GetGroundHit(hit)) r.worstForwardSlip = std::max(r.worstForwardSlip, std::fabs(hit.forwardSlip));
      }
    }
    r.kmh = Kmh();
    return r;
  };
  const float peakSlip = WheelFrictionCurve::Forward().extremumSlip;
  // 1000 N·m per wheel is within the grip: the same run either way.
  EXPECT_NEAR(drive(1000, true).kmh, drive(1000, false).kmh, 0.5f);
  // 6000 N·m per wheel is four times what the tyres hold.
  const Run held = drive(6000, true), spinning = drive(6000, false);
  EXPECT_GT(spinning.worstForwardSlip, peakSlip);
  EXPECT_LE(held.worstForwardSlip, peakSlip);
  EXPECT_GT(held.kmh, spinning.kmh + 10.0f);
  // Four tyres at their peak (grip 1.0) pull about g: near 106 km/h after 3 s.
  EXPECT_GT(held.kmh, 0.85f * 3.0f * 9.81f * 3.6f);
  EXPECT_LT(held.kmh, 1.15f * 3.0f * 9.81f * 3.6f);
}

TEST_F(CarTest, BrakesToAStandstillInAStraightLine) {
  Drive({FrontLeft, FrontRight, RearLeft, RearRight}, 1000);
  Simulate(3.0f);
  float speed = car->velocity().z;
  ASSERT_GT(speed, 15.0f);
  float from = car->position().z;
  Brake(1000);
  // Leaves time to spare: from 20 m/s the car needs about 3 s to stop.
  Simulate(5.0f);
  EXPECT_LT(car->velocity().magnitude(), 0.1f);
  // 4 × 1000 N·m at 0.35 m stops 1500 kg (and the wheels' spin) at about 6.7 m/s².
  float distance = car->position().z - from;
  // Distance is v² / 2a. The 1700 adds 200 kg to the car's mass for the spin of the wheels, so
  // from 20 m/s this gives about 29.8 m.
  float expected = speed * speed / (2 * 4000 / kRadius / 1700);
  EXPECT_NEAR(distance, expected, 0.15f * expected);
  EXPECT_LT(std::fabs(car->position().x), 0.05f);
}

TEST_F(CarTest, SlidesSidewaysFurtherWithReducedFrictionStiffness) {
  struct Result {
    float lateralSpeed;
    float slip;
  };
  Pose start = car->pose();
  // Runs the same slide from the same pose, so the two results differ by stiffness alone. The
  // brakes stay on throughout.
  auto slide = [&](float stiffness) {
    car->SetPose(start);
    for (WheelCollider* w : wheels) {
      w->forwardFriction.stiffness = stiffness;
      w->sidewaysFriction.stiffness = stiffness;
    }
    Brake(1000);
    Simulate(0.5f);
    // A crash throws the car sideways at 8 m/s while it runs on at 20 m/s.
    car->SetVelocity({8, 0, 20});
    // Slip is read after a single step, while the car still moves sideways at nearly full speed;
    // the lateral speed is read half a second later.
    StepOnce();
    Result r{0, MaxSlip()};
    Simulate(0.5f);
    r.lateralSpeed = car->velocity().x;
    return r;
  };
  Result grip = slide(1.0f);
  Result crashed = slide(0.5f);
  EXPECT_GT(grip.slip, 0.25f);
  EXPECT_GT(crashed.slip, 0.25f);
  // Side friction tops out at stiffness × g: 1.0 sheds about 4.9 m/s in 0.5 s, 0.5 about half of that.
  EXPECT_LT(grip.lateralSpeed, 4.5f);
  // Shedding 4.9 of the 8 m/s leaves about 3.1 with full grip, and shedding half as much leaves
  // about 5.5. The bounds lie between the two.
  EXPECT_GT(crashed.lateralSpeed, 5.0f);
  EXPECT_GT(crashed.lateralSpeed, grip.lateralSpeed + 1.5f);
}

TEST_F(CarTest, PositiveSteerAngleTurnsRight) {
  Drive({RearLeft, RearRight}, 300);
  // The car must be rolling before the wheels are turned, as steering a standing car would not
  // change its heading.
  Simulate(2.0f);
  wheels[FrontLeft]->steerAngle = 15;
  wheels[FrontRight]->steerAngle = 15;
  Simulate(1.0f);
  EXPECT_GT(car->position().x, 0.5f);
  EXPECT_GT(YawDegrees(), 5.0f);
  Vector3 centre;
  Quaternion rotation;
  wheels[FrontLeft]->GetWorldPose(centre, rotation);
  Vector3 heading = rotation * Vector3::forward();
  // The arguments are x then z, which measures the angle from +z toward +x, the same sense as the
  // car's yaw.
  float wheelYaw = std::atan2(heading.x, heading.z) * mathf::Rad2Deg;
  EXPECT_NEAR(wheelYaw, YawDegrees() + 15, 1.0f);
}

TEST_F(CarTest, WheelsIgnoreTriggersAndFollowTheLayerMatrix) {
  ColliderDesc volume;
  volume.size = {10, 0.2f, 10};
  volume.isTrigger = true;
  // The volume fills y from 0.1 to 0.3 under all four wheels. A wheel that took it for ground
  // would report it in place of the floor and ride higher.
  world.CreateCollider(volume, nullptr, {{0, 0.2f, 0}, Quaternion::identity()});
  Simulate(0.5f);
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, floor);
  }
  constexpr int kWheelLayer = 9;
  world.SetLayerCollision(kWheelLayer, 0, false);
  // Only the wheels change layer, so they drop through the floor while the shell still lands on
  // it.
  for (WheelCollider* w : wheels) w->SetLayer(kWheelLayer);
  Simulate(1.5f);
  for (WheelCollider* w : wheels) EXPECT_FALSE(w->isGrounded());
  // The shell now sits on the floor: its bottom is 0.4 m under the origin.
  EXPECT_NEAR(car->position().y, -0.4f, 0.03f);
}

TEST_F(CarTest, SpinningWheelInTheAirStopsUnderTheBrake) {
  car->SetPose({{0, 5, 0}, Quaternion::identity()});
  // Without gravity the car hovers at 5 m, and its wheels stay clear of the floor in both phases.
  car->SetUseGravity(false);
  car->SetVelocity(Vector3::zero());
  Drive({FrontLeft}, 200);
  Simulate(0.5f);
  EXPECT_FALSE(wheels[FrontLeft]->isGrounded());
  EXPECT_GT(wheels[FrontLeft]->rpm(), 100.0f);
  Brake(1000);
  Simulate(0.5f);
  // The brake is five times as strong as the motor was, so the spin is gone well within the half
  // second. Exactly zero is required: braking must stop at rest and not push the wheel backwards
  // or leave it jittering.
  EXPECT_EQ(wheels[FrontLeft]->rpm(), 0.0f);
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumThenSettlesOnTheAsymptote) {
  WheelFrictionCurve c = WheelFrictionCurve::Forward();
  EXPECT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(c.extremumSlip), c.extremumValue);
  // The curve ignores the sign of the slip and returns a positive value, so the direction of the
  // force has to come from elsewhere.
  EXPECT_FLOAT_EQ(c.Evaluate(-c.extremumSlip), c.extremumValue);
  EXPECT_FLOAT_EQ(c.Evaluate(c.asymptoteSlip), c.asymptoteValue);
  EXPECT_FLOAT_EQ(c.Evaluate(5.0f), c.asymptoteValue);
  float previous = 0;
  // The rise must be strict: a flat stretch before the extremum would fail here.
  for (float s = 0.01f; s <= c.extremumSlip; s += 0.01f) {
    EXPECT_GT(c.Evaluate(s), previous);
    previous = c.Evaluate(s);
  }
  for (float s = c.extremumSlip + 0.01f; s <= c.asymptoteSlip; s += 0.01f) {
    // `previous` carries over from the top of the rise. The small tolerance lets rounding pass
    // where neighbouring values are almost equal.
    EXPECT_LT(c.Evaluate(s), previous + 1e-6f);
    previous = c.Evaluate(s);
  }
}

}  // namespace
}  // namespace platform::physics::testing

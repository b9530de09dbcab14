// The controller's drive: engine level to torque, throttle clamping, braking, the run-up stabiliser,
// upgrade prices and the boost force.

#include <cmath>

#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

class DriveTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    MakeFloor();
    input = Objects::Create("Input")->AddComponent<C_InputManager>();
    car = SpawnCar({0, 0.3f, 0});
    ASSERT_NE(car, nullptr);
  }
  C_InputManager* input = nullptr;
  C_CarController* car = nullptr;
};

TEST_F(DriveTest, EngineLevelScalesTheDriveTorqueAndFullThrottleReleasesTheBrakes) {
  struct Case {
    int savedLevel;
    float multiplier;
  };
  const Case cases[] = {{0, 1.0f}, {50, 5.5f}, {100, 10.0f}, {150, 10.0f}};
  Input::SetKey("up", true);
  Seconds(0.6f);  // the keyboard axis reaches full throttle in 1/3 s
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("_EngineLevel", c.savedLevel);
    Steps(1);
    ASSERT_FLOAT_EQ(car->motorInput, 1.0f);
    for (const Wheel& w : car->wheels) {
      EXPECT_FLOAT_EQ(w.wheelCollider->motorTorque, 1000.0f * c.multiplier) << "level " << c.savedLevel;
      EXPECT_FLOAT_EQ(w.wheelCollider->brakeTorque, 0.0f);
    }
  }
  Input::SetKey("up", false);
}

TEST_F(DriveTest, ThrottleIsClampedAndOnlyDrivesWhileControllable) {
  Steps(1);
  // A reversing keyboard axis never drives backwards: the brakes take it.
  Input::SetKey("down", true);
  Seconds(0.5f);
  EXPECT_LT(input->motorInput, 0.0f);
  EXPECT_FLOAT_EQ(car->motorInput, 0.0f);
  for (const Wheel& w : car->wheels) EXPECT_FLOAT_EQ(w.wheelCollider->brakeTorque, 1000.0f);
  Input::SetKey("down", false);

  // A throttle above 1 is cut to 1.
  input->motorInput = 2.5f;
  car->Update();
  EXPECT_FLOAT_EQ(car->motorInput, 1.0f);

  // Not controllable (standing, or after the launch): no throttle and full brakes.
  Input::SetKey("up", true);
  car->isControllable = false;
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(car->motorInput, 0.0f);
  for (const Wheel& w : car->wheels) {
    EXPECT_FLOAT_EQ(w.wheelCollider->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(w.wheelCollider->brakeTorque, 1000.0f);
  }
  Input::SetKey("up", false);
}

TEST_F(DriveTest, RunUpStabiliserKeepsPitchAndDropsYawAndRoll) {
  Steps(1);
  car->rigid->SetRotation(Quaternion::Euler(-8.0f, 20.0f, 15.0f));
  car->FixedUpdate();
  Vector3 e = car->transform().eulerAngles();
  EXPECT_NEAR(mathf::DeltaAngle(0, e.x), -8.0f, 1e-3f);
  EXPECT_NEAR(mathf::DeltaAngle(0, e.y), 0.0f, 1e-3f);
  EXPECT_NEAR(mathf::DeltaAngle(0, e.z), 0.0f, 1e-3f);
}

TEST_F(DriveTest, UpgradePricesRiseFromATenthToTheMaximumAndStayThere) {
  struct Case {
    int level, price;
  };
  const Case cases[] = {{0, 1000}, {1, 1090}, {10, 1900}, {33, 3969}, {50, 5500}, {99, 9910}, {100, 10000}, {130, 10000}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("_EngineLevel", c.level);
    PlayerPrefs::SetInt("_BoostLevel", c.level);
    PlayerPrefs::SetInt("_BonusLevel", c.level);
    EXPECT_EQ(car->nextPriceForEngineUpgrade(), c.price) << "level " << c.level;
    EXPECT_EQ(car->nextPriceForBoostUpgrade(), c.price) << "level " << c.level;
    EXPECT_EQ(car->nextPriceForBonusUpgrade(), c.price) << "level " << c.level;
  }
  // Each kind of upgrade has its own maximum; the levels are the same for every vehicle.
  car->maximumPriceForBoostUpgrade = 20000;
  PlayerPrefs::SetInt("_BoostLevel", 50);
  EXPECT_EQ(car->nextPriceForBoostUpgrade(), 11000);
  PlayerPrefs::DeleteKey("_BonusLevel");
  EXPECT_EQ(car->currentBonusLevel(), 0);
}

/// The boost in a world without gravity or ground, so the velocity change shows the force alone.
class BoostTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    car = SpawnCar({0, 50, 0});
    ASSERT_NE(car, nullptr);
    Steps(1);
    Physics::SetGravity(Vector3::zero());
    car->rigid->SetVelocity(Vector3::zero());
    car->isControllable = false;
  }
  /// Velocity gained along +z in one physics step with the boost applied in the step before it.
  float BoostOneStep() {
    car->rigid->SetVelocity(Vector3::zero());
    car->rigid->SetAngularVelocity(Vector3::zero());
    car->rigid->SetRotation(Quaternion::identity());
    car->Applyboostertovehicle();
    PhysicsSystem::Get().FixedStep(kStep);
    return car->rigid->velocity().z;
  }
  C_CarController* car = nullptr;
};

TEST_F(BoostTest, ForceFollowsTheRemainingBoostAndTheBoostLevel) {
  struct Case {
    int boostLevel;
    float boostTime;
    float newtons;
  };
  const Case cases[] = {{0, 3.0f, 6000}, {0, 1.5f, 3000}, {50, 3.0f, 33000}, {100, 1.0f, 20000}};
  car->Islaunched = true;
  const float mass = car->rigid->mass;
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("_BoostLevel", c.boostLevel);
    car->boostTime = c.boostTime;
    EXPECT_NEAR(BoostOneStep(), c.newtons / mass * kStep, 1e-3f) << "level " << c.boostLevel << ", " << c.boostTime << " s";
    EXPECT_TRUE(car->Isboosterapplied);
  }
  car->Disableboostereffect();
  EXPECT_FALSE(car->Isboosterapplied);
}

TEST_F(BoostTest, NoBoostBeforeTheLaunch) {
  car->boostTime = 3;
  EXPECT_NEAR(BoostOneStep(), 0.0f, 1e-6f);
  EXPECT_FALSE(car->Isboosterapplied);
}

TEST_F(BoostTest, BoostingPitchesTheNoseUpAndTheFlightHoldReturnsItToFiveDegrees) {
  car->Islaunched = true;
  car->boostTime = 3;
  for (int i = 0; i < 100; ++i) {
    car->Applyboostertovehicle();
    car->FixedUpdate();  // the hold stays off while boosting
    Steps(1);
  }
  EXPECT_NEAR(mathf::DeltaAngle(0, car->transform().eulerAngles().x), -25.0f, 2.0f);
  car->Disableboostereffect();
  car->rigid->SetAngularVelocity(Vector3::zero());
  Seconds(6.0f);
  Vector3 e = car->transform().eulerAngles();
  EXPECT_NEAR(mathf::DeltaAngle(0, e.x), -5.0f, 1.0f);
  EXPECT_NEAR(mathf::DeltaAngle(0, e.y), 0.0f, 1.0f);
  EXPECT_NEAR(mathf::DeltaAngle(0, e.z), 0.0f, 1.0f);
}

TEST_F(BoostTest, TimedBoostDrainsItsTimeFrameByFrameAndEnds) {
  car->boostTime = 0.5f;
  car->Boost();
  Seconds(0.2f);
  EXPECT_GT(car->rigid->velocity().z, 0.03f);
  EXPECT_LT(car->boostTime, 0.5f);
  Seconds(0.5f);
  EXPECT_LE(car->boostTime, 0.0f);
  EXPECT_EQ(engine->sequenceCount(), 0u);
}

}  // namespace
}  // namespace vehicle_test

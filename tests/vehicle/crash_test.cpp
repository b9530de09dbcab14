// What a collision does to the player vehicle: the sideways speed cap, the crash flag, obstacle
// points, lost grip, loose parts and landing. Collisions are handed to the controller as the physics
// system would hand them over.

#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

class CrashTest : public VehicleWorld {
 protected:
  // The car hangs 30 units up without gravity and the tests run no further steps, so what they
  // read comes from calling OnCollisionEnter directly.
  void SetUp() override {
    VehicleWorld::SetUp();
    car = SpawnCar({0, 30, 0});
    // A fatal failure here makes gtest skip the test body, so the tests use `car` without checking
    // it.
    ASSERT_NE(car, nullptr);
    Steps(1);
    Physics::SetGravity(Vector3::zero());
  }
  /// A collision with `other` at one contact in front of the car.
  Collision Hit(GameObject* other, Vector3 relativeVelocity = {0, 0, -2}) {
    // The default closing speed of 2 stays under the 5 at which DentTest sees the first dent.
    Collision c;
    c.gameObject = other;
    c.contacts.push_back({car->transform().position() + Vector3{0, 0.8f, 2.1f}, {0, 0, -1}});
    c.relativeVelocity = relativeVelocity;
    return c;
  }
  GameObject* Obstacle(const std::string& name, int points, Transform* parent = nullptr) {
    GameObject* o = Objects::Create(name);
    if (parent) o->transform().SetParent(parent);
    o->AddComponent<C_Obstable>()->points = points;
    return o;
  }
  C_CarController* car = nullptr;
};

TEST_F(CrashTest, SidewaysSpeedIsCutToOneMetrePerSecondAtEveryContact) {
  struct Case {
    Vector3 before, after;
  };
  // Only the size of x is limited and its sign is kept: -7 becomes -1, -0.5 is already under the
  // limit, and 1 sits exactly on it.
  const Case cases[] = {{{3, 0, 20}, {1, 0, 20}},
                        {{-0.5f, 0, 20}, {-0.5f, 0, 20}},
                        {{-7, 2, 5}, {-1, 2, 5}},
                        {{1, 0, 0}, {1, 0, 0}}};
  GameObject* wall = Objects::Create("Wall");
  for (const Case& c : cases) {
    car->rigid->SetVelocity(c.before);
    car->OnCollisionEnter(Hit(wall));
    Vector3 v = car->rigid->velocity();
    EXPECT_NEAR(v.x, c.after.x, 1e-5f);
    EXPECT_NEAR(v.y, c.after.y, 1e-5f);
    EXPECT_NEAR(v.z, c.after.z, 1e-5f);
  }
}

TEST_F(CrashTest, RunUpCollisionPaysPointsButNeitherCrashesNorLands) {
  // This flag marks the run-up. The ramp test below clears it, does not touch Islaunched, and the
  // car does crash.
  car->isControllable = true;
  GameObject* cone = Obstacle("Cone", 25);
  car->OnCollisionEnter(Hit(cone));
  EXPECT_EQ(car->crashScore, 25);
  EXPECT_TRUE(cone->GetComponent<C_Obstable>()->isCrashed);
  EXPECT_FALSE(car->isCrashed);
  EXPECT_FALSE(car->Isonground);
}

TEST_F(CrashTest, AnObstaclePaysOnceAndOnlyTheNearestInItsChainPays) {
  car->isControllable = false;
  GameObject* stack = Obstacle("Stack", 100);
  GameObject* crate = Obstacle("Crate", 10, &stack->transform());
  GameObject* plank = Objects::Create("Plank");
  plank->transform().SetParent(&crate->transform());

  // The first call pays the crate's 10. The next two find the crate already flagged and do not
  // climb on to the stack, so the score stays 10.
  car->OnCollisionEnter(Hit(plank));  // the plank has none: its parent, the crate, pays
  car->OnCollisionEnter(Hit(plank));
  car->OnCollisionEnter(Hit(crate));
  EXPECT_EQ(car->crashScore, 10);
  EXPECT_FALSE(stack->GetComponent<C_Obstable>()->isCrashed);
  // Hit directly, the stack still has its own points to give: 10 + 100 = 110.
  car->OnCollisionEnter(Hit(stack));
  EXPECT_EQ(car->crashScore, 110);
}

TEST_F(CrashTest, FirstCollisionAfterTheRunUpCrashesTheCarAndCutsItsGrip) {
  car->isControllable = false;
  car->Islaunched = true;
  // Set by hand so that None after the hit proves the landing released the hold. The stiffness of
  // 1 is asserted for the same reason, to show the cut to 0.5.
  car->rigid->SetConstraints(kCourseHold);
  for (const Wheel& w : car->wheels) ASSERT_FLOAT_EQ(w.wheelCollider->forwardFriction.stiffness, 1.0f);
  car->OnCollisionEnter(Hit(Objects::Create("Ground")));
  EXPECT_TRUE(car->isCrashed);
  EXPECT_TRUE(car->Isonground);
  EXPECT_EQ(car->rigid->constraints, RigidbodyConstraints::None);
  for (const Wheel& w : car->wheels) {
    EXPECT_FLOAT_EQ(w.wheelCollider->forwardFriction.stiffness, 0.5f);
    EXPECT_FLOAT_EQ(w.wheelCollider->sidewaysFriction.stiffness, 0.5f);
    EXPECT_FLOAT_EQ(w.wheelCollider->steerAngle, 0.0f) << "no wheel had a steer angle to change";
  }
}

TEST_F(CrashTest, TouchingTheLaunchRampCrashesButIsNoLanding) {
  car->isControllable = false;
  car->rigid->SetConstraints(kCourseHold);
  GameObject* ramp = Objects::Create("Ramp");
  ramp->setTag("Launcher");
  car->OnCollisionEnter(Hit(ramp));
  EXPECT_TRUE(car->isCrashed);
  EXPECT_FALSE(car->Isonground);
  // The hold is released by landing, not by crashing: isCrashed is up here, yet the constraints
  // are as they were set.
  EXPECT_EQ(car->rigid->constraints, kCourseHold);
}

}  // namespace
}  // namespace vehicle_test

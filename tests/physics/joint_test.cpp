/*
 * Checks how joints hold, limit and break, in the fixture's world with its floor at y = 0. The
 * tests start from a fully locked joint and then loosen an axis or set a break limit. Simulate and
 * StepOnce gather break events in the shared `breaks` list, so a test can compare the joint's own
 * state with what was reported. Expected loads come from simple statics, such as weight or weight
 * times lever arm.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_context.hpp"

namespace platform::physics::testing {
namespace {

using JointTest = PhysicsTestContext;

// A null `connected` ties the body to the world. The anchor is in the body's own frame, and the
// break limits keep their defaults unless the caller sets them.
JointDesc LockedTo(Body* body, Body* connected, Vector3 anchor) {
  JointDesc d;
  d.body = body;
  d.connectedBody = connected;
  d.anchor = anchor;
  d.xMotion = d.yMotion = d.zMotion = JointMotion::Locked;
  d.angularXMotion = d.angularYMotion = d.angularZMotion = JointMotion::Locked;
  return d;
}

TEST_F(JointTest, JointBreaksOnlyAboveItsBreakForce) {
  struct Case {
    float breakForce;
    bool breaks;  // a 20 kg body (196 N) hangs from the world
  };
  for (Case c : {Case{100, true}, Case{180, true}, Case{250, false}, Case{kInfinity, false}}) {
    SCOPED_TRACE(c.breakForce);
    // The cases share one world and one event list. Clearing it here, and destroying the joint and
    // body at the end, keeps a case from seeing the last one's break or box.
    breaks.clear();
    Body* weight = CreateBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 20);
    JointDesc d = LockedTo(weight, nullptr, {0, 0.25f, 0});
    d.breakForce = c.breakForce;
    ConfigurableJoint* joint = world.CreateJoint(d);
    ASSERT_NE(joint, nullptr);
    // Long enough for a released box to fall 4.75 m, which takes about 1 s, and come to rest.
    Simulate(2.0f);
    EXPECT_EQ(joint->broken(), c.breaks);
    if (c.breaks) {
      ASSERT_EQ(breaks.size(), 1u);
      EXPECT_EQ(breaks[0].joint, joint);
      EXPECT_GT(breaks[0].force, c.breakForce);
      EXPECT_NEAR(weight->position().y, 0.25f, 0.02f);  // fell to the floor
    } else {
      EXPECT_TRUE(breaks.empty());
      EXPECT_NEAR(weight->position().y, 5.0f, 0.01f);
      EXPECT_NEAR(joint->currentForce(), 20 * 9.81f, 5.0f);
    }
    world.DestroyJoint(joint);
    world.DestroyBody(weight);
  }
}

TEST_F(JointTest, JointBreaksAboveItsBreakTorque) {
  // A 10 kg box held 1 m off to the side of its anchor loads the joint with about 98 N·m.
  Body* arm = CreateBox({1, 5, 0}, {0.4f, 0.4f, 0.4f}, 10);
  // The anchor is at world (0, 5, 0), so the weight acts on a 1 m arm.
  JointDesc d = LockedTo(arm, nullptr, {-1, 0, 0});
  d.breakTorque = 60;
  ConfigurableJoint* joint = world.CreateJoint(d);
  Simulate(0.5f);
  EXPECT_TRUE(joint->broken());
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_GT(breaks[0].torque, 60.0f);
}

TEST_F(JointTest, LockedPartRidesWithItsBodyUntilReleased) {
  // Without gravity, the car's motion is the only load on the joint.
  world.SetGravity({0, 0, 0});
  Body* car = CreateBox({0, 5, 0}, {2, 1, 4}, 1500);
  Body* bumper = CreateBox({0, 5, 2.3f}, {1.8f, 0.4f, 0.4f}, 20);
  ConfigurableJoint* joint = world.CreateJoint(LockedTo(bumper, car, {0, 0, -0.2f}));
  car->SetVelocity({0, 0, 10});
  car->SetAngularVelocity({0, 1, 0});
  Simulate(1.0f);
  // Undoing the car's rotation gives the offset in the car's frame; by now the car has turned by
  // about a radian.
  Pose relative = {Quaternion::Inverse(car->rotation()) * (bumper->position() - car->position()),
                   Quaternion::Inverse(car->rotation()) * bumper->rotation()};
  EXPECT_NEAR(Vector3::Distance(relative.position, {0, 0, 2.3f}), 0.0f, 0.02f);
  EXPECT_LT(Quaternion::Angle(relative.rotation, Quaternion::identity()), 1.0f);

  // Freed linear axes let the part drift off along them; the locked ones still hold.
  joint->SetZMotion(JointMotion::Free);
  // Stopping the spin keeps the car's axes steady while the part slides along one of them.
  car->SetAngularVelocity(Vector3::zero());
  bumper->SetAngularVelocity(Vector3::zero());
  bumper->AddForce({0, 0, 200}, ForceMode::Impulse);
  Simulate(0.5f);
  Vector3 offset = Quaternion::Inverse(car->rotation()) * (bumper->position() - car->position());
  EXPECT_GT(offset.z, 2.6f);
  EXPECT_NEAR(offset.x, 0.0f, 0.02f);
  EXPECT_NEAR(offset.y, 0.0f, 0.02f);
}

TEST_F(JointTest, LimitedAxisStopsAtItsLimit) {
  Body* slider = CreateBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 5);
  JointDesc d = LockedTo(slider, nullptr, Vector3::zero());
  d.yMotion = JointMotion::Limited;
  d.linearLimit = 0.5f;
  world.CreateJoint(d);
  Simulate(1.0f);
  // Gravity pulls the slider down to the end of its travel: 5 - 0.5 = 4.5.
  EXPECT_NEAR(slider->position().y, 4.5f, 0.02f);
}

TEST_F(JointTest, BreakIsReportedOnceAndTheBodiesAreFree) {
  Body* car = CreateBox({0, 0.5f, 0}, {2, 1, 4}, 1500);
  Body* part = CreateBox({0, 1.25f, 0}, {0.5f, 0.5f, 0.5f}, 20);
  JointDesc d = LockedTo(part, car, Vector3::zero());
  // Well above the part's 196 N weight, so it survives the settling, but below the 3000 N pull
  // that follows.
  d.breakForce = 2000;
  ConfigurableJoint* joint = world.CreateJoint(d);
  Simulate(0.5f);
  ASSERT_FALSE(joint->broken());
  for (int i = 0; i < 15; ++i) {  // a crash tears at it
    part->AddForce({0, 0, 3000});
    StepOnce();
  }
  EXPECT_TRUE(joint->broken());
  // The pull goes on after the break, yet no second event may appear.
  EXPECT_EQ(breaks.size(), 1u);
  EXPECT_GT(part->position().z, 1.0f);
  EXPECT_LT(car->position().z, 0.1f);  // the car stayed behind
  // A broken joint can still be destroyed by its owner, and the world must step on afterwards.
  world.DestroyJoint(joint);
  Simulate(0.5f);
}

}  // namespace
}  // namespace platform::physics::testing

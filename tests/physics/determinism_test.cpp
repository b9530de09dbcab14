/*
 * Runs one scripted crash twice, each time in a world of its own, and requires the two results to
 * match bit for bit. The script steps the world a fixed number of times, changes wheel settings at
 * fixed steps and flattens the final poses and the event count into one list of floats. Anything
 * that varies between runs, such as an order that depends on addresses, would show up as a
 * difference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace platform::physics {
namespace {

/// A scripted crash: a car on wheels drives into a stack of boxes held by a joint, with a trigger on
/// the way. Returns every body pose of the last step and the number of events, as raw floats.
std::vector<float> RunScript() {
  PhysicsWorld world;
  ColliderDesc floorDesc;
  floorDesc.size = {50, 1, 200};
  floorDesc.center = {0, -0.5f, 0};
  world.CreateCollider(floorDesc);
  ColliderDesc gate;
  gate.isTrigger = true;
  gate.size = {6, 3, 1};
  // With no body the gate stays put, filling z from 7.5 to 8.5 between the car at 0 and the boxes
  // at 20.
  world.CreateCollider(gate, nullptr, {{0, 1.5f, 8}, Quaternion::identity()});

  BodyDesc carDesc;
  carDesc.pose = {{0, 0.3f, 0}, Quaternion::identity()};
  carDesc.mass = 1500;
  Body* car = world.CreateBody(carDesc);
  ColliderDesc shell;
  shell.size = {1.8f, 0.7f, 4.2f};
  shell.center = {0, 0.75f, 0};
  world.CreateCollider(shell, car);
  std::vector<WheelCollider*> wheels;
  for (float x : {-0.8f, 0.8f}) {
    for (float z : {1.35f, -1.35f}) {
      WheelDesc w;
      w.center = {x, 0.45f, z};
      w.radius = 0.35f;
      w.mass = 100;
      wheels.push_back(world.CreateWheel(car, w));
    }
  }
  std::vector<Body*> boxes;
  for (int i = 0; i < 12; ++i) {
    BodyDesc d;
    // Three columns and four rows, with integer division giving the row: box 7 stands at x = 0, y
    // = 2.5, turned by 49 degrees.
    d.pose = {{float(i % 3) - 1.0f, 0.5f + float(i / 3), 20}, Quaternion::Euler(0, float(i) * 7, 0)};
    d.mass = 30;
    Body* box = world.CreateBody(d);
    ColliderDesc c;
    world.CreateCollider(c, box);
    boxes.push_back(box);
  }
  JointDesc j;
  j.body = boxes[0];
  // Box 3 stands directly on box 0, and the anchor lies on the face between them.
  j.connectedBody = boxes[3];
  j.anchor = {0, 0.5f, 0};
  j.breakForce = 3000;
  world.CreateJoint(j);

  size_t events = 0;
  for (int step = 0; step < 300; ++step) {
    // The car is driven for 3 s, then coasts.
    for (WheelCollider* w : wheels) w->motorTorque = step < 150 ? 800.0f : 0.0f;
    if (step == 200) {
      for (WheelCollider* w : wheels) w->sidewaysFriction.stiffness = 0.5f;
    }
    world.Step(0.02f);
    events += world.collisionEnters().size() + world.triggerEnters().size() + world.jointBreaks().size();
  }
  std::vector<float> state;
  for (Body* body : world.bodies()) {
    Pose p = body->pose();
    for (float v : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w}) {
      state.push_back(v);
    }
  }
  state.push_back(float(events));
  return state;
}

TEST(DeterminismTest, SameScriptGivesBitIdenticalPoses) {
  std::vector<float> first = RunScript();
  std::vector<float> second = RunScript();
  // Checked first, since memcmp reads the first list's length from both.
  ASSERT_EQ(first.size(), second.size());
  // Stricter than comparing floats, as it tells 0.0 from -0.0.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The last element is the event count. Without this check, two runs in which nothing happened
  // would also pass.
  EXPECT_GT(first.back(), 3.0f);  // the script did crash into things
}

}  // namespace
}  // namespace platform::physics

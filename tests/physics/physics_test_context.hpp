#pragma once
// A world with a floor that tests fill with bodies and simulate for a number of seconds, recording every
// event the steps produce.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace platform::physics::testing {

inline constexpr float kStep = 0.02f;

/// A collision event as one of its two colliders sees it: `other`, the normal pointing toward `self`,
/// and the other's velocity relative to it.
struct SeenCollision {
  Collider* other = nullptr;
  std::vector<ContactPoint> contacts;
  Vector3 relativeVelocity;
};

inline SeenCollision SeenFrom(const CollisionEvent& e, const Collider* self) {
  SeenCollision seen;
  bool isA = e.a == self;
  seen.other = isA ? e.b : e.a;
  seen.contacts = e.contacts;
  seen.relativeVelocity = isA ? e.relativeVelocity : -e.relativeVelocity;
  if (!isA) {
    for (ContactPoint& p : seen.contacts) p.normal = -p.normal;
  }
  return seen;
}

class PhysicsTestContext : public ::testing::Test {
 protected:
  /// The floor is a static box whose top face is the plane y = 0.
  void SetUp() override {
    ColliderDesc floorDesc;
    floorDesc.size = {200, 1, 2000};
    floorDesc.center = {0, -0.5f, 0};
    floor = world.CreateCollider(floorDesc);
    ASSERT_NE(floor, nullptr);
  }

  Body* CreateBox(Vector3 position, Vector3 size = {1, 1, 1}, float mass = 10, int layer = 0,
                  Quaternion rotation = Quaternion::identity()) {
    BodyDesc desc;
    desc.pose = {position, rotation};
    desc.mass = mass;
    Body* body = world.CreateBody(desc);
    ColliderDesc box;
    box.size = size;
    box.layer = layer;
    world.CreateCollider(box, body);
    return body;
  }

  /// Steps `seconds` / 0.02 times, keeping every event.
  void Simulate(float seconds) {
    int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) StepOnce();
  }

  void StepOnce() {
    world.Step(kStep);
    collisions.insert(collisions.end(), world.collisionEnters().begin(), world.collisionEnters().end());
    triggers.insert(triggers.end(), world.triggerEnters().begin(), world.triggerEnters().end());
    breaks.insert(breaks.end(), world.jointBreaks().begin(), world.jointBreaks().end());
  }

  /// Collision events that involve `collider`, as it sees them.
  std::vector<SeenCollision> CollisionsOf(const Collider* collider) const {
    std::vector<SeenCollision> seen;
    for (const CollisionEvent& e : collisions) {
      if (e.a == collider || e.b == collider) seen.push_back(SeenFrom(e, collider));
    }
    return seen;
  }

  PhysicsWorld world;
  Collider* floor = nullptr;
  std::vector<CollisionEvent> collisions;
  std::vector<TriggerEvent> triggers;
  std::vector<JointBreakEvent> breaks;
};

}  // namespace platform::physics::testing

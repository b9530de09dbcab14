/*
 * Runs whole physics scenarios and compares positions, speeds, contact events and ray hits with
 * values worked out by hand. The fixture supplies the world, a floor collider and helpers that
 * create boxes and advance time; the tests of collisions and triggers then read the events
 * gathered since the test began, so their counts cover the entire run. Tests that look only at
 * motion may call world.Step directly, often with gravity off and the body high up so that the
 * floor plays no part. Bodies made inside a loop of cases are destroyed before the next case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "physics_test_context.hpp"

namespace platform::physics::testing {
namespace {

using WorldTest = PhysicsTestContext;

TEST_F(WorldTest, BoxFallsAndComesToRestOnTheFloor) {
  Body* box = CreateBox({0, 5, 0});
  Simulate(3.0f);
  // The floor's top is at y = 0 and the box is 1 m high, so its centre rests at 0.5.
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  EXPECT_LT(box->velocity().magnitude(), 0.05f);
  EXPECT_LT(Quaternion::Angle(box->rotation(), Quaternion::identity()), 1.0f);
  // Lying still and being asleep are checked apart: the box has to be at rest after 3 s, and gets
  // 3 s more before it must have gone to sleep.
  Simulate(3.0f);
  EXPECT_TRUE(box->IsSleeping());
}

TEST_F(WorldTest, CollisionEnterComesOnceForANewPairWithContactAndImpactVelocity) {
  Body* box = CreateBox({0, 2.5f, 0});  // bottom 2 m above the floor
  Collider* boxCollider = box->colliders()[0];
  Simulate(3.0f);

  std::vector<SeenCollision> seen = CollisionsOf(boxCollider);
  // The box lands and then stays in contact for the rest of the run, so a contact that merely
  // persists must not be reported as a new enter.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].other, floor);
  ASSERT_FALSE(seen[0].contacts.empty());
  for (const ContactPoint& p : seen[0].contacts) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_GT(p.normal.y, 0.99f);  // from the floor toward the box
  }
  // The floor seen from the falling box rises at the impact speed, about sqrt(2 g h).
  float impact = std::sqrt(2.0f * 9.81f * 2.0f);
  // A drop of 2 m gives sqrt(39.24), about 6.26 m/s. The sign is positive because the value is the
  // other collider's velocity minus the box's own: 0 - (-6.26). The tolerance of 0.4 leaves room
  // for an impact that falls between two steps.
  EXPECT_NEAR(seen[0].relativeVelocity.y, impact, 0.4f);
  EXPECT_NEAR(seen[0].relativeVelocity.x, 0.0f, 1e-3f);
}

TEST_F(WorldTest, EachColliderPairOfACompoundBodyGetsItsOwnEnter) {
  BodyDesc desc;
  desc.pose = {{0, 1.5f, 0}, Quaternion::identity()};
  desc.mass = 20;
  Body* body = world.CreateBody(desc);
  ColliderDesc left, right;
  left.center = {-1, 0, 0};
  right.center = {1, 0, 0};
  Collider* a = world.CreateCollider(left, body);
  Collider* b = world.CreateCollider(right, body);
  Simulate(2.0f);

  // The whole list is counted too, so an extra event, such as one between the two colliders of the
  // body itself, would fail here even if the counts below were right.
  ASSERT_EQ(collisions.size(), 2u);
  EXPECT_EQ(CollisionsOf(a).size(), 1u);
  EXPECT_EQ(CollisionsOf(b).size(), 1u);
  EXPECT_NEAR(body->position().y, 0.5f, 0.02f);
}

TEST_F(WorldTest, BouncingBallEntersAgainAfterEveryBounce) {
  BodyDesc desc;
  desc.pose = {{0, 3, 0}, Quaternion::identity()};
  Body* ball = world.CreateBody(desc);
  ColliderDesc sphere;
  sphere.type = ShapeType::Sphere;
  sphere.bounciness = 1.0f;
  world.CreateCollider(sphere, ball);
  floor->SetBounciness(1.0f);
  // Even a full 3 m drop takes only about 0.78 s, and a lossless bounce needs twice that to come
  // back, so the second landing happens by about 2.35 s, within the 2.5 s simulated. Both surfaces
  // have bounciness 1 to keep the ball from dying down first.
  Simulate(2.5f);
  EXPECT_GE(CollisionsOf(ball->colliders()[0]).size(), 2u);
}

TEST_F(WorldTest, TriggerReportsEnterOnceAndNeverPushes) {
  ColliderDesc volume;
  volume.size = {4, 1, 4};
  volume.isTrigger = true;
  Collider* trigger = world.CreateCollider(volume, nullptr, {{0, 3, 0}, Quaternion::identity()});
  Body* box = CreateBox({0, 6, 0});
  world.SetGravity({0, -9.81f, 0});

  // Free fall through the volume: the speed after t seconds stays g t.
  Simulate(0.8f);
  // The volume spans y = 2.5 to 3.5 and the underside of the box starts at 5.5, so it enters after
  // about 0.64 s. At 0.8 s the box has fallen some 3.1 m and its centre is inside the volume; any
  // push from the trigger would show as a speed below 7.85 m/s.
  EXPECT_NEAR(box->velocity().y, -9.81f * 0.8f, 0.05f);
  Simulate(1.0f);

  // By now the box has spent many steps inside the volume, left it and reached the floor, yet only
  // the entry is listed.
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0].trigger, trigger);
  EXPECT_EQ(triggers[0].other, box->colliders()[0]);
  EXPECT_TRUE(CollisionsOf(trigger).empty());
}

TEST_F(WorldTest, TriggerOnABodyMeetsStaticCollidersButNotItsOwnBody) {
  Body* box = CreateBox({0, 3, 0});
  ColliderDesc sensor;
  // The sensor reaches 0.1 m beyond each face of the unit box. It therefore overlaps its own box
  // from the start, which must give no event, and dips 0.1 m into the floor once the box has
  // landed, which must give one.
  sensor.size = {1.2f, 1.2f, 1.2f};
  sensor.isTrigger = true;
  Collider* attached = world.CreateCollider(sensor, box);
  Simulate(2.0f);
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0].trigger, attached);
  EXPECT_EQ(triggers[0].other, floor);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);  // the trigger did not hold the box up
}

TEST_F(WorldTest, LayerMatrixSuppressesContactsAndRayHits) {
  constexpr int kGhostLayer = 8;
  world.SetLayerCollision(kGhostLayer, 0, false);
  Body* ghost = CreateBox({0, 2, 0}, {1, 1, 1}, 10, kGhostLayer);
  Body* solid = CreateBox({3, 2, 0});
  Simulate(1.5f);
  // Free fall for 1.5 s covers about 11 m, which takes the ghost from y = 2 to about -9, far below
  // the limit. The solid box shows that the floor still holds bodies of other layers.
  EXPECT_LT(ghost->position().y, -3.0f);
  EXPECT_NEAR(solid->position().y, 0.5f, 0.02f);
  EXPECT_TRUE(CollisionsOf(ghost->colliders()[0]).empty());
  EXPECT_EQ(CollisionsOf(solid->colliders()[0]).size(), 1u);
  // Allowing the pair again lets a new ghost land.
  world.SetLayerCollision(kGhostLayer, 0, true);
  // A new body is used because the first ghost is already under the floor, and x = 6 keeps it
  // clear of the solid box at x = 3.
  Body* lander = CreateBox({6, 2, 0}, {1, 1, 1}, 10, kGhostLayer);
  Simulate(1.5f);
  EXPECT_NEAR(lander->position().y, 0.5f, 0.02f);
}

TEST_F(WorldTest, RaycastRespectsMasksTriggersAndIgnoredBodies) {
  constexpr int kPropLayer = 5;
  Body* prop = CreateBox({0, 0.5f, 10}, {1, 1, 1}, 10, kPropLayer);
  // No step is run in this test, so rays must find colliders as soon as they are created, and a
  // sleeping body must still be hit.
  prop->Sleep();
  ColliderDesc volume;
  volume.isTrigger = true;
  volume.size = {2, 2, 2};
  Collider* trigger = world.CreateCollider(volume, nullptr, {{0, 0.5f, 5}, Quaternion::identity()});

  struct Case {
    const char* name;
    LayerMask mask;
    bool triggers;
    const Body* ignore;
    Collider* expected;  // nullptr: no hit
    float distance;
  };
  // Distances are to the front faces seen from z = 0: the unit prop at z = 10 begins at 9.5, and
  // the trigger, 2 m deep at z = 5, begins at 4. The trigger stands in front of the prop, so the
  // first two cases differ only in which of them stops the ray.
  const Case cases[] = {
      {"everything, triggers skipped", kAllLayers, false, nullptr, prop->colliders()[0], 9.5f},
      {"triggers included", kAllLayers, true, nullptr, trigger, 4.0f},
      {"prop layer masked out", kAllLayers & ~(1u << kPropLayer), false, nullptr, nullptr, 0},
      {"only the prop layer", 1u << kPropLayer, false, nullptr, prop->colliders()[0], 9.5f},
      {"prop body ignored", kAllLayers, false, prop, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool found = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 20.0f, hit, c.mask, c.triggers, c.ignore);
    EXPECT_EQ(found, c.expected != nullptr);
    // This is compared on a miss as well, so hit.collider has to be null when the ray finds
    // nothing.
    EXPECT_EQ(hit.collider, c.expected);
    if (found) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
      EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
  }
  RaycastHit down;
  ASSERT_TRUE(world.Raycast({3, 4, 0}, {0, -1, 0}, 10, down));
  EXPECT_EQ(down.collider, floor);
  // The floor is a collider without a body, so callers must expect a hit whose body is null.
  EXPECT_EQ(down.body, nullptr);
  EXPECT_NEAR(down.point.y, 0.0f, 1e-4f);
  // A layer pair switched off in the matrix does not hide colliders from an explicit mask.
  world.SetLayerCollision(kPropLayer, 0, false);
  RaycastHit again;
  EXPECT_TRUE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 20.0f, again, 1u << kPropLayer));
}

TEST_F(WorldTest, RaycastSeesEachColliderOfABodyByItsOwnLayer) {
  BodyDesc desc;
  desc.pose = {{0, 0.5f, 0}, Quaternion::identity()};
  desc.kinematic = true;
  Body* body = world.CreateBody(desc);
  ColliderDesc nearBox, farBox;
  nearBox.center = {0, 0, 5};
  nearBox.layer = 3;
  farBox.center = {0, 0, 10};
  farBox.layer = 4;
  world.CreateCollider(nearBox, body);
  Collider* far = world.CreateCollider(farBox, body);
  RaycastHit hit;
  // The mask selects layer 4 alone. The ray meets the box on layer 3 first and has to pass through
  // it, although both belong to the same body, so filtering cannot be done once per body.
  ASSERT_TRUE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 20.0f, hit, 1u << 4));
  EXPECT_EQ(hit.collider, far);
  EXPECT_EQ(hit.body, body);
}

TEST_F(WorldTest, FreezeFlagsHoldTheirAxesInWorldSpace) {
  struct Case {
    uint32_t flags;
    int linearAxis;   // -1: none
    int angularAxis;  // -1: none
  };
  const Case cases[] = {
      {Freeze::PositionX, 0, -1}, {Freeze::PositionY, 1, -1}, {Freeze::PositionZ, 2, -1},
      {Freeze::RotationX, -1, 0}, {Freeze::RotationY, -1, 1}, {Freeze::RotationZ, -1, 2},
  };
  world.SetGravity({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Body* body = CreateBox({0, 20, 0});
    body->SetConstraints(c.flags);
    Vector3 start = body->position();
    // An off-centre push both moves and spins it on every axis.
    body->AddForceAtPosition({300, 400, 500}, start + Vector3(0.3f, -0.4f, 0.5f), ForceMode::Impulse);
    // The push at offset (0.3, -0.4, 0.5) gives an angular impulse of (-400, 0, 240), with nothing
    // about y. This torque supplies the missing part and makes the sum (-380, -30, 280), so each
    // axis has something to hold back when it is frozen.
    body->AddTorque({20, -30, 40}, ForceMode::Impulse);
    for (int i = 0; i < 10; ++i) world.Step(kStep);
    Vector3 moved = body->position() - start;
    Vector3 spin = body->angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
      if (axis == c.linearAxis) {
        // Frozen axes are compared with exact zero, so even a tiny drift that is corrected later
        // would fail; the free axes must move clearly, which shows that a flag does not hold more
        // than its own axis.
        EXPECT_EQ(moved[axis], 0.0f) << "axis " << axis;
      } else {
        EXPECT_GT(std::fabs(moved[axis]), 0.1f) << "axis " << axis;
      }
      if (axis == c.angularAxis) {
        EXPECT_EQ(spin[axis], 0.0f) << "axis " << axis;
      } else {
        EXPECT_GT(std::fabs(spin[axis]), 0.1f) << "axis " << axis;
      }
    }
    // The next case starts at the same spot and would otherwise be created overlapping this body.
    world.DestroyBody(body);
  }
}

TEST_F(WorldTest, GarageFreezeKeepsTheBodyInTheCoursePlane) {
  Body* car = CreateBox({0, 3, 0}, {2, 1, 4}, 1500);
  car->SetConstraints(Freeze::PositionX | Freeze::RotationY | Freeze::RotationZ);
  car->SetMaxAngularVelocity(10);
  // The push works against each of the three flags: it has an x part, and its angular impulse of
  // (10000, -10000, -2500) would also turn the car about y and z. Only the x part of the spin may
  // survive.
  car->AddForceAtPosition({5000, 0, 20000}, car->position() + Vector3(1, 0.5f, 2), ForceMode::Impulse);
  Simulate(2.0f);
  EXPECT_EQ(car->position().x, 0.0f);
  // It may pitch, about x only.
  Quaternion q = car->rotation();
  EXPECT_NEAR(q.y, 0.0f, 1e-5f);
  EXPECT_NEAR(q.z, 0.0f, 1e-5f);
  // Lower bounds on pitch and travel keep the test from passing with a body that is locked
  // altogether.
  EXPECT_GT(std::fabs(q.x), 0.01f);
  EXPECT_GT(car->position().z, 1.0f);
}

TEST_F(WorldTest, AngularSpeedNeverExceedsTheBodysMaximum) {
  world.SetGravity({0, 0, 0});
  struct Case {
    float max;
  };
  for (Case c : {Case{7.0f}, Case{10.0f}, Case{50.0f}}) {
    SCOPED_TRACE(c.max);
    Body* body = CreateBox({0, 20, 0});
    // Without angular drag, nothing but the maximum itself can hold the speed down.
    body->SetAngularDrag(0);
    body->SetMaxAngularVelocity(c.max);
    float fastest = 0.0f;
    for (int i = 0; i < 50; ++i) {
      body->AddTorque({0, 2000, 0});
      world.Step(kStep);
      // The peak over all steps is kept, since a brief overshoot would not show in the final
      // speed. The lower bound below proves that the torque really drove the body up to its limit.
      fastest = std::max(fastest, body->angularVelocity().magnitude());
    }
    EXPECT_LE(fastest, c.max * 1.0001f);
    EXPECT_GE(fastest, c.max * 0.99f);
    world.DestroyBody(body);
  }
}

TEST_F(WorldTest, ForceModesScaleByMassAndTime) {
  world.SetGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step of a 4 kg body pushed with 8
  };
  // Mass divides in Force and Impulse, and the step time multiplies in Force and Acceleration.
  // With a step of 0.02 s, for example, the four speeds would be 0.04, 0.16, 2 and 8.
  const Case cases[] = {
      {ForceMode::Force, 8.0f / 4.0f * kStep},
      {ForceMode::Acceleration, 8.0f * kStep},
      {ForceMode::Impulse, 8.0f / 4.0f},
      {ForceMode::VelocityChange, 8.0f},
  };
  for (const Case& c : cases) {
    Body* body = CreateBox({0, 20, 0}, {1, 1, 1}, 4);
    body->AddForce({0, 0, 8}, c.mode);
    world.Step(kStep);
    EXPECT_NEAR(body->velocity().z, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    world.DestroyBody(body);
  }
}

TEST_F(WorldTest, LinearDragFollowsTheEngineRule) {
  world.SetGravity({0, 0, 0});
  Body* body = CreateBox({0, 20, 0});
  body->SetDrag(2.0f);
  body->SetVelocity({0, 0, 10});
  for (int i = 0; i < 50; ++i) world.Step(kStep);
  // Each step divides the speed by 1 + drag * step. The tolerance is tight enough to tell this
  // from similar rules: with a step of 0.02 s it gives about 1.407, while true exponential decay
  // would give 1.353.
  EXPECT_NEAR(body->velocity().z, 10.0f * std::pow(1.0f / (1.0f + 2.0f * kStep), 50.0f), 1e-3f);
}

TEST_F(WorldTest, CentreOfMassMovesUnderAFixedOrigin) {
  world.SetGravity({0, 0, 0});
  Body* body = CreateBox({0, 10, 0}, {2, 1, 4}, 100);
  EXPECT_EQ(body->centerOfMass(), Vector3::zero());
  Pose before = body->pose();
  body->SetCenterOfMass({0, -0.4f, 0.5f});
  EXPECT_NEAR(Vector3::Distance(body->position(), before.position), 0.0f, 1e-5f);
  // The origin stays at (0, 10, 0), and adding the local offset (0, -0.4, 0.5) gives the point
  // expected here. position() therefore reports the origin, not the centre of mass.
  EXPECT_NEAR(Vector3::Distance(body->worldCenterOfMass(), {0, 9.6f, 0.5f}), 0.0f, 1e-5f);
  // A push through the new centre of mass does not turn the body.
  body->AddForceAtPosition({0, 0, 100}, body->worldCenterOfMass(), ForceMode::Impulse);
  world.Step(kStep);
  EXPECT_LT(body->angularVelocity().magnitude(), 1e-5f);
}

TEST_F(WorldTest, KinematicBodyFollowsItsPoseAndPushesWithoutBeingPushed) {
  BodyDesc desc;
  desc.pose = {{-3, 0.5f, 0}, Quaternion::identity()};
  desc.kinematic = true;
  Body* pusher = world.CreateBody(desc);
  ColliderDesc box;
  world.CreateCollider(box, pusher);
  Body* crate = CreateBox({0, 0.5f, 0});
  Simulate(0.5f);
  for (int i = 0; i < 100; ++i) {
    // The target advances 0.04 m a step and ends at -3 + 100 * 0.04 = 1.
    pusher->MovePose({{-3 + 0.04f * float(i + 1), 0.5f, 0}, Quaternion::identity()});
    StepOnce();
  }
  EXPECT_NEAR(pusher->position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(pusher->position().y, 0.5f, 1e-5f);  // no gravity, no push back
  // The pusher's front face ends at 1.5, so the unit crate's centre must be near 2 or beyond; 1.9
  // allows for slight overlap.
  EXPECT_GT(crate->position().x, 1.9f);            // shoved ahead
  // The one event is for the crate. The pusher's underside is level with the floor all along, but
  // a kinematic body touching a static collider is not reported.
  EXPECT_EQ(CollisionsOf(pusher->colliders()[0]).size(), 1u);
}

TEST_F(WorldTest, SleepingKinematicPieceTurnsDynamicWhenStruck) {
  // A prop piece rests kinematic in mid-air; a falling box strikes it, it is released and falls.
  BodyDesc desc;
  desc.pose = {{0, 2, 0}, Quaternion::identity()};
  desc.kinematic = true;
  Body* piece = world.CreateBody(desc);
  ColliderDesc box;
  world.CreateCollider(box, piece);
  piece->Sleep();
  Simulate(1.0f);
  EXPECT_NEAR(piece->position().y, 2.0f, 1e-6f);

  Body* ball = CreateBox({0, 5, 0});
  bool released = false;
  for (int i = 0; i < 200; ++i) {
    StepOnce();
    for (const CollisionEvent& e : world.collisionEnters()) {
      // The piece may be either side of the pair, so both are compared. The switch to dynamic is
      // made between steps and only once, and nothing here calls WakeUp, so the piece must start
      // moving without it.
      if (!released && (e.a == piece->colliders()[0] || e.b == piece->colliders()[0])) {
        piece->SetKinematic(false);
        released = true;
      }
    }
  }
  ASSERT_TRUE(released);
  EXPECT_NEAR(piece->position().y, 0.5f, 0.05f);
  // Had the piece stayed in the air at y = 2, the falling box would have come to rest on it at
  // about 3.
  EXPECT_LT(ball->position().y, 2.0f);
}

TEST_F(WorldTest, SleepingBodyHangsUntilWoken) {
  Body* box = CreateBox({0, 5, 0});
  box->Sleep();
  Simulate(1.0f);
  EXPECT_TRUE(box->IsSleeping());
  // Exact equality is meant: a sleeping body is not moved at all, not even by gravity.
  EXPECT_EQ(box->position().y, 5.0f);
  box->WakeUp();
  Simulate(2.0f);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
}

TEST_F(WorldTest, GravityChangesAtRunTimeForEveryBody) {
  Body* box = CreateBox({0, 20, 0});
  box->Sleep();
  world.SetGravity({0, 0, 5});
  box->WakeUp();
  Simulate(1.0f);
  EXPECT_NEAR(box->velocity().z, 5.0f, 0.01f);
  // The new gravity replaces the old one instead of adding to it, so no downward speed may build
  // up, even though the body was created before the change.
  EXPECT_NEAR(box->velocity().y, 0.0f, 1e-4f);
}

TEST_F(WorldTest, DisabledBodyLeavesTheSimulationAndComesBack) {
  Body* box = CreateBox({0, 3, 0});
  box->SetEnabled(false);
  Simulate(1.0f);
  EXPECT_EQ(box->position().y, 3.0f);
  RaycastHit hit;
  // The ray is long enough to reach the floor, so a hit as such is fine; only a hit on the
  // disabled box is wrong.
  EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit, kAllLayers, false, nullptr) && hit.body == box);
  box->SetEnabled(true);
  Simulate(2.0f);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
}

TEST_F(WorldTest, BadInputIsReportedAndRefused) {
  ColliderDesc hull;
  hull.type = ShapeType::ConvexHull;
  EXPECT_EQ(world.CreateCollider(hull), nullptr);
  ColliderDesc mesh;
  mesh.type = ShapeType::TriangleMesh;
  mesh.points = {{0, 0, 0}, {1, 0, 0}};
  // Index 2 needs a third point, but only 0 and 1 exist.
  mesh.indices = {0, 1, 2};
  EXPECT_EQ(world.CreateCollider(mesh), nullptr);
  ColliderDesc layered;
  // Layers are selected with 1u << layer, so 31 is the highest usable one.
  layered.layer = 32;
  EXPECT_EQ(world.CreateCollider(layered), nullptr);
  ColliderDesc flat;
  flat.size = {1, 0, 1};
  EXPECT_EQ(world.CreateCollider(flat), nullptr);
  world.Step(0.0f);  // refused, no step taken
  EXPECT_EQ(world.stepCount(), 0u);
}

TEST_F(WorldTest, TriangleMeshGroundCarriesBodies) {
  // The usual floor has to go, or it would carry the box whether or not the mesh works. Clearing
  // the pointer keeps the fixture from holding a destroyed collider.
  world.DestroyCollider(floor);
  floor = nullptr;
  ColliderDesc ground;
  ground.type = ShapeType::TriangleMesh;
  ground.points = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
  // Both triangles are wound so that the cross product of their first two edges, taken from the
  // first corner, points up along +y, toward the box.
  ground.indices = {0, 2, 1, 0, 3, 2};
  Collider* mesh = world.CreateCollider(ground);
  ASSERT_NE(mesh, nullptr);
  Body* box = CreateBox({0, 3, 0});
  Simulate(3.0f);
  EXPECT_NEAR(box->position().y, 0.5f, 0.03f);
  // The box lands across the diagonal shared by the two triangles, which runs through the origin,
  // and still gets one event: enters are counted per collider pair, not per triangle.
  EXPECT_EQ(CollisionsOf(box->colliders()[0]).size(), 1u);
}

}  // namespace
}  // namespace platform::physics::testing

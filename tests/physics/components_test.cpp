// The physics components on scene objects, driven by the frame loop.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/physics/physics_components.hpp"

namespace platform {
namespace {

// Builds small scenes over a floor and advances the engine in ticks of 0.02 s, so 50 frames are
// one simulated second. Tests create objects after SetUp has made an empty scene, run frames, then
// read transforms, component state and the calls a ContactRecorder has stored. The layer table is
// shared by the whole process and is reset around each test.
constexpr float kFrame = 0.02f;

/// Records the trigger and collision calls its object receives.
class ContactRecorder : public Component {
 public:
  // Holds a copy of the Collision, because the callback gets a reference and the tests read the
  // contacts many frames later.
  struct Hit {
    GameObject* other;
    Collision collision;
  };
  std::vector<GameObject*> triggers;
  std::vector<Hit> collisions;
  // Stores the object, not the collider, so two colliders of one object leave two equal entries.
  void OnTriggerEnter(Collider& other) override { triggers.push_back(&other.gameObject()); }
  void OnCollisionEnter(const Collision& c) override { collisions.push_back({c.gameObject, c}); }
};

// Owns the engine and a floor 1 thick, centred at y = -0.5 so that its top is y = 0. A crate from
// MakeCrate therefore rests at y = 0.5.
class PhysicsComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    Layers::ResetDefaults();
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
    floor = Objects::Create("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    auto* box = floor->AddComponent<BoxCollider>();
    box->size = {100, 1, 400};
  }
  void TearDown() override {
    // The engine goes first, so the layer table is not reset under a running world.
    engine.reset();
    Layers::ResetDefaults();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(kFrame);
  }
  GameObject* MakeCrate(const std::string& name, Vector3 position, float mass = 10) {
    GameObject* o = Objects::Create(name);
    o->transform().setPosition(position);
    o->AddComponent<Rigidbody>()->mass = mass;
    o->AddComponent<BoxCollider>();
    return o;
  }

  std::unique_ptr<Engine> engine;
  GameObject* floor = nullptr;
};

TEST_F(PhysicsComponents, FallingBodyMovesItsTransformAndHearsTheLanding) {
  GameObject* crate = MakeCrate("Crate", {0, 3, 0});
  auto* recorder = crate->AddComponent<ContactRecorder>();
  auto* floorRecorder = floor->AddComponent<ContactRecorder>();
  // The 2.5 m drop takes about 0.7 s and ends near 7 m/s; the rest of the 3 s lets the crate
  // settle. A single recorded collision shows that resting contact does not report entering again.
  Frames(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  ASSERT_EQ(recorder->collisions.size(), 1u);
  const Collision& c = recorder->collisions[0].collision;
  EXPECT_EQ(c.gameObject, floor);
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_GT(c.contacts[0].normal.y, 0.99f);
  EXPECT_GT(c.relativeVelocity.y, 5.0f);  // the floor rushes up at the falling crate
  ASSERT_EQ(floorRecorder->collisions.size(), 1u);
  EXPECT_EQ(floorRecorder->collisions[0].collision.rigidbody, crate->GetComponent<Rigidbody>());
  // Each side sees the normal pointing toward itself: up for the crate, down for the floor.
  EXPECT_LT(floorRecorder->collisions[0].collision.contacts[0].normal.y, -0.99f);
}

TEST_F(PhysicsComponents, ChildColliderBelongsToTheParentBodyAndTriggersReachBothObjects) {
  GameObject* car = MakeCrate("Car", {0, 4, 0}, 100);
  GameObject* bumper = Objects::Create("Bumper");
  bumper->transform().SetParent(&car->transform(), false);
  bumper->transform().setLocalPosition({0, 0, 1});
  bumper->AddComponent<BoxCollider>()->size = {1, 0.5f, 0.5f};
  auto* carRecorder = car->AddComponent<ContactRecorder>();

  GameObject* gate = Objects::Create("Gate");
  gate->transform().setPosition({0, 2, 0});
  auto* volume = gate->AddComponent<BoxCollider>();
  volume->isTrigger = true;
  // The car passes at under 6 m/s, about 0.11 m a frame, so it cannot step across the 0.2 m volume
  // unnoticed.
  volume->size = {5, 0.2f, 5};
  auto* gateRecorder = gate->AddComponent<ContactRecorder>();
  Frames(100);

  EXPECT_EQ(bumper->GetComponent<BoxCollider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
  EXPECT_NEAR(bumper->transform().position().z, 1.0f, 0.01f);
  // The trigger hears both colliders of the car; the car's object hears the gate for each.
  EXPECT_EQ(gateRecorder->triggers.size(), 2u);
  // The recorder sits on the car alone, so the second entry is the bumper's contact, passed on to
  // the object holding the body.
  EXPECT_EQ(carRecorder->triggers.size(), 2u);
  EXPECT_EQ(carRecorder->triggers[0], gate);
}

TEST_F(PhysicsComponents, LayerTableDecidesWhatCollides) {
  Layers::SetCollide(8, 0, false);
  GameObject* ghost = MakeCrate("Ghost", {0, 2, 0});
  ghost->setLayer(8);
  // Free fall for 1.2 s covers about 7 m, taking the ghost from y = 2 to well under the floor.
  Frames(60);
  EXPECT_LT(ghost->transform().position().y, -1.0f);
  RaycastHit hit;
  // Cast at z = 3, clear of the ghost's path, and 10 long for the 5 m down to the floor.
  ASSERT_TRUE(Physics::Raycast({0, 5, 3}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.transform, &floor->transform());
  // A change while the world runs reaches it in the next step.
  Layers::SetCollide(8, 0, true);
  GameObject* solid = MakeCrate("Solid", {3, 2, 0});
  solid->setLayer(8);
  Frames(60);
  EXPECT_GT(solid->transform().position().y, -0.5f);
}

TEST_F(PhysicsComponents, WheelCollidersOnChildObjectsDriveTheCar) {
  GameObject* car = Objects::Create("Car");
  car->transform().setPosition({0, 0.3f, 0});
  auto* body = car->AddComponent<Rigidbody>();
  body->mass = 1500;
  auto* shell = car->AddComponent<BoxCollider>();
  shell->size = {1.8f, 0.7f, 4.2f};
  shell->center = {0, 0.75f, 0};
  std::vector<WheelCollider*> wheels;
  // Order matters for the checks below: wheels[0] is the one at x = -0.8, z = 1.35.
  for (float x : {-0.8f, 0.8f}) {
    for (float z : {1.35f, -1.35f}) {
      GameObject* w = Objects::Create("Wheel");
      w->transform().SetParent(&car->transform(), false);
      w->transform().setLocalPosition({x, 0.45f, z});
      auto* wheel = w->AddComponent<WheelCollider>();
      wheel->radius = 0.35f;
      wheel->mass = 100;
      wheels.push_back(wheel);
    }
  }
  // One second for the car to settle on its springs before torque is applied.
  Frames(50);
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->isGrounded());
    w->motorTorque = 1000;
  }
  Frames(150);
  // 4 × 1000 N·m at 0.35 m push with about 11,400 N, some 6.7 m/s² with the wheels' spin counted,
  // or near 30 m in 3 s; 20 leaves a margin.
  EXPECT_GT(car->transform().position().z, 20.0f);
  EXPECT_NEAR(car->transform().position().x, 0.0f, 0.05f);
  WheelHit hit;
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  EXPECT_EQ(hit.collider, floor->GetComponent<BoxCollider>());
  EXPECT_GT(wheels[0]->rpm(), 100.0f);
}

TEST_F(PhysicsComponents, BrokenJointComponentIsDestroyed) {
  GameObject* weight = MakeCrate("Weight", {0, 5, 0}, 20);
  auto* joint = weight->AddComponent<ConfigurableJoint>();
  joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
  // The weight pulls with 20 × 9.81 = 196 N, almost twice this, so the joint gives way under
  // gravity alone.
  joint->breakForce = 100;
  // Turns false once the component is destroyed; the raw pointer must not be used after that.
  Handle<ConfigurableJoint> handle(joint);
  Frames(5);
  EXPECT_FALSE(handle);
  Frames(150);
  EXPECT_NEAR(weight->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsComponents, KinematicBodyMovedByItsTransformPushesCrates) {
  GameObject* pusher = MakeCrate("Pusher", {-3, 0.5f, 0});
  pusher->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* crate = MakeCrate("Crate", {0, 0.5f, 0});
  Frames(10);
  for (int i = 0; i < 100; ++i) {
    // Computed from the index, so rounding does not add up. At 2 m/s the pusher goes from x = -3
    // to 1; its front face ends at 1.5, which puts the 1 m crate's centre at 2 or beyond.
    pusher->transform().setPosition({-3 + 0.04f * float(i + 1), 0.5f, 0});
    Frames(1);
  }
  EXPECT_GT(crate->transform().position().x, 1.9f);
  // The crate's resistance must not move a kinematic body off the position it was given.
  EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsComponents, DeactivatedBodyStopsAndResumes) {
  GameObject* crate = MakeCrate("Crate", {0, 3, 0});
  crate->SetActive(false);
  Frames(50);
  // Compared exactly: an inactive body must not move at all, where a second of falling would cost
  // it 4.9 m.
  EXPECT_EQ(crate->transform().position().y, 3.0f);
  crate->SetActive(true);
  Frames(100);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace platform

// Ambient life of a level: traffic cars that start at the launch, looping props, the showroom
// lighting of the garage and the visible bounds of an object.

#include <memory>

#include "platform/mesh/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "session/selectcar.hpp"
#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

// Runs traffic cars, looping props and the lighting controller in a small world, and checks object
// bounds on a hand-built hierarchy. The two helpers build a configured car or prop; the tests then
// step the simulation and compare positions with speed × time. Traffic is started by raising the
// shared launch event and the lighting is switched through static slots on the garage page, so
// both depend on the component having subscribed or filled its slots first. Collisions are passed
// straight to the traffic car's handler, without waiting for physics to produce them.
class AmbientTest : public VehicleWorld {
 protected:
  AIcarontrack* TrafficCar(float z, AIcarontrack::Direction direction, float limit, float speed = 5) {
    GameObject* o = Objects::Create("Traffic");
    // The object stays inactive until its fields are filled, so the component does not become
    // active with default values or without its body.
    o->SetActive(false);
    o->transform().setPosition({3, 0.01f, z});
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    o->AddComponent<BoxCollider>()->center = {0, 0.7f, 0};
    auto* car = o->AddComponent<AIcarontrack>();
    car->rigidbodyobj = body;
    car->Currentdirection = direction;
    car->Limitvalue = limit;
    car->Speed = speed;
    o->SetActive(true);
    return car;
  }
  Movecar* Prop(Vector3 at, Movecar::Direction direction, float limit, float reset = 0.5f) {
    GameObject* o = Objects::Create("Prop");
    o->transform().setPosition(at);
    auto* prop = o->AddComponent<Movecar>();
    prop->Currentdirection = direction;
    prop->Limitvalue = limit;
    prop->Resetpos = reset;
    prop->Speed = 5;
    return prop;
  }
};

TEST_F(AmbientTest, TrafficWaitsForTheLaunchThenDrivesToItsLimitAndStands) {
  AIcarontrack* car = TrafficCar(150, AIcarontrack::Direction::Forward, 200);
  Seconds(1.0f);
  EXPECT_NEAR(car->rigidbodyobj->position().z, 150.0f, 1e-4f);
  C_CarController::isvehiclelaunchedevent.Raise();
  EXPECT_TRUE(car->isStartnow);
  // At 5 m/s the car covers 49.5 m in 9.9 s and is at about 199.5, just short of the limit.
  // Without the stop, the next second would take it to about 204.5.
  Seconds(9.9f);
  EXPECT_LT(car->rigidbodyobj->position().z, 200.0f);
  Seconds(1.0f);
  const float stood = car->rigidbodyobj->position().z;
  EXPECT_GT(stood, 200.0f);
  EXPECT_LT(stood, 200.0f + 5 * kStep + 1e-3f) << "one frame's move past the limit at most";
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(car->rigidbodyobj->position().z, stood);
}

TEST_F(AmbientTest, ReverseTrafficDrivesTowardMinusZ) {
  AIcarontrack* car = TrafficCar(50, AIcarontrack::Direction::Reverse, 40, 10);
  C_CarController::isvehiclelaunchedevent.Raise();
  // The 10 m to the limit take one second at this speed. The other second shows that the car
  // stands, as it would otherwise be near z = 30.
  Seconds(2.0f);
  EXPECT_LT(car->rigidbodyobj->position().z, 40.0f);
  EXPECT_GT(car->rigidbodyobj->position().z, 39.0f);
}

TEST_F(AmbientTest, AHitStopsTrafficUntilTheNextLaunch) {
  AIcarontrack* car = TrafficCar(150, AIcarontrack::Direction::Forward, 200);
  C_CarController::isvehiclelaunchedevent.Raise();
  Seconds(0.5f);
  struct Case {
    int layer;
    bool body;
    bool stops;
  };
  // Without a body, layers 9 and 10 stop the car while 0 and 8 do not. On layer 0 a rigidbody is
  // enough to stop it.
  const Case cases[] = {{0, false, false}, {9, false, true}, {10, false, true}, {0, true, true}, {8, false, false}};
  for (const Case& c : cases) {
    // The car is set going again for each case, otherwise a stop in one case would hide the result
    // of the next.
    car->isStartnow = true;
    GameObject* other = Objects::Create("Other");
    other->setLayer(c.layer);
    Rigidbody* body = c.body ? other->AddComponent<Rigidbody>() : nullptr;
    Collision hit;
    hit.gameObject = other;
    hit.rigidbody = body;
    hit.contacts.push_back({car->transform().position(), {0, 0, -1}});
    car->OnCollisionEnter(hit);
    EXPECT_EQ(!car->isStartnow, c.stops) << "layer " << c.layer << (c.body ? " with a body" : "");
  }
  // The last case does not stop the car, so it is halted by hand before checking that it stands
  // and that a new launch restarts it. Half a second at 5 m/s gives 2.5 m, above the 2 m asked
  // for.
  car->isStartnow = false;
  const float z = car->rigidbodyobj->position().z;
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(car->rigidbodyobj->position().z, z);
  C_CarController::isvehiclelaunchedevent.Raise();
  Seconds(0.5f);
  EXPECT_GT(car->rigidbodyobj->position().z, z + 2.0f);
}

TEST_F(AmbientTest, AnInactiveTrafficCarIgnoresTheLaunch) {
  AIcarontrack* car = TrafficCar(150, AIcarontrack::Direction::Forward, 200);
  car->gameObject().SetActive(false);
  C_CarController::isvehiclelaunchedevent.Raise();
  EXPECT_FALSE(car->isStartnow);
  // Deactivating the car also removes its subscription, so the event is left with no listeners and
  // not just with one that does nothing.
  EXPECT_EQ(C_CarController::isvehiclelaunchedevent.count(), 0u);
}

TEST_F(AmbientTest, LoopingPropsWrapToTheirRestartPositions) {
  // The sideways props keep the default `Resetpos` of 0.5, yet are expected to restart at 30 and
  // -30: their restart point comes from the limit, as in 10 - (-20) = 30. The forward prop
  // restarts at its own `Resetpos`, -4.
  Movecar* left = Prop({30, 0, 5}, Movecar::Direction::Left, -20);
  Movecar* right = Prop({-30, 0, 5}, Movecar::Direction::Right, 20);
  Movecar* forward = Prop({2, 1, 0}, Movecar::Direction::Forward, 10, -4);
  Steps(1);
  float minLeft = 1e9f, maxRight = -1e9f;
  bool leftWrapped = false, rightWrapped = false, forwardWrapped = false;
  for (int i = 0; i < 700; ++i) {  // 14 s: 70 m of travel
    const float before = left->transform().position().x;
    const float beforeRight = right->transform().position().x;
    const float beforeForward = forward->transform().position().z;
    Steps(1);
    minLeft = std::min(minLeft, left->transform().position().x);
    maxRight = std::max(maxRight, right->transform().position().x);
    // A prop moving left can gain x only by wrapping, so a rise between two steps marks the jump.
    // The wrap and the normal move fall in the same step: 30 - 5 × 0.02 = 29.9.
    if (left->transform().position().x > before) {
      leftWrapped = true;
      EXPECT_NEAR(left->transform().position().x, 30.0f - 5 * kStep, 1e-3f) << "jumps to 10 − limit, then moves";
    }
    if (right->transform().position().x < beforeRight) {
      rightWrapped = true;
      EXPECT_NEAR(right->transform().position().x, -30.0f + 5 * kStep, 1e-3f);
    }
    if (forward->transform().position().z < beforeForward) {
      forwardWrapped = true;
      const Vector3 p = forward->transform().position();
      EXPECT_NEAR(p.z, -4.0f + 5 * kStep, 1e-3f);
      EXPECT_FLOAT_EQ(p.x, 2.0f);
      EXPECT_FLOAT_EQ(p.y, 1.0f);
    }
  }
  EXPECT_TRUE(leftWrapped && rightWrapped && forwardWrapped);
  // The limit is tested between moves, so a prop may pass it by up to one step's travel, 0.1 m,
  // before it wraps.
  EXPECT_GT(minLeft, -20.0f - 5 * kStep - 1e-3f);
  EXPECT_LT(maxRight, 20.0f + 5 * kStep + 1e-3f);
}

TEST_F(AmbientTest, ShowroomLightingWhileTheGaragePageIsOpen) {
  Scene* scene = engine->activeScene();
  scene->ambientLight = {0.3f, 0.4f, 0.5f, 1};
  GameObject* normal = Objects::Create("NormalLights");
  GameObject* showroom = Objects::Create("UpgradeLights");
  showroom->SetActive(false);
  auto* lights = Objects::Create("Lights")->AddComponent<Lightcontroller>();
  lights->Nomrallights = normal;
  lights->Upgradelights = showroom;
  // The slots are filled only once the controller has run, so a step is needed before they can be
  // called.
  Steps(1);
  ASSERT_TRUE(selectcar::Enableupgradeset);
  selectcar::Enableupgradeset();
  // The second call checks that opening the page twice does not store the white showroom light as
  // the normal one. If it did, the original colour could not come back below.
  selectcar::Enableupgradeset();
  EXPECT_TRUE(showroom->activeSelf());
  EXPECT_FALSE(normal->activeSelf());
  EXPECT_EQ(scene->ambientLight, Color::white());
  selectcar::Enablenormalset();
  EXPECT_FALSE(showroom->activeSelf());
  EXPECT_TRUE(normal->activeSelf());
  EXPECT_EQ(scene->ambientLight, (Color{0.3f, 0.4f, 0.5f, 1}));
  // The page's slots outlive the scene; once the controller is gone they do nothing.
  Objects::Destroy(&lights->gameObject());
  Steps(1);
  selectcar::Enableupgradeset();
  EXPECT_EQ(scene->ambientLight, (Color{0.3f, 0.4f, 0.5f, 1}));
  // The slots are static and would carry over into later tests, so they are emptied here.
  selectcar::Enableupgradeset = nullptr;
  selectcar::Enablenormalset = nullptr;
}

TEST_F(AmbientTest, BoundsCoverEveryMeshRendererOfTheObjectAndItsChildren) {
  auto box = std::make_shared<Mesh>("box");
  // The four corners form one slanted quad, enough to span a box of 2 × 2 × 2 with its base at y =
  // 0.
  box->SetVertices({{-1, 0, -1}, {1, 0, -1}, {1, 2, 1}, {-1, 2, 1}});
  box->SetTriangles({0, 1, 2, 0, 2, 3});
  GameObject* root = Objects::Create("Truck");
  // With no renderer below the root there is nothing to enclose, and the result is a zero centre
  // and a zero extent.
  EXPECT_EQ(C_GetBounds::GetBoundsCenter(*root), Vector3::zero());
  EXPECT_EQ(C_GetBounds::MaxBoundsExtent(*root), 0.0f);
  auto add = [&](Vector3 at, Transform* parent) {
    GameObject* o = Objects::Create("Part");
    o->transform().SetParent(parent, false);
    o->transform().setLocalPosition(at);
    o->AddComponent<MeshFilter>()->SetSharedMesh(box);
    o->AddComponent<MeshRenderer>();
    return o;
  };
  GameObject* cab = add({0, 0, 0}, &root->transform());
  // The second part hangs under the first, so the search has to go deeper than the root's direct
  // children.
  add({0, 0, 4}, &cab->transform());
  // x −1..1, y 0..2, z −1..5
  Vector3 c = C_GetBounds::GetBoundsCenter(*root);
  EXPECT_NEAR(c.x, 0, 1e-5f);
  EXPECT_NEAR(c.y, 1, 1e-5f);
  EXPECT_NEAR(c.z, 2, 1e-5f);
  // The extent is half the longest side: z runs from -1 to 5, so 6 / 2 = 3, against 1 for x and y.
  EXPECT_NEAR(C_GetBounds::MaxBoundsExtent(*root), 3.0f, 1e-5f);
}

}  // namespace
}  // namespace vehicle_test

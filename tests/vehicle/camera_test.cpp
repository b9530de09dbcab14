// The follow camera rig: field of view from speed, where it settles behind the vehicle after the
// launch and after the crash stop, the orbit around the wreck, the game events, and the rig's
// fields as scenes and the session write them.
//
// The vehicle is a C_CarController without a body: it never drives, so the tests place it and set
// its speed by hand, exactly what the rig reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/scene.hpp"
#include "session/game_manager.hpp"
#include "vehicle/c_camera.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;

namespace {

// Ticks the engine at a fixed 0.02 s and reads the C_Camera rig's public fields and transform. The
// tests build a car and a rig with the fixture's helpers; StartRun hands the car over and raises
// the game-started event, and Steps or Seconds then let the rig follow. Later phases of a run are
// imitated by writing distance, height and rotation.x, and the orbit begins when OnGameFinished is
// raised. The two game events are static and outlive an engine, so the fixture clears them before
// and after a test. Positions are mostly judged in the rig's own axes, where the expected offset
// does not depend on its heading.
constexpr float kStep = 0.02f;

class CameraRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    C_GameManager::OnGameStarted.Clear();
    C_GameManager::OnGameFinished.Clear();
    Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/camera");
    // The sink captures `this`, so TearDown has to remove it before the fixture is gone. Only
    // errors tagged C_Camera are kept, which lets a test count the rig's own complaints.
    log::SetSink([this](log::Level level, std::string_view tag, std::string_view message) {
      if (level == log::Level::Error && tag == "C_Camera") rigErrors.emplace_back(message);
    });
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
  }
  void TearDown() override {
    // The engine goes first, while the sink and the resources are still in place for anything its
    // objects do as they are destroyed.
    engine.reset();
    Resources::Clear();
    log::SetSink(nullptr);
    C_GameManager::OnGameStarted.Clear();
    C_GameManager::OnGameFinished.Clear();
  }

  C_CarController* MakeCar(Vector3 position, Quaternion orientation = Quaternion::identity()) {
    GameObject* car = Objects::Create("Car");
    car->transform().SetPositionAndRotation(position, orientation);
    return car->AddComponent<C_CarController>();
  }

  /// A rig as the level scenes have it: the rig object, its camera child with the animation controller.
  C_Camera* MakeRig(Vector3 position = {0, 5, -20}, Quaternion orientation = Quaternion::identity()) {
    GameObject* rig = Objects::Create("CameraRig");
    rig->transform().SetPositionAndRotation(position, orientation);
    GameObject* view = Objects::Create("Camera");
    view->transform().SetParent(&rig->transform(), false);
    view->AddComponent<Camera>();
    // Added once the child camera is in the hierarchy, so the rig can find it. Cameraanimator is
    // not searched for here but assigned, as a scene file assigns it by name.
    C_Camera* camera = rig->AddComponent<C_Camera>();
    camera->Cameraanimator = view->AddComponent<Animator>();
    return camera;
  }

  /// What StartGame does for the rig: hand over the vehicle, then raise the game-started event.
  void StartRun(C_Camera& rig, C_CarController* car) {
    // `car` may be null: the rig then gets the event but has nothing to follow.
    rig.playerCar = car;
    C_GameManager::OnGameStarted.Raise();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(kStep);
  }
  // The added 0.5 rounds to the nearest step, because a float quotient can fall just below a whole
  // number: 3.6 / 0.02 must give 180 steps, not a truncated 179.
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  /// Where the vehicle lies in the rig's own axes.
  static Vector3 CarInRigAxes(const C_Camera& rig, const C_CarController& car) {
    // Only the direction is turned into the rig's axes, after the positions are subtracted. A car
    // 15 m ahead of the rig and 2.5 m below its axis reads {0, -2.5, 15}, whatever the rig's
    // pitch.
    return rig.transform().InverseTransformDirection(car.transform().position() - rig.transform().position());
  }
  // Without a camera the result is -1, which no expected angle matches, so a check fails instead
  // of following an empty handle.
  static float FieldOfView(const C_Camera& rig) { return rig.cam ? rig.cam->fieldOfView : -1.0f; }

  std::unique_ptr<Engine> engine;
  std::vector<std::string> rigErrors;
};

/// Orientations compared by their forward and up axes, so Euler readings near 0°/360° do not matter;
/// 1e-4 on an axis is about 0.006°.
void ExpectFacing(Quaternion actual, Vector3 expectedEuler, float axisTolerance, const char* what) {
  const Quaternion expected = Quaternion::Euler(expectedEuler);
  // Two axes fix an orientation, since the third follows from them. Comparing turned vectors also
  // treats q and -q, which are the same rotation, as equal.
  for (Vector3 axis : {Vector3::forward(), Vector3::up()}) {
    const Vector3 a = actual * axis, e = expected * axis;
    EXPECT_LT((a - e).magnitude(), axisTolerance) << what << ": Euler " << actual.eulerAngles().x << ", "
                                                  << actual.eulerAngles().y << ", " << actual.eulerAngles().z;
  }
}

// The tolerance holds per component, so a failure names the axis that is off, and the distance
// between the points may reach about 1.7 times the tolerance.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraRigTest, StartFindsTheChildCameraAndCreatesTheTarget) {
  C_Camera* rig = MakeRig();
  // A deeper camera comes after the direct child in the rig's hierarchy order.
  GameObject* deeper = Objects::Create("Deeper");
  deeper->transform().SetParent(&rig->Cameraanimator->transform(), false);
  deeper->AddComponent<Camera>();
  // One frame lets the rig do its start-up work; `cam` and `targetTransform` are read only after
  // it.
  Steps(1);
  ASSERT_TRUE(rig->cam);
  EXPECT_EQ(&rig->cam->gameObject(), &rig->Cameraanimator->gameObject());
  ASSERT_TRUE(rig->targetTransform);
  EXPECT_EQ(rig->targetTransform.get(), Objects::Find("Camera Target"));
  EXPECT_TRUE(rigErrors.empty());
}

TEST_F(CameraRigTest, RigWithoutACameraSaysSoAndStillFollows) {
  GameObject* object = Objects::Create("BareRig");
  C_Camera* rig = object->AddComponent<C_Camera>();
  C_CarController* car = MakeCar({0, 0, 30});
  StartRun(*rig, car);
  Seconds(3);
  // Exactly one error in 150 steps: the complaint must not come back with each frame, and
  // following must go on without a camera.
  ASSERT_EQ(rigErrors.size(), 1u);
  EXPECT_NE(rigErrors[0].find("BareRig"), std::string::npos) << rigErrors[0];
  // Nothing here writes distance or height, so this offset shows their defaults, 10 and 2.5.
  ExpectNear(CarInRigAxes(*rig, *car), {0, -2.5f, 10}, 0.01f, "default offset");
}

TEST_F(CameraRigTest, TargetFieldOfViewWidensWithSpeedUpTo50KmH) {
  struct Case {
    float speed;      // km/h
    float targetFOV;  // degrees, with minFOV 50 and maxFov 90
  };
  // Between 0 and 50 km/h the target is 50 + speed / 50 × 40, so 10 km/h gives 50 + 8 = 58 and 49
  // km/h gives 89.2. Above 50 km/h it stays at 90.
  const Case cases[] = {{0, 50}, {10, 58}, {25, 70}, {49, 89.2f}, {50, 90}, {140, 90}};
  C_Camera* rig = MakeRig();
  C_CarController* car = MakeCar({0, 0, 0});
  StartRun(*rig, car);
  for (const Case& c : cases) {
    car->speed = c.speed;
    // A single step is enough because the target itself jumps to its new value; only the camera's
    // field of view eases.
    Steps(1);
    EXPECT_NEAR(rig->targetFOV, c.targetFOV, 1e-4f) << c.speed << " km/h";
  }
}

TEST_F(CameraRigTest, FieldOfViewEasesTowardTheTargetAtTheStepRate) {
  C_Camera* rig = MakeRig();
  C_CarController* car = MakeCar({0, 0, 0});
  car->speed = 25;
  StartRun(*rig, car);
  Steps(1);
  // One step: lerp(60, 70, 0.02) from the camera's own 60°.
  EXPECT_NEAR(FieldOfView(*rig), 60.2f, 1e-4f);
  // Each step leaves 98 % of the remaining difference. After 500 steps the 10° from 60 to 70 have
  // shrunk to about 0.0004°, far inside the tolerance.
  Seconds(10);
  EXPECT_NEAR(FieldOfView(*rig), 70.0f, 0.01f);
  car->speed = 0;
  Seconds(10);
  EXPECT_NEAR(FieldOfView(*rig), 50.0f, 0.01f);
}

TEST_F(CameraRigTest, AfterTheLaunchTheRigSettles15MetresBehindLooking20DegreesDown) {
  // The vehicle's own heading and roll must not leak into the rig's orientation.
  C_CarController* car = MakeCar({3, 1, 40}, Quaternion::Euler(-10, 30, 15));
  // The rig starts off to the side and turned by 90°, so the settled pose cannot simply be left
  // over from where it began.
  C_Camera* rig = MakeRig({-8, 12, -5}, Quaternion::Euler(0, 90, 0));
  StartRun(*rig, car);
  Steps(1);
  rig->distance = 15;  // what Launch writes
  Seconds(5);
  ExpectFacing(rig->transform().rotation(), {20, 0, 0}, 1e-4f, "orientation");
  ExpectNear(CarInRigAxes(*rig, *car), {0, -2.5f, 15}, 0.01f, "vehicle in the rig's axes");
  const float down = 20 * mathf::Deg2Rad;
  // The same 20° pitch checked without Euler angles: forward is about {0, -0.342, 0.940}.
  ExpectNear(rig->transform().forward(), {0, -std::sin(down), std::cos(down)}, 1e-4f, "forward");
  // These two are written by the rig while it follows, not by this test.
  EXPECT_FLOAT_EQ(rig->positionspeed, 0.05f);
  EXPECT_FLOAT_EQ(rig->rotationspeed, 5.0f);
}

TEST_F(CameraRigTest, FollowingTrailsAMovingVehicleByASteadyGap) {
  C_CarController* car = MakeCar({0, 1, 0});
  C_Camera* rig = MakeRig();
  StartRun(*rig, car);
  Seconds(3);
  // Taken at rest and subtracted in `drive`, so that what remains is only the extra lag caused by
  // the motion.
  const Vector3 resting = car->transform().position() - rig->transform().position();
  // 30 m/s along the course: the spring trails a steady motion by a fixed gap along the course only,
  // about speed × smoothing time (1.5 m); it neither falls behind nor drifts off the line.
  auto drive = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      // The car moves 0.6 m before the tick, so the rig reacts to the new position within the same
      // step.
      car->transform().Translate({0, 0, 30 * kStep});
      Steps(1);
    }
    return car->transform().position() - rig->transform().position() - resting;
  };
  const Vector3 gap = drive(100);
  EXPECT_NEAR(gap.x, 0, 1e-4f);
  EXPECT_NEAR(gap.y, 0, 1e-4f);
  // The bounds are half and all of 30 m/s × 0.05 s = 1.5 m, which leaves room for the effect of
  // the finite step.
  EXPECT_GT(gap.z, 0.75f);
  EXPECT_LT(gap.z, 1.5f);
  // `resting` is unchanged, so this is the whole gap again and not its growth; equal values mean
  // the lag has levelled off.
  ExpectNear(drive(50), gap, 1e-3f, "gap after 50 more steps");
}

TEST_F(CameraRigTest, AfterTheCrashStopTheRigSettlesFartherHigherAndSteeper) {
  C_CarController* car = MakeCar({0, 0.5f, 120});
  C_Camera* rig = MakeRig();
  StartRun(*rig, car);
  rig->distance = 15;
  Seconds(5);
  // Both launch figures must be read before the fields below change, as the rig's transform moves
  // on with the steps.
  const float launchRange = Vector3::Distance(rig->transform().position(), car->transform().position());
  const float launchHeight = rig->transform().position().y;
  // What the end-of-run watch writes.
  rig->height = 5;
  rig->distance = 30;
  rig->rotation.x = 35;
  Seconds(5);
  ExpectFacing(rig->transform().rotation(), {35, 0, 0}, 1e-4f, "orientation");
  ExpectNear(CarInRigAxes(*rig, *car), {0, -5, 30}, 0.01f, "vehicle in the rig's axes");
  // The range grows from √(15² + 2.5²) = 15.2 m to √(30² + 5²) = 30.4 m. The rig's height above
  // the car grows from 15·sin 20° + 2.5·cos 20° = 7.5 m to 30·sin 35° + 5·cos 35° = 21.3 m, so
  // both margins are wide.
  EXPECT_GT(Vector3::Distance(rig->transform().position(), car->transform().position()), launchRange + 10);
  EXPECT_GT(rig->transform().position().y, launchHeight + 5);
}

TEST_F(CameraRigTest, InOrbitTheRigTurns36DegreesIn3Point6SecondsAroundTheWreck) {
  C_CarController* car = MakeCar({2, 0.5f, 150});
  C_Camera* rig = MakeRig();
  StartRun(*rig, car);
  rig->height = 5;
  rig->distance = 30;
  rig->rotation.x = 35;
  // The rig settles in the after-crash view first, so what is measured later comes from the orbit
  // alone.
  Seconds(6);
  C_GameManager::OnGameFinished.Raise();
  // Checked before any further step: the event handler itself switches the orbit on.
  ASSERT_TRUE(rig->canOrbit);
  const float before = FieldOfView(*rig);
  Seconds(3.6f);

  // The target's heading turns exactly 10° per second; the rig lags it by a fraction of a degree per step.
  ExpectFacing(rig->targetTransform->transform().rotation(), {35, 36, 0}, 1e-4f, "target");
  Vector3 turned = rig->transform().eulerAngles();
  // The target gains 0.2° per step and the rig eases after it, so its heading may trail by up to
  // 2.5°.
  EXPECT_NEAR(turned.y, 36, 2.5f);
  // The expected heading is the rig's own reading, which leaves only pitch and roll to be judged.
  ExpectFacing(rig->transform().rotation(), {35, turned.y, 0}, 1e-4f, "rig keeps its pitch, no roll");
  // Circling at `distance` (one metre up the rig's axis, whatever `height` says), looking at the wreck.
  Vector3 offset = CarInRigAxes(*rig, *car);
  EXPECT_NEAR(offset.magnitude(), std::sqrt(30.0f * 30.0f + 1.0f), 0.3f);
  EXPECT_NEAR(offset.x, 0, 0.5f);
  EXPECT_NEAR(offset.y, -1, 0.3f);
  // The view narrows toward 30°.
  const float after = FieldOfView(*rig);
  EXPECT_LT(after, before);
  // Closed form of 180 easing steps toward 30. With `before` near 50, 0.98^180 is about 0.026, so
  // some 0.5° remain and the view is near 30.5°.
  EXPECT_NEAR(after, 30 + (before - 30) * std::pow(0.98f, 180.0f), 0.01f);
  Seconds(20);
  EXPECT_NEAR(FieldOfView(*rig), 30, 0.05f);
}

TEST_F(CameraRigTest, WithoutAVehicleTheRigNeverMoves) {
  const Vector3 position{4, 7, -12};
  const Quaternion orientation = Quaternion::Euler(10, 45, 0);
  C_Camera* rig = MakeRig(position, orientation);
  StartRun(*rig, nullptr);
  C_GameManager::OnGameFinished.Raise();
  Seconds(3);
  // Compared exactly, without a tolerance: with no vehicle, nothing may nudge the pose, not even
  // by a rounding error.
  EXPECT_EQ(rig->transform().position(), position);
  EXPECT_EQ(rig->transform().rotation(), orientation);
  // The finished event was raised too, yet the field of view must neither narrow toward 30° nor
  // ease toward the speed target.
  EXPECT_FLOAT_EQ(FieldOfView(*rig), 60.0f);
  EXPECT_EQ(rig->refVelocity, Vector3::zero());
}

TEST_F(CameraRigTest, ARemovedVehicleStopsTheRigWhereItIs) {
  C_CarController* car = MakeCar({0, 0, 30});
  C_Camera* rig = MakeRig();
  StartRun(*rig, car);
  Seconds(1);
  Objects::Destroy(&car->gameObject());
  // This step lets the removal take effect before the position is noted. `car` must not be used
  // from here on.
  Steps(1);
  const Vector3 position = rig->transform().position();
  Seconds(2);
  EXPECT_EQ(rig->transform().position(), position);
}

TEST_F(CameraRigTest, GameStartSwitchesTheAnimatorOffAndSeatsTheCameraOnTheRig) {
  C_Camera* rig = MakeRig();
  Steps(1);
  Transform& view = rig->Cameraanimator->transform();
  view.setLocalPosition({0, 3, -4});
  view.setLocalEulerAngles({10, 5, 2});
  // Both flags are set opposite to the expected result, so the checks pass only if the handler
  // writes them. No frame runs between the event and the checks.
  rig->canTrack = false;
  rig->canOrbit = true;
  C_GameManager::OnGameStarted.Raise();
  EXPECT_FALSE(rig->Cameraanimator->enabled());
  EXPECT_EQ(view.localPosition(), Vector3::zero());
  ExpectFacing(view.localRotation(), Vector3::zero(), 1e-6f, "camera");
  EXPECT_TRUE(rig->canTrack);
  EXPECT_FALSE(rig->canOrbit);
}

TEST_F(CameraRigTest, GameStartWithoutAnAnimatorOnlyResumesFollowing) {
  C_Camera* rig = MakeRig();
  rig->Cameraanimator = nullptr;
  Transform& view = *rig->transform().GetChild(0);
  // Without the animator the handler has no view to seat, so this pose has to survive the event.
  view.setLocalPosition({0, 3, -4});
  rig->canOrbit = true;
  C_GameManager::OnGameStarted.Raise();
  EXPECT_FALSE(rig->canOrbit);
  EXPECT_EQ(view.localPosition(), Vector3(0, 3, -4));
}

TEST_F(CameraRigTest, SubscribedToTheGameEventsOnlyWhileActive) {
  C_Camera* rig = MakeRig();
  // No frame has run yet: the subscription exists as soon as the component is added to an active
  // object.
  EXPECT_EQ(C_GameManager::OnGameStarted.count(), 1u);
  EXPECT_EQ(C_GameManager::OnGameFinished.count(), 1u);

  rig->gameObject().SetActive(false);
  EXPECT_EQ(C_GameManager::OnGameStarted.count(), 0u);
  EXPECT_EQ(C_GameManager::OnGameFinished.count(), 0u);
  C_GameManager::OnGameFinished.Raise();
  EXPECT_FALSE(rig->canOrbit);

  rig->gameObject().SetActive(true);
  // One, not two: switching the object back on must not leave a second subscription behind.
  EXPECT_EQ(C_GameManager::OnGameStarted.count(), 1u);
  C_GameManager::OnGameFinished.Raise();
  EXPECT_TRUE(rig->canOrbit);

  Objects::Destroy(&rig->gameObject());
  // Read without a step in between, so Destroy has to unsubscribe at once; `rig` is not touched
  // again.
  EXPECT_EQ(C_GameManager::OnGameStarted.count(), 0u);
  EXPECT_EQ(C_GameManager::OnGameFinished.count(), 0u);
}

TEST_F(CameraRigTest, SceneFileSetsEveryFieldByName) {
  ASSERT_TRUE(engine->LoadSceneNow("CameraRig")) << engine->lastLoadError();
  GameObject* object = Objects::Find("CameraRig");
  ASSERT_NE(object, nullptr);
  C_Camera* rig = object->GetComponent<C_Camera>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->playerCar.get(), Objects::Find("Car")->GetComponent<C_CarController>());
  EXPECT_EQ(rig->Cameraanimator.get(), Objects::Find("/CameraRig/Camera")->GetComponent<Animator>());
  EXPECT_TRUE(rig->canTrack);
  EXPECT_FALSE(rig->canOrbit);
  // These values differ from the defaults the other tests rely on (distance 10, height 2.5, pitch
  // 20°, field of view 50 to 90), so a field the loader skipped would show.
  EXPECT_FLOAT_EQ(rig->distance, 12);
  EXPECT_FLOAT_EQ(rig->height, 3);
  EXPECT_EQ(rig->rotation, Vector3(25, 0, 0));
  EXPECT_FLOAT_EQ(rig->targetFOV, 55);
  EXPECT_FLOAT_EQ(rig->minFOV, 40);
  EXPECT_FLOAT_EQ(rig->maxFov, 80);
  EXPECT_FLOAT_EQ(rig->positionspeed, 0.1f);
  EXPECT_FLOAT_EQ(rig->rotationspeed, 2);
  // Only looked up by name in the type's field table; their values are not compared.
  for (const char* field : {"cam", "targetTransform", "refVelocity"})
    EXPECT_NE(rig->type().FindField(field), nullptr) << field;

  // Following overwrites the authored spring settings with its own every step.
  Steps(1);
  EXPECT_FLOAT_EQ(rig->positionspeed, 0.05f);
  EXPECT_FLOAT_EQ(rig->rotationspeed, 5);
  // With the car at rest the target is minFOV itself, so the authored 55 gives way to 40.
  EXPECT_FLOAT_EQ(rig->targetFOV, 40);
}

TEST_F(CameraRigTest, FramingKeepsTheBodyLargeInFlightAndTheWreckBesideTheFinishPage) {
  // The share of the screen's width a 2 m wide body covers, and where its centre lands (0..1 across).
  auto onScreen = [](const C_Camera& rig, const C_CarController& car) {
    const Camera& view = *rig.cam;
    // One metre to either side along the rig's right axis spans the 2 m across the view, whichever
    // way the car is heading.
    const Vector3 right = rig.transform().rotation() * Vector3::right();
    const Vector3 centre = view.WorldToScreenPoint(car.transform().position());
    const Vector3 a = view.WorldToScreenPoint(car.transform().position() - right);
    const Vector3 b = view.WorldToScreenPoint(car.transform().position() + right);
    const float width = static_cast<float>(Engine::Get().System<RenderSystem>().screenWidth());
    return std::pair<float, float>(std::fabs(b.x - a.x) / width, centre.x / width);
  };
  struct Case {
    const char* name;
    float framedShare, orbitScreenX;
    bool launched, orbiting;
    float minShare, maxShare, minX, maxX;
  };
  // The share ranges do not overlap (up to 0.12 unframed, from 0.14 framed), so a case cannot pass
  // with the wrong framing. The last two rows share their settings: orbitScreenX moves the car off
  // the middle only in orbit.
  const Case cases[] = {
      {"framing off: the run-up view as it is", 0, 0, true, false, 0.0f, 0.12f, 0.45f, 0.55f},
      {"framing on, before the launch: unchanged", 0.15f, 0.5f, false, false, 0.0f, 0.12f, 0.45f, 0.55f},
      {"framing on, in flight", 0.15f, 0.5f, true, false, 0.14f, 0.2f, 0.45f, 0.55f},
      {"framing on, circling the wreck", 0.15f, 0.5f, true, true, 0.14f, 0.2f, 0.7f, 0.8f},
  };
  for (const Case& c : cases) {
    // Each case gets its own engine, event lists and scene. Objects of the previous case are gone
    // after this, and gtest's own TearDown handles the last one.
    TearDown();
    SetUp();
    C_CarController* car = MakeCar({0, 0.5f, 150});
    car->Islaunched = c.launched;
    car->speed = 90;
    C_Camera* rig = MakeRig();
    rig->framedShare = c.framedShare;
    rig->orbitScreenX = c.orbitScreenX;
    StartRun(*rig, car);
    rig->distance = 15;
    Seconds(4);
    if (c.orbiting) {
      rig->height = 5;
      rig->distance = 30;
      rig->rotation.x = 35;
      Seconds(2);
      C_GameManager::OnGameFinished.Raise();
      Seconds(12);
    }
    auto [share, x] = onScreen(*rig, *car);
    EXPECT_GE(share, c.minShare) << c.name;
    EXPECT_LE(share, c.maxShare) << c.name;
    EXPECT_GE(x, c.minX) << c.name;
    EXPECT_LE(x, c.maxX) << c.name;
    // At 90 km/h the speed rule alone would ask for the full 90°, so this shows that framing caps
    // the view in flight.
    if (c.framedShare > 0 && c.launched && !c.orbiting) {
      EXPECT_LE(FieldOfView(*rig), rig->framedMaxFov + 0.01f) << c.name;
    }
  }
}

}  // namespace

#include "vehicle/c_camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.hpp"
#include "platform/render/camera.hpp"
#include "vehicle/car_controller.hpp"
#include "vehicle/session_hooks.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "C_Camera";
/// Speed (km/h) at which the field of view reaches `maxFov`.
constexpr float kFullWidthSpeed = 50.0f;
constexpr float kFollowSmoothTime = 0.05f;
constexpr float kFollowTurnRate = 5.0f;
// Orbiting the wreck: the heading turns 10° per second, the view narrows to 30°, and the rig sits
// one metre up the rig's own axis whatever `height` says.
constexpr float kOrbitDegreesPerSecond = 10.0f;
constexpr float kOrbitFieldOfView = 30.0f;
constexpr float kOrbitRise = 1.0f;
}  // namespace

void C_Camera::Start() {
  cam = gameObject().GetComponentInChildren<Camera>();
  if (!cam)
    log::Error(kTag, "camera rig '" + gameObject().name() +
                         "' has no Camera among its children: it moves, but its field of view stays as it is");
  targetTransform = Objects::Create("Camera Target");
}

void C_Camera::OnEnable() {
  SessionEvents::OnGameStarted.Add(this, &C_Camera::C_GameManager_OnGameStarted);
  SessionEvents::OnGameFinished.Add(this, &C_Camera::C_GameManager_OnGameFinished);
}

void C_Camera::OnDisable() {
  SessionEvents::OnGameStarted.Remove(this, &C_Camera::C_GameManager_OnGameStarted);
  SessionEvents::OnGameFinished.Remove(this, &C_Camera::C_GameManager_OnGameFinished);
}

void C_Camera::C_GameManager_OnGameStarted() {
  canTrack = true;
  canOrbit = false;
  if (Animator* animator = Cameraanimator.get()) {
    // The intro animation may have left the camera anywhere: from now on it sits exactly on the rig.
    animator->setEnabled(false);
    Transform& animated = animator->transform();
    animated.setLocalPosition(Vector3::zero());
    animated.setLocalEulerAngles(Vector3::zero());
  }
}

void C_Camera::C_GameManager_OnGameFinished() { canOrbit = true; }

void C_Camera::FixedUpdate() {
  const C_CarController* car = playerCar.get();
  GameObject* target = targetTransform.get();
  if (!canTrack || !car || !target) return;
  const float dt = Time::deltaTime();
  if (canOrbit) Orbit(*car, target->transform(), dt);
  else Follow(*car, target->transform(), dt);
}

void C_Camera::Follow(const C_CarController& car, Transform& target, float dt) {
  const Quaternion rig = transform().rotation();
  Vector3 position = car.transform().position();
  float up = height, back = distance;
  if (framedShare > 0 && car.Islaunched) {
    // From the launch on, closer if the body would be too small to read its damage.
    const float reach = std::sqrt(up * up + back * back);
    const float scale = std::min(1.0f, FramingDistance() / std::max(reach, 1e-3f));
    up *= scale;
    back *= scale;
  }
  position += (rig * Vector3::up()) * up;
  position -= (rig * Vector3::forward()) * back;
  // The vehicle's own turn is not followed: the rig keeps its fixed world orientation.
  target.SetPositionAndRotation(position, Quaternion::Euler(rotation));

  targetFOV = mathf::Lerp(minFOV, maxFov, car.speed / kFullWidthSpeed);
  if (framedShare > 0 && car.Islaunched) targetFOV = std::min(targetFOV, framedMaxFov);
  ApproachFieldOfView(targetFOV, dt);

  positionspeed = kFollowSmoothTime;
  rotationspeed = kFollowTurnRate;
  MoveToward(target, positionspeed, rotationspeed, dt);
}

void C_Camera::Orbit(const C_CarController& car, Transform& target, float dt) {
  const Quaternion rig = transform().rotation();
  Vector3 position = car.transform().position();
  float back = distance;
  if (framedShare > 0) back = std::min(back, FramingDistance());
  position -= (rig * Vector3::forward()) * back;
  position += (rig * Vector3::up()) * kOrbitRise;
  // Standing aside moves the wreck off the centre, beside the finish page.
  if (orbitScreenX != 0) position -= (rig * Vector3::right()) * (orbitScreenX * back * HalfWidthPerMetre());
  // The target keeps its heading from step to step and turns about the world vertical through itself;
  // since the offset follows the rig's lagging axes, the rig circles the vehicle.
  const Quaternion turn = Quaternion::AngleAxis(dt * kOrbitDegreesPerSecond, Vector3::up());
  target.SetPositionAndRotation(position, Quaternion::Normalize(turn * target.rotation()));

  ApproachFieldOfView(kOrbitFieldOfView, dt);
  MoveToward(target, kFollowSmoothTime, kFollowTurnRate, dt);
}

void C_Camera::MoveToward(const Transform& target, float smoothTime, float turnRate, float dt) {
  Transform& rig = transform();
  const Vector3 position = Vector3::SmoothDamp(rig.position(), target.position(), refVelocity, smoothTime, dt);
  const Quaternion orientation = Quaternion::Lerp(rig.rotation(), target.rotation(), dt * turnRate);
  rig.SetPositionAndRotation(position, orientation);
}

void C_Camera::ApproachFieldOfView(float degrees, float dt) {
  if (Camera* view = cam.get()) view->fieldOfView = mathf::Lerp(view->fieldOfView, degrees, dt);
}

float C_Camera::HalfWidthPerMetre() const {
  const Camera* view = cam.get();
  const float fov = view ? view->fieldOfView : minFOV;
  const float aspect = view ? view->aspect() : 16.0f / 9.0f;
  return std::tan(fov * 0.5f * mathf::Deg2Rad) * aspect;
}

float C_Camera::FramingDistance() const {
  return framedWidth / (std::max(framedShare, 1e-3f) * 2.0f * HalfWidthPerMetre());
}

void C_Camera::Reflect(TypeBuilder<C_Camera>& t) {
  t.Field("cam", &C_Camera::cam)
      .Field("playerCar", &C_Camera::playerCar)
      .Field("targetTransform", &C_Camera::targetTransform)
      .Field("canTrack", &C_Camera::canTrack)
      .Field("canOrbit", &C_Camera::canOrbit)
      .Field("distance", &C_Camera::distance)
      .Field("height", &C_Camera::height)
      .Field("rotation", &C_Camera::rotation)
      .Field("targetFOV", &C_Camera::targetFOV)
      .Field("minFOV", &C_Camera::minFOV)
      .Field("maxFov", &C_Camera::maxFov)
      .Field("refVelocity", &C_Camera::refVelocity)
      .Field("Cameraanimator", &C_Camera::Cameraanimator)
      .Field("positionspeed", &C_Camera::positionspeed)
      .Field("rotationspeed", &C_Camera::rotationspeed)
      .Field("framedShare", &C_Camera::framedShare)
      .Field("framedWidth", &C_Camera::framedWidth)
      .Field("framedMaxFov", &C_Camera::framedMaxFov)
      .Field("orbitScreenX", &C_Camera::orbitScreenX);
}
PLATFORM_REGISTER_TYPE(C_Camera);

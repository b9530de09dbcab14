#pragma once
// The in-game camera rig. During a run it follows the player vehicle from behind and above at a
// fixed world orientation and widens its field of view with speed; once the game finishes it circles
// the wreck. The session hands it the vehicle (`playerCar`) at the start of a run, sets `distance` at
// the launch and `height`, `distance` and the pitch of `rotation` after the crash, and tells it when
// the game starts and finishes through C_GameManager's static events.
//
// All movement happens in FixedUpdate, once per physics step, so the rig may work from the vehicle
// pose of the previous step. Offsets are taken along the rig's own current axes, not the vehicle's.

#include "platform/scene/scene.hpp"

namespace platform {
class Camera;
class Animator;
}  // namespace platform

class C_CarController;

class C_Camera : public platform::Component {
 public:
  /// The viewing camera: the first camera among the rig's children, found when the rig starts.
  platform::Handle<platform::Camera> cam;
  /// The vehicle to follow; none until the session hands one over.
  platform::Handle<C_CarController> playerCar;
  /// The pose the rig moves toward ("Camera Target", created when the rig starts).
  platform::Handle<platform::GameObject> targetTransform;
  bool canTrack = true;
  /// Circle the vehicle instead of following it.
  bool canOrbit = false;
  /// Metres behind the vehicle along the rig's forward axis.
  float distance = 10;
  /// Metres above the vehicle along the rig's up axis (following only).
  float height = 2.5f;
  /// Fixed world orientation while following, Euler degrees: 20° looking down, facing +z.
  platform::Vector3 rotation{20, 0, 0};
  /// Field of view being approached, degrees.
  float targetFOV = 45;
  /// Field of view at standstill and at 50 km/h and above, degrees.
  float minFOV = 50;
  float maxFov = 90;
  /// Velocity of the position spring, kept between steps.
  platform::Vector3 refVelocity;
  /// Animation controller of the rig's camera (intro and launch moves); switched off when the game starts.
  platform::Handle<platform::Animator> Cameraanimator;
  /// Smoothing time of the position, s (reset to 0.05 every following step).
  float positionspeed = 0.05f;
  /// Turning rate of the orientation, 1/s (reset to 5 every following step).
  float rotationspeed = 5;

  // Framing of the flight and the wreck (off by default; the level scenes switch it on). With
  // `framedShare` > 0 the rig comes closer from the launch on, so that a body `framedWidth` metres
  // wide fills at least that share of the screen's width, and the field of view stays at most
  // `framedMaxFov` in flight; circling the wreck, the rig stands aside so that the wreck shows at
  // `orbitScreenX` of the half-width right of the centre (0.5: the middle of the right half).
  float framedShare = 0;
  float framedWidth = 2.0f;
  float framedMaxFov = 60.0f;
  float orbitScreenX = 0;

  /// Handlers of C_GameManager::OnGameStarted and OnGameFinished, subscribed while the rig is active.
  void C_GameManager_OnGameStarted();
  void C_GameManager_OnGameFinished();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  static void Reflect(platform::TypeBuilder<C_Camera>& t);

 private:
  void Follow(const C_CarController& car, platform::Transform& target, float dt);
  void Orbit(const C_CarController& car, platform::Transform& target, float dt);
  /// One step of the position spring and of the orientation lerp toward `target`.
  void MoveToward(const platform::Transform& target, float smoothTime, float turnRate, float dt);
  void ApproachFieldOfView(float degrees, float dt);
  /// Distance from the camera at which `framedWidth` fills `framedShare` of the screen's width.
  float FramingDistance() const;
  /// Half the screen's width in metres, per metre of distance.
  float HalfWidthPerMetre() const;
};

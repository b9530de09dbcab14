#pragma once
// The player vehicle: set-up on its wheel colliders, throttle drive during the run-up, the launch,
// the flight attitude hold, the boost, landing, the drag value, crash damage (grip, loose parts,
// dents), its sounds and particle effects, and the upgrade levels and prices it exposes. One sits
// on every vehicle model of the garage.
//
// World axes: y up, the course runs along +z, x is lateral; Euler angles in degrees applied roll,
// pitch, yaw (a negative pitch raises the nose). Speeds on screen are km/h, physics is SI.
//
// This is the chief header of the vehicle folder: it brings in every public class of it.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/core/events.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/physics_components.hpp"
#include "economy/currency_api.hpp"
#include "platform/scene/scene.hpp"

namespace platform {
class MeshFilter;
class Mesh;
class MeshDenter;
}  // namespace platform

class C_Skidmarks;

/// One wheel of the vehicle (authored per model).
struct Wheel {
  platform::Handle<platform::WheelCollider> wheelCollider;
  /// Visible wheel mesh, posed every frame from the collider.
  platform::Handle<platform::GameObject> wheelModel;
  bool canSteering = false;
  bool canTorque = true;
  bool canBrake = true;
  /// Accumulated spin angle of the model, degrees.
  float wheelRotation = 0;
  /// |forward slip| + |sideways slip| of the last frame, clamped to [0, 1].
  float slip = 0;
  /// Number of this wheel's last skid mark; −1 when no trail is open.
  int lastSkidmark = -1;
  /// Dust emitter of this wheel, made at set-up from `wheelParticles` (none without it). Its
  /// emission switch is `particles->emission.enabled`.
  platform::Handle<platform::ParticleSystem> particles;

  static void Reflect(platform::TypeBuilder<Wheel>& t);
};

/// A loose part (bumper, hood, door) held by a breakable joint.
struct DetachableJoint {
  platform::Handle<platform::ConfigurableJoint> joint;
  platform::ConfigurableJointMotion jointMotionAngularX = platform::ConfigurableJointMotion::Locked;
  platform::ConfigurableJointMotion jointMotionAngularY = platform::ConfigurableJointMotion::Locked;
  platform::ConfigurableJointMotion jointMotionAngularZ = platform::ConfigurableJointMotion::Locked;
  platform::ConfigurableJointMotion jointMotionX = platform::ConfigurableJointMotion::Locked;
  platform::ConfigurableJointMotion jointMotionY = platform::ConfigurableJointMotion::Locked;
  platform::ConfigurableJointMotion jointMotionZ = platform::ConfigurableJointMotion::Locked;
  /// Break force (N) and break torque (N·m) of the joint.
  int strength = 25000;

  static void Reflect(platform::TypeBuilder<DetachableJoint>& t);
};

/// The undented vertex positions of one deformable mesh, in its own space.
struct originalMeshVerts {
  std::vector<platform::Vector3> meshVerts;

  static void Reflect(platform::TypeBuilder<originalMeshVerts>& t);
};

using Isvehiclelauncheddel = platform::Event<>;

class C_CarController : public CatalogueVehicle {
 public:
  C_CarController();
  ~C_CarController() override;

  // ---- set-up and state (fields by their reflected names)
  platform::Handle<platform::Rigidbody> rigid;
  /// Marker whose position is the centre of mass.
  platform::Handle<platform::GameObject> COM;
  /// True only during the run-up; the session sets it.
  bool isControllable = true;
  /// Set by the first collision while not controllable.
  bool isCrashed = false;
  platform::Handle<C_Skidmarks> skidmarks;
  std::vector<Wheel> wheels;
  float motorTorque = 1000;  ///< N·m per driven wheel at engine level 0 and full throttle
  float boostTorque = 1000;  ///< boost strength base
  float brakeTorque = 1000;  ///< N·m per braking wheel at zero throttle
  float motorInput = 0;      ///< throttle of the last frame, 0..1
  float boostTime = 3;       ///< remaining boost, s; the session drains it
  float speed = 0;           ///< body speed, km/h, refreshed every physics step
  int crashScore = 0;        ///< destruction points collected
  float totalSlip = 0;       ///< mean wheel slip of the last frame, 0..1

  std::vector<platform::Handle<platform::ParticleSystem>> boostParticles;
  std::vector<platform::Handle<platform::ParticleSystem>> contactParticles;
  std::vector<platform::Handle<platform::ParticleSystem>> Smokeparticles;
  /// Wheel-dust template (a prefab or a scene object carrying an emitter).
  platform::Handle<platform::ParticleSystem> wheelParticles;
  platform::Handle<platform::ParticleSystem> speedingParticles;

  std::vector<DetachableJoint> detachableJoints;

  platform::Handle<platform::AudioSource> engineSource, windClipSource, nosClipSource, skidSource;
  platform::AudioClip engineClip, windClip, engineStartClip, nosClip, skidClip;
  std::vector<platform::AudioClip> crashClip;
  float minEngineSoundPitch = 0.25f;
  float maxEngineSoundPitch = 1.25f;

  std::vector<platform::Handle<platform::MeshFilter>> deformableMeshFilters;
  float randomizeVertices = 1;
  float damageRadius = 0.5f;
  float damageMultiplier = 1;
  platform::Vector3 localVector;
  std::vector<originalMeshVerts> originalMeshData;

  int maximumPriceForEngineUpgrade = 10000;
  int maximumPriceForBoostUpgrade = 10000;
  int maximumPriceForBonusUpgrade = 10000;

  float Dragvalue = 0;
  bool Isonground = false;
  bool Islaunched = false;
  bool Isboosterapplied = false;

  /// Raised once per launch (ambient traffic listens).
  static Isvehiclelauncheddel isvehiclelaunchedevent;

  // ---- upgrade levels (saved ints, shared by every model) and prices
  int currentEngineLevel() const;
  int currentBoostLevel() const;
  int currentBonusLevel() const;
  int nextPriceForEngineUpgrade() const;
  int nextPriceForBoostUpgrade() const;
  int nextPriceForBonusUpgrade() const;
  /// truncation of lerp(0.1, 1, level / 100) × maximum price, single precision.
  static int PriceForLevel(int level, int maximumPrice);
  /// lerp(1, 10, level / 100): the torque and boost factor of an upgrade level.
  static float LevelMultiplier(int level);

  // ---- operations the session calls
  /// Boost force along the vehicle's forward axis and the nose-up pull; only once launched.
  void Applyboostertovehicle();
  void Disableboostereffect();
  /// The timed boost sequence: pushes every frame until `boostTime` runs out.
  void Boost();

  // ---- crash damage
  void CreateParts();
  void DamageParts();
  void ReduceWheelFriction();
  void SteerWheel();
  void LoadOriginalMeshData();
  void DeformMesh(platform::Mesh& mesh, const originalMeshVerts& originalMesh, const platform::Collision& collision,
                  float cos, platform::Transform& meshTransform, platform::Quaternion rot);

  // ---- sounds and particle effects, run by Update (around the wheel pose and slip)
  /// Engine volume toward 1 while controllable (0 otherwise) and its pitch by `speed`; wind by
  /// `speed`; skid by `totalSlip`.
  void UpdateSounds();
  /// Dust at wheels slipping over 0.5, speed streaks by `speed`, and run-up smoke until the launch.
  void UpdateParticles();

  // ---- lifecycle
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnCollisionEnter(const platform::Collision& collision) override;

  static void Reflect(platform::TypeBuilder<C_CarController>& t);

 private:
  struct DentState;
  /// Logs one error naming the vehicle when its body, COM marker or wheels are missing.
  bool CheckRequiredParts();
  void SetLayersAndTag();
  int OwnLayersMask() const;
  void WheelPoseAndSlip();
  void SkidStep();
  void Launch();
  void ReleaseConstraints();
  // Sounds and particle effects.
  void CreateSoundSources();
  void CreateWheelDust();
  void PlayCrashSound();
  void EmitContactSparks(const platform::Collision& collision);
  void Dent(const platform::Collision& collision);
  platform::Sequence BoostSequence();

  std::vector<std::unique_ptr<DentState>> dentStates_;
  /// False when a required part is missing: the vehicle then does nothing at all.
  bool ready_ = false;
};

// The other public classes of the vehicle folder.
#include "vehicle/aicarontrack.hpp"
#include "vehicle/c_audio_source.hpp"
#include "vehicle/c_camera.hpp"
#include "vehicle/c_finisher.hpp"
#include "vehicle/c_fragments.hpp"
#include "vehicle/c_get_bounds.hpp"
#include "vehicle/c_input_manager.hpp"
#include "vehicle/c_launcher.hpp"
#include "vehicle/c_obstable.hpp"
#include "vehicle/c_settings.hpp"
#include "vehicle/c_skidmarks.hpp"
#include "vehicle/c_ui_controller.hpp"
#include "vehicle/checkrotation.hpp"
#include "vehicle/course_autopilot.hpp"
#include "vehicle/lightcontroller.hpp"
#include "vehicle/movecar.hpp"
#include "vehicle/session_hooks.hpp"

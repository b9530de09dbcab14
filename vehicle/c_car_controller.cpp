/*
 * Runs the player vehicle through run-up, launch, flight and crash. Awake checks the model and
 * sets `ready_`, without which the frame, physics and contact handlers do nothing. Update turns
 * input into `motorInput` and works out wheel pose and slip for sound and dust; FixedUpdate
 * applies that input as torque and uses the slip for skid marks. Launch sets `Islaunched`; a
 * contact or slide after `isControllable` goes off sets `Isonground`, which ends the flight hold.
 * Crash contacts also score obstacles, loosen parts and dent meshes against an undented copy.
 */
#include "vehicle/car_controller.hpp"

#include <cmath>
#include <string>

#include "platform/mesh/dent.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/render/mesh_filter.hpp"
#include "vehicle/c_audio_source.hpp"
#include "vehicle/c_input_manager.hpp"
#include "vehicle/c_launcher.hpp"
#include "vehicle/c_obstable.hpp"
#include "vehicle/c_settings.hpp"
#include "vehicle/c_skidmarks.hpp"
#include "vehicle/session_hooks.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "C_CarController";

// Tyre slip above which a wheel leaves a mark, and the body speed (m/s) a mark needs.
constexpr float kSkidSlip = 0.25f;
constexpr float kSkidSpeed = 1.0f;
// Sliding score: each wheel mark adds 0.2 once control is gone, so the threshold of 50 is passed
// after about 250 marks.
constexpr float kDragPerMark = 0.2f;
constexpr float kDragEventThreshold = 50.0f;
// Impacts weaker than this (m/s along the contact normal) leave no dent.
constexpr float kDentImpact = 5.0f;
// No vertex ends farther than this from its undented place (mesh units).
constexpr float kMaxDentDisplacement = 0.5f;

// Sounds: audible range of every vehicle source (m), and the speeds (km/h) at which the engine pitch
// and the wind reach their top.
constexpr float kSoundMinDistance = 5.0f;
constexpr float kSoundMaxDistance = 50.0f;
constexpr float kEngineTopSpeed = 150.0f;
constexpr float kWindTopSpeed = 150.0f;
// Particles: dust above this wheel slip; streak and smoke rates (per second) and their top speeds.
constexpr float kDustSlip = 0.5f;
constexpr float kStreakRate = 50.0f;
constexpr float kStreakTopSpeed = 200.0f;
constexpr float kSmokeRate = 5.0f;
constexpr float kSmokeTopSpeed = 50.0f;
constexpr int kSparksPerContact = 10;

void SetEmission(const std::vector<Handle<ParticleSystem>>& emitters, bool on) {
  for (auto& e : emitters)
    if (e) e->emission.enabled = on;
}

std::string MissingLayerMessage(const char* what, const std::string& layer) {
  return std::string(what) +
         " Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> Project Settings --> "
         "Tags & Layers, and create a new layer named ''" +
         layer + "''.";
}

}  // namespace

// One event shared by all vehicles, raised as the last step of Launch().
Isvehiclelauncheddel C_CarController::isvehiclelaunchedevent;

/// The fast dent of one deformable mesh, indexed once at the first dent.
struct C_CarController::DentState {
  // Lookup key, not owned: DeformMesh finds the right index by comparing this address with the
  // mesh it is given.
  Mesh* mesh = nullptr;
  std::unique_ptr<MeshDenter> denter;
};

// Defaulted here because destroying the held DentState objects needs their full definition, which
// stands just above.
C_CarController::C_CarController() = default;
C_CarController::~C_CarController() = default;

// ---------------------------------------------------------------- upgrade levels and prices

int C_CarController::currentEngineLevel() const { return PlayerPrefs::GetInt("_EngineLevel", 0); }
// Levels are read from the saved preferences on every call, so a new level counts from the next
// use; one never saved reads 0.
int C_CarController::currentBoostLevel() const { return PlayerPrefs::GetInt("_BoostLevel", 0); }
int C_CarController::currentBonusLevel() const { return PlayerPrefs::GetInt("_BonusLevel", 0); }

// Straight line from 1× at level 0 to 10× at level 100, so level 50 gives 5.5×. Engine torque and
// both boost forces are multiplied by it.
float C_CarController::LevelMultiplier(int level) {
  return mathf::Lerp(1.0f, 10.0f, static_cast<float>(level) / 100.0f);
}

// Rises from a tenth of the maximum at level 0 to the full maximum at level 100, with the fraction
// of a coin cut off. For a maximum of 1000, level 0 costs 100 and level 50 about 550.
int C_CarController::PriceForLevel(int level, int maximumPrice) {
  float fraction = mathf::Lerp(0.1f, 1.0f, static_cast<float>(level) / 100.0f);
  return static_cast<int>(fraction * static_cast<float>(maximumPrice));
}

int C_CarController::nextPriceForEngineUpgrade() const {
  return PriceForLevel(currentEngineLevel(), maximumPriceForEngineUpgrade);
}
int C_CarController::nextPriceForBoostUpgrade() const {
  return PriceForLevel(currentBoostLevel(), maximumPriceForBoostUpgrade);
}
int C_CarController::nextPriceForBonusUpgrade() const {
  return PriceForLevel(currentBonusLevel(), maximumPriceForBonusUpgrade);
}

// ---------------------------------------------------------------- set-up

bool C_CarController::CheckRequiredParts() {
  // Collects every gap before reporting, so a single message names them all.
  std::string missing;
  if (!GetComponent<Rigidbody>()) missing += " a body (Rigidbody on the vehicle object);";
  if (!COM) missing += " a centre-of-mass marker (COM);";
  if (wheels.empty()) missing += " wheels;";
  for (std::size_t i = 0; i < wheels.size(); ++i)
    if (!wheels[i].wheelCollider) missing += " a wheel collider for wheel " + std::to_string(i) + ";";
  if (missing.empty()) return true;
  // Drops the last semicolon, since the message goes on with a full stop.
  missing.pop_back();
  // A broken vehicle model is content the author must see, whatever the game's log switch says.
  log::Always(log::Level::Error, kTag,
              "vehicle '" + gameObject().name() + "' cannot drive: it lacks" + missing + ". It stays where it is.");
  return false;
}

void C_CarController::Awake() {
  // The lines below use the body, the marker and the wheel colliders without testing them, so this
  // check has to come first.
  ready_ = CheckRequiredParts();
  if (!ready_) return;
  rigid = GetComponent<Rigidbody>();
  rigid->SetCenterOfMass(transform().InverseTransformPoint(COM->transform().position()));
  SetLayersAndTag();
  for (Wheel& w : wheels) {
    w.wheelCollider->ConfigureVehicleSubsteps(10.0f, 5, 5);
    w.wheelCollider->mass = 100.0f;
  }
  CreateSoundSources();
  CreateWheelDust();
  CreateParts();
  skidmarks = Objects::FindObjectOfType<C_Skidmarks>();
  // A manager already in the scene is preferred to a new one from the settings. With neither,
  // `skidmarks` stays empty and FixedUpdate skips SkidStep, including its drag count and landing
  // test.
  if (!skidmarks) {
    C_Settings* settings = C_Settings::Instance();
    if (settings && settings->SkidmarksManager) {
      GameObject* made = Objects::Instantiate(settings->SkidmarksManager->gameObject(), Vector3::zero(),
                                              Quaternion::identity());
      if (made) skidmarks = made->GetComponent<C_Skidmarks>();
    }
  }
  SetEmission(boostParticles, false);
  // Holds only until the first frame: UpdateParticles switches the smoke on again while the
  // vehicle is not launched.
  SetEmission(Smokeparticles, false);
}

// Each failed check logs and returns, leaving the later steps undone. Without settings, a player
// layer name or a player tag, nothing on the vehicle changes.
void C_CarController::SetLayersAndTag() {
  C_Settings* settings = C_Settings::Instance();
  if (!settings) {
    log::Error(kTag, std::string("no settings asset at ") + C_Settings::kResourcePath +
                         ": the vehicle keeps its layers and tag.");
    return;
  }
  if (settings->playerLayer.empty()) {
    log::Error(kTag,
               "Player Layer is missing in Settings. Go to Skarvel --> Edit Settings, and set the layer of Player.");
    return;
  }
  if (settings->playerTag.empty()) {
    log::Error(kTag, "Player Tag is missing in Settings. Go to Skarvel --> Edit Settings, and set the tag of Player.");
    return;
  }
  const int playerLayer = Layers::NameToLayer(settings->playerLayer);
  if (playerLayer < 0) {
    log::Error(kTag, MissingLayerMessage("Player", settings->playerLayer));
    // The name is set but the engine has no such layer: the whole vehicle goes to layer 0 and its
    // tag stays as it was.
    gameObject().Visit([](GameObject& o) { o.setLayer(0); });
    return;
  }
  gameObject().Visit([playerLayer](GameObject& o) { o.setLayer(playerLayer); });
  gameObject().setTag(settings->playerTag);

  const int wheelLayer = Layers::NameToLayer(settings->wheelColliderLayer);
  auto wheelColliders = gameObject().GetComponentsInChildren<WheelCollider>(true);
  if (wheelLayer < 0) {
    log::Error(kTag, MissingLayerMessage("WheelCollider", settings->wheelColliderLayer));
    // Only the wheel colliders' objects fall back to layer 0; the rest keeps the player layer
    // given above.
    for (WheelCollider* w : wheelColliders) w->gameObject().setLayer(0);
    return;
  }
  // Has to follow the pass over the whole vehicle, which put these objects on the player layer
  // too.
  for (WheelCollider* w : wheelColliders) w->gameObject().setLayer(wheelLayer);
}

// ---------------------------------------------------------------- every frame

void C_CarController::Update() {
  if (!ready_ || !rigid) return;
  // Repeated every frame, so moving the COM marker during play shifts the balance at once.
  if (COM) rigid->SetCenterOfMass(transform().InverseTransformPoint(COM->transform().position()));
  C_InputManager* input = C_InputManager::Instance();
  // Without control or an input manager this is 0, which FixedUpdate turns into no drive and full
  // braking.
  motorInput = isControllable && input ? mathf::Clamp01(input->motorInput) : 0.0f;
  // Runs before the slip is refreshed, so the skid sound uses the previous frame's `totalSlip`,
  // while the dust gets this frame's `slip`.
  UpdateSounds();
  WheelPoseAndSlip();
  UpdateParticles();
}

int C_CarController::OwnLayersMask() const {
  // Rays of the wheels skip the vehicle's own layers (never "Default", which the ground shares).
  int mask = -1;
  // The mask starts at −1, with every layer bit set, and each own layer clears its bit: layer 8
  // clears bit 8. Clearing the same bit twice changes nothing.
  auto exclude = [&mask](int layer) {
    if (layer > 0) mask &= ~(1 << layer);
  };
  exclude(gameObject().layer());
  for (const Wheel& w : wheels)
    if (w.wheelCollider) exclude(w.wheelCollider->gameObject().layer());
  return mask;
}

void C_CarController::WheelPoseAndSlip() {
  const float scaleY = transform().localScale().y;
  const int mask = OwnLayersMask();
  float sum = 0;
  for (Wheel& w : wheels) {
    WheelCollider* collider = w.wheelCollider.get();
    if (!collider) continue;
    Transform& colliderTransform = collider->transform();
    const Vector3 centre = colliderTransform.TransformPoint(collider->center);
    const Quaternion colliderRotation = colliderTransform.rotation();
    const Vector3 up = colliderRotation * Vector3::up();
    WheelHit contact;
    collider->GetGroundHit(contact);

    if (GameObject* model = w.wheelModel.get()) {
      // Longest distance from the mount to the bottom of the tyre: suspension 0.2 and radius 0.4
      // at scale 1 give a ray of 0.6.
      const float reach = (collider->suspensionDistance + collider->radius) * scaleY;
      RaycastHit hit;
      // A part of the vehicle on some other layer gets through the mask, so a hit on any of its
      // children is also treated as no ground.
      const bool counted = Physics::Raycast(centre, -up, hit, reach, mask, false) &&
                           !(hit.transform && hit.transform->IsChildOf(transform()));
      // On ground the model's centre sits one radius above the hit, otherwise at full suspension
      // travel. With the numbers above, ground 0.5 below the mount puts the centre 0.1 below it;
      // no ground puts it 0.2 below.
      const Vector3 position = counted ? hit.point + up * (collider->radius * scaleY)
                                       : centre - up * (collider->suspensionDistance * scaleY);
      // One turn per minute is 360° in 60 s, or 6° per second, so 100 rpm adds 600° each second.
      // The angle is summed from frame to frame because rpm is only a rate.
      w.wheelRotation += collider->rpm() * 6.0f * Time::deltaTime();
      // The roll term: the z component of the collider's orientation taken as degrees (under 1°).
      const Quaternion spin = Quaternion::Euler(w.wheelRotation, collider->steerAngle, colliderRotation.z);
      model->transform().SetPositionAndRotation(position, colliderRotation * spin);
    }

    // Sizes are added, so slips of opposite sign cannot cancel: −0.3 forward and 0.5 sideways give
    // 0.8.
    w.slip = mathf::Clamp01(std::fabs(contact.forwardSlip) + std::fabs(contact.sidewaysSlip));
    sum += w.slip;
  }
  // Mean over the whole list; a wheel without a collider adds nothing but still counts. Four
  // wheels at 0.8, 0.4, 0 and 0 give 0.3, which UpdateSounds uses directly as a volume.
  totalSlip = wheels.empty() ? 0.0f : mathf::Clamp01(sum / static_cast<float>(wheels.size()));
}

// ---------------------------------------------------------------- every physics step

void C_CarController::FixedUpdate() {
  if (!ready_ || !rigid) return;
  const float dt = Time::deltaTime();
  // Metres per second to km/h, the unit of the top speeds used for sounds, particles and the
  // camera.
  speed = rigid->velocity().magnitude() * 3.6f;

  const float engine = LevelMultiplier(currentEngineLevel());
  for (Wheel& w : wheels) {
    if (!w.wheelCollider) continue;
    // A `motorTorque` of 100 at half throttle and engine level 50 gives 100 × 0.5 × 5.5 = 275.
    w.wheelCollider->motorTorque = w.canTorque ? motorTorque * motorInput * engine : 0.0f;
    // Brakes fade as the throttle opens: input 0.25 leaves 75% of `brakeTorque`, full throttle
    // none. Once control is gone the input is 0, so braking wheels stay fully braked.
    w.wheelCollider->brakeTorque = w.canBrake ? brakeTorque * mathf::Lerp(1.0f, 0.0f, motorInput) : 0.0f;
  }

  // Comes before the attitude hold, so a landing noticed by a slide ends that hold within the same
  // step.
  if (skidmarks) SkidStep();

  if (isControllable) {
    // Run-up stabiliser: yaw and roll removed, pitch follows the ground.
    rigid->SetRotation(Quaternion::Euler(transform().eulerAngles().x, 0.0f, 0.0f));
  }
  // Applies in free flight only. The booster suspends it because Applyboostertovehicle turns the
  // nose toward an angle of its own, and the two would pull against each other. Each step closes a
  // `dt` share of the remaining turn, 2% at 0.02 s.
  if (Islaunched && !isControllable && !Isonground && !Isboosterapplied) {
    // Flight attitude hold: toward 5° nose-up, heading +z, no roll.
    rigid->SetRotation(Quaternion::Lerp(rigid->rotation(), Quaternion::Euler(-5.0f, 0.0f, 0.0f), dt));
  }
}

void C_CarController::SkidStep() {
  const float dt = Time::deltaTime();
  const Vector3 velocity = rigid->velocity();
  for (Wheel& w : wheels) {
    if (!w.wheelCollider) continue;
    WheelHit contact;
    const bool touching = w.wheelCollider->GetGroundHit(contact);
    // A wheel in the air leaves no mark, whatever slip its last frame had.
    if (!touching || w.slip <= kSkidSlip) {
      // −1 means no earlier mark, so the trail is broken here and a later mark does not continue
      // from this one.
      w.lastSkidmark = -1;
      continue;
    }
    // Placed two steps of travel ahead of the contact: at 20 m/s and a 0.02 s step that is 0.8 m.
    Vector3 markPoint = contact.point + velocity * 2.0f * dt;
    if (velocity.magnitude() <= kSkidSpeed) {
      w.lastSkidmark = -1;
      continue;
    }
    // The returned index is kept per wheel and handed in with its next mark, which ties the marks
    // into a trail.
    w.lastSkidmark = skidmarks->AddSkidMark(markPoint, contact.normal, w.slip, w.lastSkidmark);
    // During the run-up marks are only drawn; they count as drag and as a landing once control is
    // gone.
    if (!isControllable) {
      Dragvalue += kDragPerMark;
      // Raised again for each further mark past the threshold with the rounded running total, so a
      // listener must replace its value, not add to it.
      if (Dragvalue > kDragEventThreshold) SessionEvents::_checkdragowevent.Raise(mathf::RoundToInt(Dragvalue));
      // Second way to notice a landing, beside OnCollisionEnter; the flag keeps this block from
      // running again on later marks.
      if (!Isonground) {
        log::Debug(kTag, "vehicle slides on the ground: landed");
        Isonground = true;
        ReleaseConstraints();
      }
    }
  }
}

void C_CarController::ReleaseConstraints() {
  // Lifts every constraint at once, leaving the body free to move and turn on all axes after the
  // landing.
  if (rigid) rigid->SetConstraints(RigidbodyConstraints::None);
}

// ---------------------------------------------------------------- launch and boost

void C_CarController::OnTriggerEnter(Collider& other) {
  if (!ready_) return;
  // Both conditions are needed: a launcher's solid colliders and triggers without a C_Launcher do
  // not launch.
  if (other.isTrigger && other.GetComponent<C_Launcher>()) Launch();
}

void C_CarController::Launch() {
  // The session is told first, while `Islaunched` may still be false; listeners of the event below
  // find the flag, gravity and smoke already changed.
  SessionCalls::Launch();
  Islaunched = true;
  Physics::SetGravity({0.0f, -9.81f, 0.0f});
  // Has to come with `Islaunched` set, otherwise UpdateParticles would switch the smoke back on in
  // the next frame.
  SetEmission(Smokeparticles, false);
  isvehiclelaunchedevent.Raise();
}

void C_CarController::Applyboostertovehicle() {
  // Each call gives one push and a small turn, so a lasting boost takes repeated calls. Unlike
  // BoostSequence, this reads `boostTime` without using it up.
  if (!ready_ || !rigid || !Islaunched) return;
  const float dt = Time::deltaTime();
  // The world forward direction handed over as a force in the vehicle's own axes.
  Vector3 force = transform().forward() * (2.0f * boostTorque * boostTime * LevelMultiplier(currentBoostLevel()));
  rigid->AddRelativeForce(force, ForceMode::Force);
  SetEmission(boostParticles, true);
  // Suspends the flight hold in FixedUpdate until Disableboostereffect clears it.
  Isboosterapplied = true;
  // Toward 25° nose-up at twice the rate of the flight hold: 4% of the remaining turn per call at
  // a 0.02 s step.
  rigid->SetRotation(Quaternion::Lerp(rigid->rotation(), Quaternion::Euler(-25.0f, 0.0f, 0.0f), 2.0f * dt));
}

void C_CarController::Disableboostereffect() {
  SetEmission(boostParticles, false);
  Isboosterapplied = false;
}

void C_CarController::Boost() {
  if (ready_) StartCoroutine(BoostSequence());
}

Sequence C_CarController::BoostSequence() {
  // One pass per frame until `boostTime` is used up, the push shrinking with the time left: at
  // boost level 0 and a `boostTorque` of 100, 2 s left gives 200 and 0.5 s gives 50. The time is
  // not refilled here, so starting again with none left goes straight to the switch-off below.
  while (boostTime > 0) {
    boostTime -= Time::deltaTime();
    if (rigid)
      rigid->AddRelativeForce(Vector3{0, 0, 1} * (boostTorque * boostTime * LevelMultiplier(currentBoostLevel())),
                              ForceMode::Force);
    SetEmission(boostParticles, true);
    // The source has been looping silently since Awake, so its volume alone turns the sound on and
    // off.
    if (nosClipSource) nosClipSource->volume = 1.0f;
    co_await WaitForFrames(1);
  }
  SetEmission(boostParticles, false);
  if (nosClipSource) nosClipSource->volume = 0.0f;
}

// ---------------------------------------------------------------- crash

void C_CarController::OnCollisionEnter(const Collision& collision) {
  if (!ready_) return;
  // Sound comes before the contact test below, so a collision reported without contact points is
  // still heard.
  PlayCrashSound();
  EmitContactSparks(collision);
  // Dent() reads the first contact unchecked, so it must not be reached with an empty list.
  if (!rigid || collision.contacts.empty()) return;

  // Sideways speed is cut to at most 1 m/s at every contact.
  Vector3 v = rigid->velocity();
  // Only world x is limited: (4, −2, 20) becomes (1, −2, 20), keeping fall and forward speed.
  if (v.x >= 1.0f) rigid->SetVelocity({1.0f, v.y, v.z});
  else if (v.x <= -1.0f) rigid->SetVelocity({-1.0f, v.y, v.z});

  // Nothing in these methods clears the flag, so after the first crash contact every later
  // collision is handled as a crash too.
  if (!isControllable) isCrashed = true;

  if (collision.gameObject) {
    if (C_Obstable* obstacle = collision.gameObject->GetComponentInParent<C_Obstable>()) {
      // The flag lives on the obstacle, so its points count once however often, or with however
      // many of its parts, it is hit.
      if (!obstacle->isCrashed) {
        crashScore += obstacle->points;
        obstacle->isCrashed = true;
      }
    }
  }

  // Repeated at each later collision: friction and joint limits get the same values again, while
  // the steering angle is drawn anew.
  if (isCrashed) {
    ReduceWheelFriction();
    SteerWheel();
    DamageParts();
  }

  Dent(collision);

  // Touching an object tagged Launcher after control is gone is no landing, so the flight hold and
  // the constraints stay in force.
  const bool hitLauncher = collision.gameObject && collision.gameObject->CompareTag("Launcher");
  if (!hitLauncher && !isControllable) {
    Isonground = true;
    ReleaseConstraints();
  }
}

void C_CarController::CreateParts() {
  for (DetachableJoint& d : detachableJoints) {
    ConfigurableJoint* joint = d.joint.get();
    if (!joint) continue;
    // The joint's own limits must be saved before the locking below overwrites them, as
    // DamageParts restores them from here. Running this again on locked joints would save Locked
    // as their limits, and a crash would then loosen nothing.
    d.jointMotionAngularX = joint->angularXMotion;
    d.jointMotionAngularY = joint->angularYMotion;
    d.jointMotionAngularZ = joint->angularZMotion;
    d.jointMotionX = joint->xMotion;
    d.jointMotionY = joint->yMotion;
    d.jointMotionZ = joint->zMotion;
    joint->SetAngularXMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularYMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularZMotion(ConfigurableJointMotion::Locked);
    joint->SetXMotion(ConfigurableJointMotion::Locked);
    joint->SetYMotion(ConfigurableJointMotion::Locked);
    joint->SetZMotion(ConfigurableJointMotion::Locked);
    // One strength bounds both force and torque, so a hard enough hit can tear off a part even
    // while it is locked.
    joint->SetBreakForce(static_cast<float>(d.strength));
    joint->SetBreakTorque(static_cast<float>(d.strength));
  }
}

void C_CarController::DamageParts() {
  for (DetachableJoint& d : detachableJoints) {
    ConfigurableJoint* joint = d.joint.get();
    if (!joint) continue;  // broken and gone
    // Gives the part back its own play: it can swing or shift, but stays attached until the break
    // limits are passed.
    joint->SetAngularXMotion(d.jointMotionAngularX);
    joint->SetAngularYMotion(d.jointMotionAngularY);
    joint->SetAngularZMotion(d.jointMotionAngularZ);
    joint->SetXMotion(d.jointMotionX);
    joint->SetYMotion(d.jointMotionY);
    joint->SetZMotion(d.jointMotionZ);
  }
}

void C_CarController::ReduceWheelFriction() {
  for (Wheel& w : wheels) {
    if (!w.wheelCollider) continue;
    // Set to a fixed value rather than scaled, so repeated crashes do not lower the grip further.
    w.wheelCollider->forwardFriction.stiffness = 0.5f;
    w.wheelCollider->sidewaysFriction.stiffness = 0.5f;
  }
}

void C_CarController::SteerWheel() {
  // One draw per crash collision; it only turns steerable wheels that already have a steer angle.
  const float angle = Random::Range(-45.0f, 45.0f);
  for (Wheel& w : wheels)
    if (w.canSteering && w.wheelCollider && w.wheelCollider->steerAngle != 0.0f) w.wheelCollider->steerAngle = angle;
}

void C_CarController::Dent(const Collision& collision) {
  const Vector3 n = collision.contacts.front().normal;
  // The closer the contact normal lies to the vehicle's up axis, the less speed counts: a flat
  // landing on the wheels gives 0, a hit on an upright wall counts in full.
  const Vector3 rv = collision.relativeVelocity * (1.0f - std::fabs(Vector3::Dot(transform().up(), n)));
  const float cos = std::fabs(Vector3::Dot(n, rv.normalized()));
  // The share of that speed along the normal. Hitting an upright wall squarely at 10 m/s gives 10
  // and dents; if the normal lies 0.6 along the up axis, the same hit shrinks to 4 and is ignored.
  const float impact = rv.magnitude() * cos;
  if (impact < kDentImpact) return;
  // The push in the vehicle's axes: 10 m/s with a `damageMultiplier` of 1 gives a length of 0.2.
  localVector = transform().InverseTransformDirection(rv) * damageMultiplier / 50.0f;
  // Taken on the first strong impact, before any vertex moves, because later dents are measured
  // from this copy.
  if (originalMeshData.empty()) LoadOriginalMeshData();
  // Filters and records are paired by index; a filter added after the copy was taken has no record
  // and is left out.
  for (std::size_t i = 0; i < deformableMeshFilters.size() && i < originalMeshData.size(); ++i) {
    MeshFilter* filter = deformableMeshFilters[i].get();
    Mesh* mesh = filter ? filter->mesh() : nullptr;
    if (!mesh) continue;
    DeformMesh(*mesh, originalMeshData[i], collision, cos, filter->transform(), Quaternion::identity());
  }
}

void C_CarController::LoadOriginalMeshData() {
  originalMeshData.clear();
  dentStates_.clear();
  for (auto& handle : deformableMeshFilters) {
    originalMeshVerts record;
    Mesh* mesh = handle ? handle->mesh() : nullptr;
    if (mesh) {
      record.meshVerts = mesh->vertices();
      auto state = std::make_unique<DentState>();
      state->mesh = mesh;
      state->denter = std::make_unique<MeshDenter>(*mesh, damageRadius * 0.5f);
      dentStates_.push_back(std::move(state));
    }
    // Added even when there is no mesh, so record i keeps belonging to filter i.
    originalMeshData.push_back(std::move(record));
  }
}

void C_CarController::DeformMesh(Mesh& mesh, const originalMeshVerts& originalMesh, const Collision& collision,
                                 float cos, Transform& meshTransform, Quaternion rot) {
  // Vertices are matched with the copy by index, so a different count would compare unrelated
  // vertices.
  if (originalMesh.meshVerts.size() != mesh.vertices().size()) {
    log::Error(kTag, "vehicle '" + gameObject().name() + "': mesh '" + mesh.name() +
                         "' no longer matches its undented copy; no dent.");
    return;
  }
  MeshDenter* denter = nullptr;
  for (auto& s : dentStates_)
    if (s->mesh == &mesh) denter = s->denter.get();
  // Reached when `originalMeshData` was filled without LoadOriginalMeshData, for instance through
  // its registered field, or when a filter now returns another mesh.
  if (!denter) {
    // A mesh dented for the first time here: index its undented shape from the record.
    Mesh undented = mesh;
    // Works on a copy carrying the recorded vertices, since the live mesh may already be dented.
    undented.SetVertices(originalMesh.meshVerts);
    auto state = std::make_unique<DentState>();
    state->mesh = &mesh;
    state->denter = std::make_unique<MeshDenter>(undented, damageRadius * 0.5f);
    denter = state->denter.get();
    dentStates_.push_back(std::move(state));
  }
  std::vector<Vector3> contacts;
  contacts.reserve(collision.contacts.size());
  // Contacts arrive in world space, while the denter compares them with mesh vertices.
  for (const ContactPoint& c : collision.contacts) contacts.push_back(meshTransform.InverseTransformPoint(c.point));
  DentSettings settings;
  // Computed by Dent() for the current impact, so DeformMesh depends on being called after it.
  settings.push = localVector;
  settings.radius = damageRadius;
  settings.impactCosine = cos;
  settings.randomize = randomizeVertices;
  settings.maxDisplacement = kMaxDentDisplacement;
  settings.rotation = rot;
  denter->Dent(mesh, contacts, settings);
}

// ---------------------------------------------------------------- sounds and particle effects

void C_CarController::CreateSoundSources() {
  // Looping and silent from the start; the frame update raises each one.
  auto looping = [this](const AudioClip& clip, const std::string& name) -> AudioSource* {
    // Without a clip the handle stays empty, and the code that sets volumes skips that sound.
    if (!clip) return nullptr;
    return C_AudioSource::NewAudioSource(&gameObject(), name, kSoundMinDistance, kSoundMaxDistance, 0.0f, clip,
                                         true, true, false);
  };
  // Called before `looping` tests the clip, so it has to cope with an empty one itself.
  auto nameOf = [](const AudioClip& clip) { return clip ? clip->name() : std::string(); };
  engineSource = looping(engineClip, nameOf(engineClip));
  windClipSource = looping(windClip, nameOf(windClip));
  nosClipSource = looping(nosClip, nameOf(nosClip));
  skidSource = looping(skidClip, "Skid Sound AudioSource");
}

void C_CarController::CreateWheelDust() {
  ParticleSystem* dust = wheelParticles.get();
  if (!dust) return;
  for (Wheel& w : wheels) {
    WheelCollider* collider = w.wheelCollider.get();
    if (!collider) continue;
    Transform& at = collider->transform();
    ParticleSystem* made = Objects::Instantiate(*dust, at.position(), at.rotation());
    if (!made) continue;
    // Off until UpdateParticles sees enough slip; each wheel has its own copy so that it can raise
    // dust alone.
    made->emission.enabled = false;
    made->transform().SetParent(&at, false);
    made->transform().setLocalPosition(Vector3::zero());
    made->transform().setLocalRotation(Quaternion::identity());
    w.particles = made;
  }
}

void C_CarController::UpdateSounds() {
  if (AudioSource* engine = engineSource.get()) {
    const float target = isControllable ? 1.0f : 0.0f;
    // Fades by a `deltaTime` share of the gap per frame, so the engine swells or dies away over a
    // few seconds instead of jumping.
    engine->volume = mathf::Lerp(engine->volume, target, Time::deltaTime());
    // At 75 km/h the pitch lies halfway between its two limits; at the same speed the wind below
    // is at half volume.
    engine->pitch = mathf::Lerp(minEngineSoundPitch, maxEngineSoundPitch, speed / kEngineTopSpeed);
  }
  if (AudioSource* wind = windClipSource.get()) wind->volume = mathf::Lerp(0.0f, 1.0f, speed / kWindTopSpeed);
  if (AudioSource* skid = skidSource.get()) skid->volume = totalSlip;
}

void C_CarController::UpdateParticles() {
  for (Wheel& w : wheels)
    if (ParticleSystem* dust = w.particles.get()) dust->emission.enabled = w.slip > kDustSlip;
  if (ParticleSystem* streaks = speedingParticles.get())
    streaks->emission.rateOverTime = mathf::Lerp(0.0f, kStreakRate, speed / kStreakTopSpeed);
  // Rates rise with speed: 100 km/h gives 25 streaks and 25 km/h gives 2.5 puffs of smoke per
  // second. At standstill the smoke is enabled but its rate is 0. After the launch this loop
  // stops, leaving the smoke as Launch() set it.
  if (!Islaunched) {
    for (auto& handle : Smokeparticles) {
      ParticleSystem* smoke = handle.get();
      if (!smoke) continue;
      smoke->emission.enabled = true;
      smoke->emission.rateOverTime = mathf::Lerp(0.0f, kSmokeRate, speed / kSmokeTopSpeed);
    }
  }
}

void C_CarController::PlayCrashSound() {
  if (crashClip.empty()) return;
  // Relies on the integer Range leaving out its upper bound: with three clips the index is 0, 1 or
  // 2.
  const AudioClip& clip = crashClip[static_cast<std::size_t>(Random::Range(0, static_cast<int>(crashClip.size())))];
  // The object goes once the clip has played out.
  C_AudioSource::NewAudioSource(&gameObject(), clip ? clip->name() : std::string("Crash Sound"), kSoundMinDistance,
                                kSoundMaxDistance, 1.0f, clip, false, true, true);
}

void C_CarController::EmitContactSparks(const Collision& collision) {
  if (collision.contacts.empty()) return;
  const Vector3 point = collision.contacts.front().point;
  for (auto& handle : contactParticles) {
    ParticleSystem* sparks = handle.get();
    if (!sparks) continue;
    // The emitters are shared by all impacts and moved to the first contact point before each
    // burst.
    sparks->transform().setPosition(point);
    sparks->Emit(kSparksPerContact);
  }
}

// ---------------------------------------------------------------- reflection

void Wheel::Reflect(TypeBuilder<Wheel>& t) {
  // Set-up switches and running state such as `slip` and `lastSkidmark` are registered alike.
  t.Field("wheelCollider", &Wheel::wheelCollider)
      .Field("wheelModel", &Wheel::wheelModel)
      .Field("canSteering", &Wheel::canSteering)
      .Field("canTorque", &Wheel::canTorque)
      .Field("canBrake", &Wheel::canBrake)
      .Field("wheelRotation", &Wheel::wheelRotation)
      .Field("slip", &Wheel::slip)
      .Field("lastSkidmark", &Wheel::lastSkidmark)
      .Field("particles", &Wheel::particles);
}
PLATFORM_REGISTER_TYPE(Wheel);

// Includes the limits saved by CreateParts, not only the joint and its strength.
void DetachableJoint::Reflect(TypeBuilder<DetachableJoint>& t) {
  t.Field("joint", &DetachableJoint::joint)
      .Field("jointMotionAngularX", &DetachableJoint::jointMotionAngularX)
      .Field("jointMotionAngularY", &DetachableJoint::jointMotionAngularY)
      .Field("jointMotionAngularZ", &DetachableJoint::jointMotionAngularZ)
      .Field("jointMotionX", &DetachableJoint::jointMotionX)
      .Field("jointMotionY", &DetachableJoint::jointMotionY)
      .Field("jointMotionZ", &DetachableJoint::jointMotionZ)
      .Field("strength", &DetachableJoint::strength);
}
PLATFORM_REGISTER_TYPE(DetachableJoint);

void originalMeshVerts::Reflect(TypeBuilder<originalMeshVerts>& t) { t.Field("meshVerts", &originalMeshVerts::meshVerts); }
PLATFORM_REGISTER_TYPE(originalMeshVerts);

void C_CarController::Reflect(TypeBuilder<C_CarController>& t) {
  // `originalMeshData` is registered but `dentStates_` is not, so a record can exist without its
  // index; DeformMesh then builds the index.
  t.Field("rigid", &C_CarController::rigid)
      .Field("COM", &C_CarController::COM)
      .Field("isControllable", &C_CarController::isControllable)
      .Field("isCrashed", &C_CarController::isCrashed)
      .Field("skidmarks", &C_CarController::skidmarks)
      .Field("wheels", &C_CarController::wheels)
      .Field("motorTorque", &C_CarController::motorTorque)
      .Field("boostTorque", &C_CarController::boostTorque)
      .Field("brakeTorque", &C_CarController::brakeTorque)
      .Field("motorInput", &C_CarController::motorInput)
      .Field("boostTime", &C_CarController::boostTime)
      .Field("speed", &C_CarController::speed)
      .Field("crashScore", &C_CarController::crashScore)
      .Field("totalSlip", &C_CarController::totalSlip)
      .Field("boostParticles", &C_CarController::boostParticles)
      .Field("contactParticles", &C_CarController::contactParticles)
      .Field("Smokeparticles", &C_CarController::Smokeparticles)
      .Field("wheelParticles", &C_CarController::wheelParticles)
      .Field("speedingParticles", &C_CarController::speedingParticles)
      .Field("detachableJoints", &C_CarController::detachableJoints)
      .Field("engineSource", &C_CarController::engineSource)
      .Field("windClipSource", &C_CarController::windClipSource)
      .Field("nosClipSource", &C_CarController::nosClipSource)
      .Field("skidSource", &C_CarController::skidSource)
      .Field("engineClip", &C_CarController::engineClip)
      .Field("windClip", &C_CarController::windClip)
      .Field("engineStartClip", &C_CarController::engineStartClip)
      .Field("nosClip", &C_CarController::nosClip)
      .Field("skidClip", &C_CarController::skidClip)
      .Field("crashClip", &C_CarController::crashClip)
      .Field("minEngineSoundPitch", &C_CarController::minEngineSoundPitch)
      .Field("maxEngineSoundPitch", &C_CarController::maxEngineSoundPitch)
      .Field("deformableMeshFilters", &C_CarController::deformableMeshFilters)
      .Field("randomizeVertices", &C_CarController::randomizeVertices)
      .Field("damageRadius", &C_CarController::damageRadius)
      .Field("damageMultiplier", &C_CarController::damageMultiplier)
      .Field("localVector", &C_CarController::localVector)
      .Field("originalMeshData", &C_CarController::originalMeshData)
      .Field("maximumPriceForEngineUpgrade", &C_CarController::maximumPriceForEngineUpgrade)
      .Field("maximumPriceForBoostUpgrade", &C_CarController::maximumPriceForBoostUpgrade)
      .Field("maximumPriceForBonusUpgrade", &C_CarController::maximumPriceForBonusUpgrade)
      .Field("Dragvalue", &C_CarController::Dragvalue)
      .Field("Isonground", &C_CarController::Isonground)
      .Field("Islaunched", &C_CarController::Islaunched)
      .Field("Isboosterapplied", &C_CarController::Isboosterapplied);
  // Levels and prices have no field behind them: each getter works them out from the saved
  // preferences when asked.
  t.Property("currentEngineLevel", [](const C_CarController& c) { return c.currentEngineLevel(); })
      .Property("currentBoostLevel", [](const C_CarController& c) { return c.currentBoostLevel(); })
      .Property("currentBonusLevel", [](const C_CarController& c) { return c.currentBonusLevel(); })
      .Property("nextPriceForEngineUpgrade", [](const C_CarController& c) { return c.nextPriceForEngineUpgrade(); })
      .Property("nextPriceForBoostUpgrade", [](const C_CarController& c) { return c.nextPriceForBoostUpgrade(); })
      .Property("nextPriceForBonusUpgrade", [](const C_CarController& c) { return c.nextPriceForBonusUpgrade(); });
  // Operations are registered by name, so renaming a method here also means keeping or changing
  // the string its callers use.
  t.Operation("Applyboostertovehicle", &C_CarController::Applyboostertovehicle)
      .Operation("Disableboostereffect", &C_CarController::Disableboostereffect)
      .Operation("Boost", &C_CarController::Boost)
      .Operation("CreateParts", &C_CarController::CreateParts)
      .Operation("DamageParts", &C_CarController::DamageParts)
      .Operation("ReduceWheelFriction", &C_CarController::ReduceWheelFriction)
      .Operation("SteerWheel", &C_CarController::SteerWheel)
      .Operation("LoadOriginalMeshData", &C_CarController::LoadOriginalMeshData);
}
PLATFORM_REGISTER_TYPE(C_CarController);

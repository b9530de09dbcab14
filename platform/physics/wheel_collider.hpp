#pragma once
// A ray-cast wheel on a body: a suspension spring along the wheel's down axis, a spinning wheel driven by
// motor and brake torque, and tyre forces from slip through two friction curves. The world steps it
// before each rigid-body step; the body feels the suspension and tyre forces at the contact point.

#include "platform/physics/physics_types.hpp"

namespace platform::physics {

class PhysicsWorld;

/// Friction as a function of slip, the engine convention: rises from 0 to (extremumSlip, extremumValue),
/// falls to (asymptoteSlip, asymptoteValue) and stays there. Values are multiples of the wheel load;
/// `stiffness` scales the whole curve (0.5 after a crash halves the grip).
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  /// Friction coefficient (before stiffness) at |slip|.
  float Evaluate(float slip) const;

  static WheelFrictionCurve Forward() { return {}; }
  static WheelFrictionCurve Sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
};

/// Suspension spring. The spring carries the wheel's share of the body's weight at `targetPosition`
/// and pushes back by `spring` N/m away from it; `damper` in N·s/m.
struct SuspensionSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;  ///< rest point along the travel: 0 fully compressed, 1 fully extended
};

struct WheelDesc {
  Vector3 center;       ///< suspension top in the body's frame (from its origin); the wheel hangs below it
  Quaternion rotation;  ///< wheel frame in the body's frame: forward +z, up +y, axle +x
  float radius = 0.5f;
  float mass = 20.0f;   ///< kg, sets the spin inertia 0.5 · mass · radius²
  float suspensionDistance = 0.3f;
  float wheelDampingRate = 0.25f;  ///< N·m·s/rad, slows a free-spinning wheel
  SuspensionSpring suspensionSpring;
  WheelFrictionCurve forwardFriction = WheelFrictionCurve::Forward();
  WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::Sideways();
  bool tractionControl = false;
  int layer = 0;        ///< the ray sees only layers that collide with this one
  void* user = nullptr;
};

struct WheelHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0.0f;         ///< suspension force, N
  float forwardSlip = 0.0f;   ///< slip ratio, -1..1: positive when the tyre spins faster than the ground
  float sidewaysSlip = 0.0f;  ///< slip angle in radians, signed along `sidewaysDir`
};

class WheelCollider {
 public:
  void* user = nullptr;

  Body* body() const { return body_; }
  uint32_t id() const { return id_; }

  /// N·m on the axle; positive drives forward.
  float motorTorque = 0.0f;
  /// N·m, >= 0; slows the wheel's spin toward zero.
  float brakeTorque = 0.0f;
  /// Degrees about the wheel's up axis; positive turns right.
  float steerAngle = 0.0f;

  float radius() const { return radius_; }
  void SetRadius(float radius);
  float mass() const { return mass_; }
  void SetMass(float mass);
  float suspensionDistance() const { return suspensionDistance_; }
  void SetSuspensionDistance(float distance);
  float wheelDampingRate = 0.25f;
  SuspensionSpring suspensionSpring;
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction;
  /// Holds a driven wheel's spin below the slip of its forward grip peak (kTractionSlipShare of it): the
  /// motor torque that would spin the tyre further is cut, as a drivetrain's traction control does.
  bool tractionControl = false;
  int layer() const { return layer_; }
  void SetLayer(int layer);

  Pose localPose() const { return local_; }
  void SetLocalPose(const Pose& local) { local_ = local; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  /// Revolutions per minute of the wheel's spin.
  float rpm() const;
  bool isGrounded() const { return grounded_; }
  /// The ground contact of the last step; false (and `hit` reset) when the wheel touches nothing.
  bool GetGroundHit(WheelHit& hit) const;
  /// Wheel centre at its current suspension travel and its rotation (body, steer, then spin), for drawing.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  /// Suspension top in world space and the wheel's axes.
  Vector3 worldCenter() const;
  Quaternion worldRotation() const;
  /// The share of the body's mass this wheel carries.
  float sprungMass() const;

  /// Splits the tyre integration of the wheel's whole vehicle (every wheel on the same body) into
  /// `stepsBelow` sub-steps under `speedThreshold` m/s and `stepsAbove` sub-steps above it.
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

 private:
  friend class PhysicsWorld;
  WheelCollider() = default;

  PhysicsWorld* world_ = nullptr;
  Body* body_ = nullptr;
  uint32_t id_ = 0;
  Pose local_;
  float radius_ = 0.5f;
  float mass_ = 20.0f;
  float suspensionDistance_ = 0.3f;
  int layer_ = 0;
  bool enabled_ = true;

  // State of the last step.
  float angularVelocity_ = 0.0f;  // rad/s about the axle
  float spinAngle_ = 0.0f;        // degrees, for drawing
  float extension_ = 0.0f;        // suspension top to wheel centre, metres
  bool grounded_ = false;
  WheelHit hit_;
};

}  // namespace platform::physics

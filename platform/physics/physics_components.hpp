#pragma once
// The physics world as scene components: Rigidbody, the colliders, WheelCollider and ConfigurableJoint,
// and the engine system that steps the world in the fixed step.
//
// Each fixed step, after the FixedUpdate calls, PhysicsSystem::FixedStep:
//   1. takes the project's layer matrix (Layers::Collide) and builds the physics objects of components
//      that were enabled, moved to another body or changed shape since the last step;
//   2. moves bodies, static colliders and wheels whose transforms were moved by game code
//      (a kinematic body sweeps to its new pose, a dynamic one teleports);
//   3. steps the world;
//   4. writes the poses of awake dynamic bodies back to their transforms;
//   5. calls OnTriggerEnter and OnCollisionEnter, and destroys joints that broke.
// A collider belongs to the nearest enabled Rigidbody on its object or a parent; without one it is
// static. Trigger and collision calls go to the components of the collider's object and, when the
// collider belongs to a body on another object, to the components of the body's object too.

#include <memory>
#include <vector>

#include "platform/physics/physics_world.hpp"
#include "platform/scene/engine.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

using ForceMode = physics::ForceMode;
using ConfigurableJointMotion = physics::JointMotion;

/// Freeze flags of a Rigidbody under their component names: the world's physics::Freeze flags.
namespace RigidbodyConstraints {
inline constexpr int None = physics::Freeze::None;
inline constexpr int FreezePositionX = physics::Freeze::PositionX;
inline constexpr int FreezePositionY = physics::Freeze::PositionY;
inline constexpr int FreezePositionZ = physics::Freeze::PositionZ;
inline constexpr int FreezeRotationX = physics::Freeze::RotationX;
inline constexpr int FreezeRotationY = physics::Freeze::RotationY;
inline constexpr int FreezeRotationZ = physics::Freeze::RotationZ;
inline constexpr int FreezePosition = physics::Freeze::Position;
inline constexpr int FreezeRotation = physics::Freeze::Rotation;
inline constexpr int FreezeAll = physics::Freeze::All;
}  // namespace RigidbodyConstraints

struct WheelFrictionCurve : physics::WheelFrictionCurve {
  WheelFrictionCurve() = default;
  WheelFrictionCurve(const physics::WheelFrictionCurve& c) : physics::WheelFrictionCurve(c) {}
  static void Reflect(TypeBuilder<WheelFrictionCurve>& t);
};

/// Suspension spring of a wheel: spring (N/m), damper (N·s/m), targetPosition (0 compressed .. 1 extended).
struct JointSpring : physics::SuspensionSpring {
  static void Reflect(TypeBuilder<JointSpring>& t);
};

struct WheelHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir;
  Vector3 sidewaysDir;
  float force = 0.0f;
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  ///< the collider's transform
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
  float maxAngularVelocity = 7.0f;
  int interpolation = 0;            ///< kept for the scene files; the renderer does not interpolate
  int collisionDetectionMode = 0;   ///< 0 discrete, anything else sweeps fast motion

  static void Reflect(TypeBuilder<Rigidbody>& t);

  // The setters below act at once; field writes take effect at the next fixed step.
  void SetMass(float kilograms);
  void SetDrag(float value);
  void SetAngularDrag(float value);
  void SetUseGravity(bool value);
  void SetIsKinematic(bool value);
  void SetConstraints(int freezeFlags);
  void SetMaxAngularVelocity(float radiansPerSecond);

  Vector3 velocity();
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity();
  void SetAngularVelocity(Vector3 w);
  /// In the body's local space (from its object's origin).
  Vector3 centerOfMass();
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass();
  Vector3 position();
  Quaternion rotation();
  /// Teleports the body and its transform.
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  /// Kinematic bodies sweep to the pose in the next step and push what they meet.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  Vector3 GetPointVelocity(Vector3 worldPoint);
  void Sleep();
  void WakeUp();
  bool IsSleeping();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The physics body (created on first use).
  physics::Body& body();

 private:
  friend class PhysicsSystem;
  void PushSettings();
  physics::Body* body_ = nullptr;
  std::uint64_t syncedVersion_ = ~0ull;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  float friction = 0.6f;
  float bounciness = 0.0f;

  /// The body this collider belongs to, nullptr when static.
  Rigidbody* attachedRigidbody() const { return attached_.get(); }
  physics::Collider* physicsCollider() const { return collider_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  friend class PhysicsSystem;
  /// The shape in the collider's own object space, before scale.
  virtual void Describe(physics::ColliderDesc& desc) const = 0;
  /// Marks the shape for rebuilding at the next fixed step (after changing its fields in code).
  void Rebuild();

 private:
  physics::Collider* collider_ = nullptr;
  Handle<Rigidbody> attached_;
  bool dirty_ = true;
  std::uint64_t syncedVersion_ = ~0ull;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size{1, 1, 1};
  static void Reflect(TypeBuilder<BoxCollider>& t);

 protected:
  void Describe(physics::ColliderDesc& desc) const override;
};

class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  static void Reflect(TypeBuilder<SphereCollider>& t);

 protected:
  void Describe(physics::ColliderDesc& desc) const override;
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  ///< 0 x, 1 y, 2 z
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

 protected:
  void Describe(physics::ColliderDesc& desc) const override;
};

/// A collider from mesh data. Static or kinematic: the triangles as they are; on a dynamic body (or
/// with `convex`): their convex hull. The mesh module hands the data over with SetMesh.
class MeshCollider : public Collider {
 public:
  bool convex = false;
  static void Reflect(TypeBuilder<MeshCollider>& t);
  void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> triangles);

 protected:
  void Describe(physics::ColliderDesc& desc) const override;

 private:
  std::vector<Vector3> vertices_;
  std::vector<uint32_t> triangles_;
};

class WheelCollider : public Component {
 public:
  Vector3 center;  ///< suspension top in the object's space
  float radius = 0.5f;
  float mass = 20.0f;
  float suspensionDistance = 0.3f;
  float wheelDampingRate = 0.25f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction = physics::WheelFrictionCurve::Forward();
  WheelFrictionCurve sidewaysFriction = physics::WheelFrictionCurve::Sideways();
  float motorTorque = 0.0f;
  float brakeTorque = 0.0f;
  float steerAngle = 0.0f;

  static void Reflect(TypeBuilder<WheelCollider>& t);

  float rpm() const;
  bool isGrounded() const;
  bool GetGroundHit(WheelHit& hit) const;
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
  Rigidbody* attachedRigidbody() const { return attached_.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  physics::WheelCollider* wheel_ = nullptr;
  Handle<Rigidbody> attached_;
  bool dirty_ = true;
  float substepThreshold_ = 5.0f;
  int substepsBelow_ = 5;
  int substepsAbove_ = 1;
};

/// A joint between this object's Rigidbody and `connectedBody` (or the world). Destroyed when it breaks.
class ConfigurableJoint : public Component {
 public:
  Handle<Rigidbody> connectedBody;
  Vector3 anchor;
  Vector3 axis{1, 0, 0};
  Vector3 secondaryAxis{0, 1, 0};
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  float linearLimit = 0.0f;
  float lowAngularXLimit = 0.0f;
  float highAngularXLimit = 0.0f;
  float angularYLimit = 0.0f;
  float angularZLimit = 0.0f;
  float breakForce = physics::kInfinity;
  float breakTorque = physics::kInfinity;
  bool enableCollision = false;

  static void Reflect(TypeBuilder<ConfigurableJoint>& t);

  // Act at once on a live joint.
  void SetXMotion(ConfigurableJointMotion m);
  void SetYMotion(ConfigurableJointMotion m);
  void SetZMotion(ConfigurableJointMotion m);
  void SetAngularXMotion(ConfigurableJointMotion m);
  void SetAngularYMotion(ConfigurableJointMotion m);
  void SetAngularZMotion(ConfigurableJointMotion m);
  void SetBreakForce(float newtons);
  void SetBreakTorque(float newtonMetres);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  void SetMotion(int axis, ConfigurableJointMotion m);
  physics::ConfigurableJoint* joint_ = nullptr;
  bool dirty_ = true;
};

}  // namespace platform

// The system that steps the world and keeps it in step with these components.
#include "platform/physics/physics_system.hpp"

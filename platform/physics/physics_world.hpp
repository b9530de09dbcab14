#pragma once
// The physics world of the engine, on Bullet: bodies made of colliders, static colliders, triggers,
// ray-cast wheels and six-axis joints, a 32-layer collision matrix, ray casts, and the events of each
// step. The world keeps no time accumulator: the engine calls `Step` once per fixed step. Every object is
// owned by the world and carries an opaque `user` pointer for its owner; pointers stay valid until the
// matching Destroy call or the world's end.
//
// One step, in order: attached triggers follow their bodies, wheels apply suspension and tyre forces,
// Bullet integrates and solves (angular speed capped, freeze flags applied), joints over their break
// values are taken out, then contacts are gathered per collider pair and the pairs that did not touch in
// the previous step become enter events. Event lists stay readable until the next `Step`.

#include <memory>
#include <vector>

#include "platform/physics/configurable_joint.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/physics/wheel_collider.hpp"

class btRigidBody;
class btCompoundShape;
class btCollisionObject;
class btCollisionShape;
class btTriangleMesh;

namespace platform::physics {

class PhysicsWorld;
struct WorldInternals;

class Collider {
 public:
  ~Collider();
  void* user = nullptr;

  uint32_t id() const { return id_; }
  Body* body() const { return body_; }
  ShapeType type() const { return type_; }
  bool isTrigger() const { return isTrigger_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);
  float friction() const { return friction_; }
  void SetFriction(float friction) { friction_ = friction; }
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness) { bounciness_ = bounciness; }

  bool enabled() const { return enabled_; }
  /// A disabled collider takes no part in contacts, triggers, rays or its body's mass.
  void SetEnabled(bool enabled);

  /// Shape placement in the owner's frame (body origin, or the static pose).
  Pose localPose() const { return local_; }
  void SetLocalPose(const Pose& local);
  /// Frame of a collider without a body; ignored for colliders on a body.
  void SetStaticPose(const Pose& pose);
  /// The shape's frame in world space.
  Pose worldPose() const;

 private:
  friend class PhysicsWorld;
  friend class Body;
  friend struct WorldInternals;
  Collider() = default;

  PhysicsWorld* world_ = nullptr;
  uint32_t id_ = 0;
  Body* body_ = nullptr;
  ShapeType type_ = ShapeType::Box;
  bool isTrigger_ = false;
  int layer_ = 0;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  bool enabled_ = true;
  float volume_ = 0.0f;
  Pose local_;
  Pose staticPose_;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btTriangleMesh> mesh_;
  // Standalone Bullet object: static colliders and every trigger (a trigger on a body follows it).
  std::unique_ptr<btCollisionObject> object_;
  bool inWorld_ = false;
  int childIndex_ = -1;  // index in the body's compound, solid colliders on a body only
};

class Body {
 public:
  ~Body();
  void* user = nullptr;

  uint32_t id() const { return id_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<WheelCollider*>& wheels() const { return wheels_; }

  Pose pose() const;
  Vector3 position() const { return pose().position; }
  Quaternion rotation() const { return pose().rotation; }
  /// Teleports (a kinematic body too, without gaining velocity) and wakes the body.
  void SetPose(const Pose& pose);
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  /// Kinematic bodies: the pose to reach by the end of the next step; the body gets the velocity
  /// that takes it there and pushes what it meets. Dynamic bodies teleport as with `SetPose`.
  void MovePose(const Pose& pose);

  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 angularVelocity);
  /// Velocity of a world point moving with the body.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Centre of mass in the body's frame (from its origin). Setting it fixes it; `ResetCenterOfMass`
  /// returns to the volume-weighted centre of the colliders.
  Vector3 centerOfMass() const { return com_; }
  void SetCenterOfMass(Vector3 local);
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;
  /// Principal moments in the body's frame, kg·m², from the colliders.
  Vector3 inertiaTensor() const { return inertia_; }

  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t freezeFlags);
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  bool continuousCollision() const { return continuous_; }
  void SetContinuousCollision(bool continuous);

  bool enabled() const { return enabled_; }
  /// A disabled body leaves the simulation with its colliders, wheels and joints, keeping its state.
  void SetEnabled(bool enabled);

  bool IsSleeping() const;
  /// Stops the body until something touches it, a force is applied or it is woken.
  void Sleep();
  void WakeUp();

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// `force` in the body's axes.
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// `torque` in the body's axes.
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class WheelCollider;
  friend class ConfigurableJoint;
  friend struct WorldInternals;
  Body();

  void RefreshDamping();
  void RefreshFactors();
  void RefreshGravity();

  PhysicsWorld* world_ = nullptr;
  uint32_t id_ = 0;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> rb_;
  std::vector<Collider*> colliders_;       // every collider, creation order
  std::vector<Collider*> children_;        // solid enabled colliders, by compound index
  std::vector<WheelCollider*> wheels_;
  std::vector<ConfigurableJoint*> joints_;
  float mass_ = 1.0f;
  Vector3 com_;
  Vector3 inertia_{1, 1, 1};
  bool autoCom_ = true;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool continuous_ = false;
  bool enabled_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  uint32_t constraints_ = 0;
  LayerMask solidLayers_ = 0;
  Vector3 preStepVelocity_;
  // Vehicle sub-stepping of the wheels on this body.
  float substepThreshold_ = 5.0f;
  int substepsBelow_ = 5;
  int substepsAbove_ = 1;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);

  /// Layers a and b (0..31) collide, meet in ray casts of each other's masks and wheel rays. All pairs
  /// collide by default. Changing a pair re-filters existing contacts.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  /// Layers that collide with `layer`.
  LayerMask CollisionMaskOf(int layer) const;

  Body* CreateBody(const BodyDesc& desc);
  /// Destroys the body with its colliders, wheels and joints.
  void DestroyBody(Body* body);
  /// A collider on `body`, or a static one placed at `staticPose` when `body` is nullptr. Bad input
  /// (an empty hull or mesh, a layer outside 0..31, non-positive sizes) logs one error line and gives nullptr.
  Collider* CreateCollider(const ColliderDesc& desc, Body* body = nullptr, const Pose& staticPose = {});
  void DestroyCollider(Collider* collider);
  WheelCollider* CreateWheel(Body* body, const WheelDesc& desc);
  void DestroyWheel(WheelCollider* wheel);
  ConfigurableJoint* CreateJoint(const JointDesc& desc);
  void DestroyJoint(ConfigurableJoint* joint);

  /// Advances the world by `dt` seconds (0.02 by default) in one step.
  void Step(float dt = 0.02f);
  /// Number of steps taken so far.
  uint64_t stepCount() const { return stepCount_; }

  const std::vector<CollisionEvent>& collisionEnters() const { return collisionEnters_; }
  const std::vector<TriggerEvent>& triggerEnters() const { return triggerEnters_; }
  const std::vector<JointBreakEvent>& jointBreaks() const { return jointBreaks_; }

  /// Closest hit along `direction` (normalised here) within `maxDistance`, on the layers of `mask`.
  /// Colliders whose shape contains `origin` may be missed. `ignore` skips one body's colliders.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
               LayerMask mask = kAllLayers, bool includeTriggers = false, const Body* ignore = nullptr);

  const std::vector<Body*>& bodies() const { return bodies_; }

 private:
  friend class Body;
  friend class Collider;
  friend class WheelCollider;
  friend class ConfigurableJoint;
  friend struct WorldInternals;
  friend class DynamicsWorld;

  /// Ray test without refreshing the bounds of moved objects.
  bool CastRay(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
               bool includeTriggers, const Body* ignore);
  void RebuildCompound(Body& body);
  void RebuildMassProperties(Body& body, Vector3 oldCom);
  void RefreshProxy(btCollisionObject* object);
  void AddBodyToWorld(Body& body);
  void RemoveBodyFromWorld(Body& body);
  void AddColliderObject(Collider& collider);
  void RemoveColliderObject(Collider& collider);
  void SyncAttachedTriggers(Body& body);
  void UpdateJointState(ConfigurableJoint& joint);
  void UpdateJointFrames(ConfigurableJoint& joint);
  void ForgetCollider(const Collider* collider);
  void SimulateWheels(float dt);
  void SimulateVehicle(Body& body, float dt);
  void CheckJointBreaks();
  void CollectContacts();
  void ClampAngularVelocities();
  void RefreshAabbs();

  std::unique_ptr<WorldInternals> in_;
  Vector3 gravity_{0, -9.81f, 0};
  LayerMask matrix_[kLayerCount];
  float dampingStep_ = 0.02f;
  uint64_t stepCount_ = 0;
  uint32_t nextId_ = 1;
  bool aabbsDirty_ = true;
  std::vector<Body*> bodies_;
  std::vector<std::unique_ptr<Body>> ownedBodies_;
  std::vector<std::unique_ptr<Collider>> colliders_;  // static and body colliders, creation order
  std::vector<std::unique_ptr<WheelCollider>> wheels_;
  std::vector<std::unique_ptr<ConfigurableJoint>> joints_;
  std::vector<uint64_t> touching_;  // collider pairs in contact after the last step, sorted
  std::vector<CollisionEvent> collisionEnters_;
  std::vector<TriggerEvent> triggerEnters_;
  std::vector<JointBreakEvent> jointBreaks_;
};

}  // namespace platform::physics

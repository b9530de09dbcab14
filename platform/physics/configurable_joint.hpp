#pragma once
// A six-axis joint between a body and a connected body (or the world): each of the three linear and
// three angular axes of the joint frame is locked, limited or free. A joint whose force or torque
// exceeds its break values is taken out of the simulation and reported once.

#include <memory>

#include "platform/physics/physics_types.hpp"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace platform::physics {

class PhysicsWorld;

enum class JointMotion { Locked, Limited, Free };

struct JointDesc {
  Body* body = nullptr;           ///< the joint's own body; required
  Body* connectedBody = nullptr;  ///< nullptr anchors the joint to the world
  Vector3 anchor;                 ///< in `body`'s frame (from its origin); the connected side is placed
                                  ///< where the anchor is at creation
  Vector3 axis{1, 0, 0};          ///< joint x axis in `body`'s frame
  Vector3 secondaryAxis{0, 1, 0}; ///< joint y axis (made orthogonal to `axis`)
  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
              angularZMotion = JointMotion::Free;
  float linearLimit = 0.0f;        ///< metres, for every limited linear axis: [-limit, +limit]
  float lowAngularXLimit = 0.0f;   ///< degrees
  float highAngularXLimit = 0.0f;  ///< degrees
  float angularYLimit = 0.0f;      ///< degrees, symmetric
  float angularZLimit = 0.0f;      ///< degrees, symmetric
  float breakForce = kInfinity;    ///< N
  float breakTorque = kInfinity;   ///< N·m
  bool enableCollision = false;    ///< let the two bodies collide with each other
  void* user = nullptr;
};

class ConfigurableJoint {
 public:
  ~ConfigurableJoint();
  void* user = nullptr;

  Body* body() const { return body_; }
  Body* connectedBody() const { return connected_; }
  uint32_t id() const { return id_; }
  /// True once the joint broke; it then holds nothing and waits for `PhysicsWorld::DestroyJoint`.
  bool broken() const { return broken_; }

  JointMotion xMotion() const { return motion_[0]; }
  JointMotion yMotion() const { return motion_[1]; }
  JointMotion zMotion() const { return motion_[2]; }
  JointMotion angularXMotion() const { return motion_[3]; }
  JointMotion angularYMotion() const { return motion_[4]; }
  JointMotion angularZMotion() const { return motion_[5]; }
  /// Axis 0..2 linear x, y, z; 3..5 angular x, y, z.
  JointMotion motion(int axis) const { return motion_[axis]; }
  void SetMotion(int axis, JointMotion motion);
  void SetXMotion(JointMotion m) { SetMotion(0, m); }
  void SetYMotion(JointMotion m) { SetMotion(1, m); }
  void SetZMotion(JointMotion m) { SetMotion(2, m); }
  void SetAngularXMotion(JointMotion m) { SetMotion(3, m); }
  void SetAngularYMotion(JointMotion m) { SetMotion(4, m); }
  void SetAngularZMotion(JointMotion m) { SetMotion(5, m); }

  float breakForce = kInfinity;
  float breakTorque = kInfinity;

  /// Force and torque the joint transmitted in the last step.
  float currentForce() const { return force_; }
  float currentTorque() const { return torque_; }

 private:
  friend class PhysicsWorld;
  ConfigurableJoint();
  void ApplyLimits();

  PhysicsWorld* world_ = nullptr;
  uint32_t id_ = 0;
  Body* body_ = nullptr;
  Body* connected_ = nullptr;
  JointDesc desc_;
  JointMotion motion_[6] = {};
  Pose frameA_;  // joint frame in body's origin frame
  Pose frameB_;  // joint frame in the connected body's origin frame (world when none)
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  std::unique_ptr<btJointFeedback> feedback_;
  bool inWorld_ = false;
  bool broken_ = false;
  float force_ = 0.0f;
  float torque_ = 0.0f;
};

}  // namespace platform::physics

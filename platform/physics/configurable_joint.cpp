/*
 * Builds and maintains six-axis joints on top of Bullet's spring constraint. CreateJoint checks
 * the bodies, derives one attachment frame per side from their current poses and stores these
 * relative to the bodies; UpdateJointFrames converts them again to Bullet's centre-of-mass frames.
 * UpdateJointState decides whether the constraint takes part in the simulation, and
 * CheckJointBreaks takes it out when its load is too high. A broken joint stays owned by the world
 * and listed on its bodies until it is destroyed.
 */
#include "platform/physics/configurable_joint.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/bullet_internal.hpp"

namespace platform::physics {

namespace {

constexpr const char* kTag = "physics";
// Share of a limit violation corrected per step; Bullet's 0.2 lets locked parts sag visibly.
constexpr float kStopErp = 0.8f;

// Builds a right-handed frame with x along the axis and y as close to the secondary as a right
// angle allows. A zero axis becomes right; a secondary that is zero or parallel to x is replaced.
Quaternion FrameFromAxes(Vector3 axis, Vector3 secondary) {
  Vector3 x = axis.normalized();
  if (x == Vector3::zero()) x = Vector3::right();
  Vector3 y = Vector3::ProjectOnPlane(secondary, x).normalized();
  // Up serves unless x is nearly vertical, where its projection would shrink towards zero; forward
  // is then well clear of x.
  if (y == Vector3::zero()) y = std::fabs(x.y) < 0.9f ? Vector3::ProjectOnPlane(Vector3::up(), x).normalized()
                                                      : Vector3::ProjectOnPlane(Vector3::forward(), x).normalized();
  Vector3 z = Vector3::Cross(x, y);
  // The constructor takes rows, so the three axes end up as the columns of the matrix.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btQuaternion q;
  basis.getRotation(q);
  return FromBt(q);
}

}  // namespace

ConfigurableJoint::ConfigurableJoint() = default;
ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::SetMotion(int axis, JointMotion motion) {
  if (axis < 0 || axis > 5) {
    log::Error(kTag, "ConfigurableJoint::SetMotion: axis must lie in 0..5, got " + std::to_string(axis));
    return;
  }
  // An unchanged motion returns early and so does not wake sleeping bodies.
  if (motion_[axis] == motion) return;
  motion_[axis] = motion;
  ApplyLimits();
}

void ConfigurableJoint::ApplyLimits() {
  if (!constraint_) return;
  auto set = [this](int axis, float lo, float hi) {
    switch (motion_[axis]) {
      // Bullet reads equal limits as locked and a lower limit above the upper one as free, hence
      // 0, 0 here and 1, -1 below.
      case JointMotion::Locked: constraint_->setLimit(axis, 0, 0); break;
      case JointMotion::Limited: constraint_->setLimit(axis, lo, hi); break;
      case JointMotion::Free: constraint_->setLimit(axis, 1, -1); break;
    }
  };
  // A negative limit counts as 0, which holds the axis at its starting point.
  float linear = std::max(0.0f, desc_.linearLimit);
  // Axes 0 to 2 are the linear x, y and z, and 3 to 5 the angular ones, the order in which motion_
  // is filled. Angular x has separate low and high limits; y and z are symmetric, so the sign of
  // their setting does not matter. A y limit of 120 degrees is cut to 89.
  for (int axis = 0; axis < 3; ++axis) set(axis, -linear, linear);
  set(3, desc_.lowAngularXLimit * mathf::Deg2Rad, desc_.highAngularXLimit * mathf::Deg2Rad);
  // The middle axis of the rotation order must stay inside ±90°.
  float y = std::min(std::fabs(desc_.angularYLimit), 89.0f) * mathf::Deg2Rad;
  set(4, -y, y);
  float z = std::fabs(desc_.angularZLimit) * mathf::Deg2Rad;
  set(5, -z, z);
  // Sleeping bodies are not solved, so without waking them the new limits would show no effect
  // until something else did.
  body_->rb_->activate(true);
  if (connected_ != nullptr) connected_->rb_->activate(true);
}

ConfigurableJoint* PhysicsWorld::CreateJoint(const JointDesc& desc) {
  // Compares addresses only, so a pointer that is not one of this world's bodies is never
  // followed.
  auto known = [this](const Body* b) { return std::find(bodies_.begin(), bodies_.end(), b) != bodies_.end(); };
  if (desc.body == nullptr || !known(desc.body) || (desc.connectedBody != nullptr && !known(desc.connectedBody))) {
    log::Error(kTag, "CreateJoint: the joint needs a body of this world (and a connected body of it, or none)");
    return nullptr;
  }
  if (desc.connectedBody == desc.body) {
    log::Error(kTag, "CreateJoint: a joint cannot connect a body to itself");
    return nullptr;
  }
  auto owned = std::unique_ptr<ConfigurableJoint>(new ConfigurableJoint());
  ConfigurableJoint& j = *owned;
  j.world_ = this;
  j.id_ = nextId_++;
  j.user = desc.user;
  j.body_ = desc.body;
  j.connected_ = desc.connectedBody;
  j.desc_ = desc;
  j.breakForce = desc.breakForce;
  j.breakTorque = desc.breakTorque;
  JointMotion motions[6] = {desc.xMotion, desc.yMotion, desc.zMotion,
                            desc.angularXMotion, desc.angularYMotion, desc.angularZMotion};
  std::copy(std::begin(motions), std::end(motions), j.motion_);

  j.frameA_ = {desc.anchor, FrameFromAxes(desc.axis, desc.secondaryAxis)};
  // Both sides are derived from the poses at this moment, so the joint starts at zero offset and
  // its limits count from here. Unrotated, with the body at x = 5, the anchor at 1 and the
  // connected body at 8, the joint lies at 6 and frameB_ gets x = -2.
  btTransform jointWorld = ToBt(j.body_->pose()) * ToBt(j.frameA_);
  j.frameB_ = j.connected_ != nullptr ? FromBt(ToBt(j.connected_->pose()).inverse() * jointWorld) : FromBt(jointWorld);

  btRigidBody& a = *j.body_->rb_;
  // Without a connected body, Bullet's shared fixed body takes its place, and frame B is simply
  // the joint's frame in the world.
  btRigidBody& b = j.connected_ != nullptr ? *j.connected_->rb_ : btTypedConstraint::getFixedBody();
  // Bullet measures from the centre of mass: an anchor at x = 1 with the centre at 0.25 becomes
  // 0.75.
  btTransform frameA = Translation(-j.body_->com_) * ToBt(j.frameA_);
  btTransform frameB = j.connected_ != nullptr ? Translation(-j.connected_->com_) * ToBt(j.frameB_) : ToBt(j.frameB_);
  j.constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
  j.feedback_ = std::make_unique<btJointFeedback>();
  // Bullet keeps only this pointer, so the feedback must stay in existence as long as the
  // constraint reports to it.
  j.constraint_->setJointFeedback(j.feedback_.get());
  j.constraint_->enableFeedback(true);
  for (int axis = 0; axis < 6; ++axis) j.constraint_->setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, axis);
  j.ApplyLimits();

  j.body_->joints_.push_back(&j);
  if (j.connected_ != nullptr) j.connected_->joints_.push_back(&j);
  // Moving the owner does not move the joint itself, so j and the pointers already handed to the
  // bodies stay valid.
  joints_.push_back(std::move(owned));
  UpdateJointState(j);
  return &j;
}

void PhysicsWorld::UpdateJointState(ConfigurableJoint& joint) {
  // Both ends must be enabled and the joint unbroken. inWorld_ remembers the outcome, so repeated
  // calls neither add nor remove the constraint twice.
  bool wanted = !joint.broken_ && joint.body_->enabled_ && (joint.connected_ == nullptr || joint.connected_->enabled_);
  if (wanted && !joint.inWorld_) {
    // The second argument switches collisions between the linked bodies off, hence the negation.
    in_->world->addConstraint(joint.constraint_.get(), !joint.desc_.enableCollision);
    joint.inWorld_ = true;
  } else if (!wanted && joint.inWorld_) {
    in_->world->removeConstraint(joint.constraint_.get());
    joint.inWorld_ = false;
  }
}

// Needed whenever a body's centre of mass shifts. It starts from the stored body-space frames, so
// repeated calls do not add up.
void PhysicsWorld::UpdateJointFrames(ConfigurableJoint& joint) {
  btTransform frameA = Translation(-joint.body_->com_) * ToBt(joint.frameA_);
  btTransform frameB = joint.connected_ != nullptr ? Translation(-joint.connected_->com_) * ToBt(joint.frameB_)
                                                   : ToBt(joint.frameB_);
  joint.constraint_->setFrames(frameA, frameB);
}

void PhysicsWorld::DestroyJoint(ConfigurableJoint* joint) {
  auto it = std::find_if(joints_.begin(), joints_.end(),
                         [joint](const std::unique_ptr<ConfigurableJoint>& j) { return j.get() == joint; });
  // A null or unknown pointer ends here, before anything is read through it.
  if (it == joints_.end()) return;
  // Must happen before the erase below frees the constraint, or Bullet would keep a dangling
  // pointer.
  if (joint->inWorld_) in_->world->removeConstraint(joint->constraint_.get());
  joint->inWorld_ = false;
  std::erase(joint->body_->joints_, joint);
  if (joint->connected_ != nullptr) std::erase(joint->connected_->joints_, joint);
  // Break events still waiting keep their loads but lose the pointer to the joint about to be
  // freed.
  for (JointBreakEvent& e : jointBreaks_) {
    if (e.joint == joint) e.joint = nullptr;
  }
  joints_.erase(it);
}

void PhysicsWorld::CheckJointBreaks() {
  for (auto& owned : joints_) {
    ConfigurableJoint& j = *owned;
    // Joints outside the simulation get no new feedback, so their last force and torque stand.
    if (!j.inWorld_) continue;
    const btJointFeedback& fb = *j.feedback_;
    btRigidBody& a = *j.body_->rb_;
    btVector3 force = fb.m_appliedForceBodyA;
    // The torque on body A about its centre of mass includes the lever of the force; keep the joint's own.
    btVector3 anchor = a.getCenterOfMassTransform() * j.constraint_->getFrameOffsetA().getOrigin();
    // A force of 10 downwards, acting 2 m along x from the centre, adds -20 about z; subtracting
    // that leaves what the joint itself twists with.
    btVector3 torque = fb.m_appliedTorqueBodyA - (anchor - a.getCenterOfMassPosition()).cross(force);
    j.force_ = force.length();
    j.torque_ = torque.length();
    // A load exactly at the limit still holds, and an infinite limit never breaks.
    if (j.force_ > j.breakForce || j.torque_ > j.breakTorque) {
      // Only Bullet's list changes; joints_ keeps its entry, so the loop stays valid.
      in_->world->removeConstraint(j.constraint_.get());
      j.inWorld_ = false;
      j.broken_ = true;
      // A body resting on the joint may be asleep and would otherwise hang in place after the
      // break.
      a.activate(true);
      if (j.connected_ != nullptr) j.connected_->rb_->activate(true);
      jointBreaks_.push_back({&j, j.force_, j.torque_});
    }
  }
}

}  // namespace platform::physics

/*
 * Keeps each rigid body as a Bullet body whose shape is a compound of its solid colliders.
 * Bullet's transform sits at the centre of mass while callers see an origin pose, so conversions
 * go through Translation(com_) or its negative. A change of the collider set runs RebuildCompound,
 * which ends in RebuildMassProperties; changes of mass, centre of mass or kinematic state call the
 * latter directly. Attached triggers live outside the compound and are moved by
 * SyncAttachedTriggers after the pose is set.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/bullet_internal.hpp"
#include "platform/physics/world_shared.hpp"

// Bodies: creating and destroying them, their compound shapes and mass, and their state.

namespace platform::physics {

using namespace world_shared;

// Fills the fields first, because the refresh helpers called further down read them. A mass that
// is zero, negative, NaN or infinite is logged and the body is still created. The world owns the
// result until DestroyBody.
Body* PhysicsWorld::CreateBody(const BodyDesc& desc) {
  auto owned = std::unique_ptr<Body>(new Body());
  Body& body = *owned;
  body.world_ = this;
  body.id_ = nextId_++;
  body.user = desc.user;
  if (desc.mass > 0.0f && std::isfinite(desc.mass)) {
    body.mass_ = desc.mass;
  } else {
    log::Error(kTag, "CreateBody: mass must be a positive number of kilograms, got " + std::to_string(desc.mass) +
                         "; using 1");
  }
  body.kinematic_ = desc.kinematic;
  body.useGravity_ = desc.useGravity;
  body.drag_ = std::max(0.0f, desc.drag);
  body.angularDrag_ = std::max(0.0f, desc.angularDrag);
  body.maxAngularVelocity_ = std::max(0.0f, desc.maxAngularVelocity);
  body.constraints_ = desc.constraints;
  body.continuous_ = desc.continuousCollision;

  body.compound_ = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.compound_.get(), btVector3(1, 1, 1));
  body.rb_ = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *body.rb_;
  rb.setUserPointer(&body);
  rb.setUserIndex(kBodyObject);
  // Without this flag addRigidBody would overwrite the gravity that RefreshGravity sets for each
  // body.
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                       (body.kinematic_ ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
  rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
  btTransform start = ToBt(desc.pose);
  rb.setWorldTransform(start);
  rb.setInterpolationWorldTransform(start);
  RebuildMassProperties(body, body.com_);
  body.RefreshFactors();
  body.RefreshDamping();
  // There are no colliders yet, so this leaves the sweep off; CreateCollider applies the setting
  // again once there is a shape to measure.
  body.SetContinuousCollision(body.continuous_);
  AddBodyToWorld(body);

  bodies_.push_back(&body);
  ownedBodies_.push_back(std::move(owned));
  return &body;
}

// Adds the body with its enabled triggers, which have collision objects of their own, and its
// joints. Solid colliders need no step, being children of the compound already.
void PhysicsWorld::AddBodyToWorld(Body& body) {
  btRigidBody& rb = *body.rb_;
  // Kinematic bodies keep a zero inverse mass but stay in Bullet's list of moving bodies, so that they
  // can turn dynamic in place.
  rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  in_->world->addRigidBody(&rb);
  rb.activate(true);
  aabbsDirty_ = true;
  for (Collider* collider : body.colliders_) {
    if (collider->isTrigger_ && collider->enabled_) AddColliderObject(*collider);
  }
  // Has to follow the loop, since triggers that are not in the world are skipped.
  SyncAttachedTriggers(body);
  for (ConfigurableJoint* joint : body.joints_) UpdateJointState(*joint);
}

// Takes the body out but keeps its colliders and joints for a later return. Constraints leave
// first, so the solver never holds one whose body is gone.
void PhysicsWorld::RemoveBodyFromWorld(Body& body) {
  for (ConfigurableJoint* joint : body.joints_) {
    if (joint->inWorld_) {
      in_->world->removeConstraint(joint->constraint_.get());
      joint->inWorld_ = false;
    }
  }
  for (Collider* collider : body.colliders_) {
    if (collider->inWorld_) RemoveColliderObject(*collider);
    ForgetCollider(collider);
  }
  in_->world->removeRigidBody(body.rb_.get());
}

// The lookup compares addresses only, so null or an unknown pointer returns without being read.
// The two loops rely on DestroyJoint and DestroyWheel taking their argument off the body's lists.
void PhysicsWorld::DestroyBody(Body* body) {
  auto it = std::find(bodies_.begin(), bodies_.end(), body);
  if (it == bodies_.end()) return;
  while (!body->joints_.empty()) DestroyJoint(body->joints_.back());
  while (!body->wheels_.empty()) DestroyWheel(body->wheels_.back());
  if (body->enabled_) RemoveBodyFromWorld(*body);
  for (Collider* collider : body->colliders_) {
    ForgetCollider(collider);
    collider->body_ = nullptr;
    collider->inWorld_ = false;
    // The world's list owns the collider, so this frees it; pointers to it held elsewhere dangle
    // from here on.
    std::erase_if(colliders_, [collider](const std::unique_ptr<Collider>& c) { return c.get() == collider; });
  }
  body->colliders_.clear();
  bodies_.erase(it);
  std::erase_if(ownedBodies_, [body](const std::unique_ptr<Body>& b) { return b.get() == body; });
}

// Refills the compound from the enabled solid colliders. Entry i of children_ and child i of the
// compound must be the same collider, because RebuildMassProperties updates transforms by that
// index.
void PhysicsWorld::RebuildCompound(Body& body) {
  btCompoundShape& compound = *body.compound_;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  body.children_.clear();
  body.solidLayers_ = 0;
  for (Collider* collider : body.colliders_) {
    collider->childIndex_ = -1;
    if (collider->isTrigger_ || !collider->enabled_) continue;
    collider->childIndex_ = static_cast<int>(body.children_.size());
    body.children_.push_back(collider);
    body.solidLayers_ |= Bit(collider->layer_);
    // Child transforms are relative to the centre of mass. They may be provisional, as the rebuild
    // below can move an automatic centre and then updates them.
    compound.addChildShape(Translation(-body.com_) * ToBt(collider->local_), collider->shape_.get());
  }
  RebuildMassProperties(body, body.com_);
  if (body.enabled_) RefreshProxy(body.rb_.get());
  aabbsDirty_ = true;
}

// Recomputes centre of mass, inertia and child transforms without moving the origin pose. oldCom
// must be the centre the present Bullet transform was built with: for an unrotated body with its
// origin at x = 10, going from a centre at 1 to one at 3 moves the transform from 11 to 13.
void PhysicsWorld::RebuildMassProperties(Body& body, Vector3 oldCom) {
  btRigidBody& rb = *body.rb_;
  // The origin pose stays where it is while the centre of mass moves under it.
  btTransform origin = rb.getWorldTransform() * Translation(-oldCom);

  float volume = 0.0f;
  Vector3 weighted;
  // Volume-weighted average: volumes 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3.
  for (Collider* c : body.children_) {
    volume += c->volume_;
    weighted += c->local_.position * c->volume_;
  }
  if (body.autoCom_) body.com_ = volume > 0.0f ? weighted / volume : Vector3::zero();

  btCompoundShape& compound = *body.compound_;
  for (size_t i = 0; i < body.children_.size(); ++i) {
    compound.updateChildTransform(static_cast<int>(i), Translation(-body.com_) * ToBt(body.children_[i]->local_),
                                  false);
  }
  compound.recalculateLocalAabb();

  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (Collider* c : body.children_) {
    // Mass is split by volume: 10 kg over volumes 1 and 3 gives 2.5 and 7.5. Equal parts are the
    // fallback when the volumes add up to zero.
    float share = volume > 0.0f ? body.mass_ * c->volume_ / volume : body.mass_ / float(body.children_.size());
    btVector3 local(0, 0, 0);
    // Bullet has no inertia for a moving concave mesh, so its bounding box is treated as a solid
    // box: a share of 12 with extents 1, 2, 3 gives (13, 10, 5).
    if (c->shape_->isConcave()) {
      btVector3 lo, hi;
      c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 e = hi - lo;
      local = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
              (share / 12.0f);
    } else {
      c->shape_->calculateLocalInertia(share, local);
    }
    btMatrix3x3 r(ToBt(c->local_.rotation));
    btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
    btMatrix3x3 rotated = r * diag * r.transpose();
    btVector3 d = ToBt(c->local_.position - body.com_);
    // Parallel axis theorem per unit of mass: an offset of (2, 0, 0) adds nothing about x and 4
    // about y and z.
    btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d.dot(d) - d.y() * d.y(),
                      -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
    for (int row = 0; row < 3; ++row) tensor[row] += rotated[row] + shift[row] * share;
  }
  // setMassProps takes a diagonal inertia, so the off-diagonal terms are dropped here.
  btVector3 inertia(tensor[0][0], tensor[1][1], tensor[2][2]);
  if (body.children_.empty()) inertia = btVector3(1, 1, 1) * (0.1f * body.mass_);
  float floorValue = 1e-4f * body.mass_;
  // Bullet reads zero inertia as infinite, which would lock rotation about that axis; the floor
  // prevents it.
  inertia.setMax(btVector3(floorValue, floorValue, floorValue));
  body.inertia_ = FromBt(inertia);

  if (body.kinematic_) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    rb.setMassProps(body.mass_, inertia);
  }
  // Zero mass makes setMassProps set the static flag, so it is cleared after that call, not
  // before.
  rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);

  btTransform next = origin * Translation(body.com_);
  if (!(body.com_ == oldCom)) {
    // A point of the body keeps its velocity: the centre of mass moved to another point of it.
    btVector3 shift = next.getOrigin() - rb.getWorldTransform().getOrigin();
    // A spin of (0, 0, 2) and a shift of (1, 0, 0) add (0, 2, 0).
    rb.setLinearVelocity(rb.getLinearVelocity() + rb.getAngularVelocity().cross(shift));
  }
  rb.setCenterOfMassTransform(next);
  rb.updateInertiaTensor();
  // setGravity turns the acceleration into a force using the current mass, so it comes after
  // setMassProps.
  body.RefreshGravity();
  for (ConfigurableJoint* joint : body.joints_) UpdateJointFrames(*joint);
  aabbsDirty_ = true;
}

// ---------------------------------------------------------------------------------------------------
// Body

Body::Body() = default;
Body::~Body() = default;

Pose Body::pose() const { return FromBt(rb_->getWorldTransform() * Translation(-com_)); }

// Teleports the body: the interpolation transform jumps as well, so Bullet derives no velocity
// from the move.
void Body::SetPose(const Pose& pose) {
  btTransform t = ToBt({pose.position, Quaternion::Normalize(pose.rotation)}) * Translation(com_);
  rb_->setWorldTransform(t);
  rb_->setInterpolationWorldTransform(t);
  if (enabled_) rb_->activate(true);
  world_->SyncAttachedTriggers(*this);
  world_->aabbsDirty_ = true;
}

void Body::SetPosition(Vector3 position) { SetPose({position, rotation()}); }

void Body::SetRotation(Quaternion rotation) {
  // Turning about the origin moves the centre of mass.
  SetPose({position(), rotation});
}

// For a kinematic body the interpolation transform stays at the old pose, and Bullet takes the
// difference as velocity at the next step: 0.1 m in a 0.02 s step acts on contacts as 5 m/s. Other
// bodies teleport.
void Body::MovePose(const Pose& pose) {
  if (!kinematic_) {
    SetPose(pose);
    return;
  }
  rb_->setWorldTransform(ToBt({pose.position, Quaternion::Normalize(pose.rotation)}) * Translation(com_));
  if (enabled_) rb_->activate(true);
  world_->SyncAttachedTriggers(*this);
  world_->aabbsDirty_ = true;
}

Vector3 Body::velocity() const { return FromBt(rb_->getLinearVelocity()); }

// Ignored for kinematic bodies. Multiplying by the linear factor keeps frozen axes at zero, and a
// zero velocity does not wake the body.
void Body::SetVelocity(Vector3 velocity) {
  if (kinematic_) return;
  rb_->setLinearVelocity(ToBt(velocity) * rb_->getLinearFactor());
  if (enabled_ && velocity.sqrMagnitude() > 0.0f) rb_->activate(true);
}

Vector3 Body::angularVelocity() const { return FromBt(rb_->getAngularVelocity()); }

void Body::SetAngularVelocity(Vector3 angularVelocity) {
  if (kinematic_) return;
  Vector3 w = Vector3::ClampMagnitude(angularVelocity, maxAngularVelocity_);
  rb_->setAngularVelocity(ToBt(w) * rb_->getAngularFactor());
  if (enabled_ && w.sqrMagnitude() > 0.0f) rb_->activate(true);
}

Vector3 Body::GetPointVelocity(Vector3 worldPoint) const {
  return FromBt(rb_->getVelocityInLocalPoint(ToBt(worldPoint) - rb_->getCenterOfMassPosition()));
}

void Body::SetMass(float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    log::Error(kTag, "Body::SetMass: mass must be a positive number of kilograms, got " + std::to_string(mass));
    return;
  }
  mass_ = mass;
  world_->RebuildMassProperties(*this, com_);
}

// Automatic placement goes off even when the value is unchanged, so later collider changes no
// longer move the centre. The old centre is passed along because com_ is already overwritten.
void Body::SetCenterOfMass(Vector3 local) {
  autoCom_ = false;
  if (local == com_) return;
  Vector3 old = com_;
  com_ = local;
  world_->RebuildMassProperties(*this, old);
}

void Body::ResetCenterOfMass() {
  autoCom_ = true;
  world_->RebuildMassProperties(*this, com_);
}

Vector3 Body::worldCenterOfMass() const { return FromBt(rb_->getCenterOfMassPosition()); }

void Body::SetDrag(float drag) {
  drag_ = std::max(0.0f, drag);
  RefreshDamping();
}

void Body::SetAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  RefreshDamping();
}

void Body::RefreshDamping() {
  // Bullet scales velocities by (1 - damping)^dt per step; pick the damping that gives 1 / (1 + drag * dt).
  float dt = world_->dampingStep_;
  // With drag 1 and dt 0.5 the wanted scale is 0.667, so damping is 1 - 0.667^2 = 0.556, and
  // 0.444^0.5 gives 0.667 back. dt must be above zero.
  auto map = [dt](float drag) { return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt); };
  rb_->setDamping(map(drag_), map(angularDrag_));
}

void Body::SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = std::max(0.0f, radiansPerSecond); }

void Body::SetConstraints(uint32_t freezeFlags) {
  constraints_ = freezeFlags & Freeze::All;
  RefreshFactors();
}

// The factors scale later forces and impulses but not the present velocity, so motion along a
// newly frozen axis is removed by hand.
void Body::RefreshFactors() {
  auto keep = [this](uint32_t flag) { return (constraints_ & flag) ? 0.0f : 1.0f; };
  btVector3 linear(keep(Freeze::PositionX), keep(Freeze::PositionY), keep(Freeze::PositionZ));
  btVector3 angular(keep(Freeze::RotationX), keep(Freeze::RotationY), keep(Freeze::RotationZ));
  rb_->setLinearFactor(linear);
  rb_->setAngularFactor(angular);
  rb_->setLinearVelocity(rb_->getLinearVelocity() * linear);
  rb_->setAngularVelocity(rb_->getAngularVelocity() * angular);
}

// kinematic_ changes before the rebuild, which reads it to choose zero or real mass. Clearing the
// velocities lets the body start at rest in either mode.
void Body::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  int flags = rb_->getCollisionFlags();
  rb_->setCollisionFlags(kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT)
                                   : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT));
  rb_->setLinearVelocity(btVector3(0, 0, 0));
  rb_->setAngularVelocity(btVector3(0, 0, 0));
  btTransform t = rb_->getWorldTransform();
  rb_->setInterpolationWorldTransform(t);
  world_->RebuildMassProperties(*this, com_);
  if (enabled_) {
    rb_->activate(true);
    world_->RefreshProxy(rb_.get());
  }
}

void Body::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  RefreshGravity();
}

void Body::RefreshGravity() {
  rb_->setGravity(useGravity_ && !kinematic_ ? ToBt(world_->gravity_) : btVector3(0, 0, 0));
}

// Sizes the sweep from the smallest extent of the compound: 0.2 gives a threshold of 0.1 and a
// radius of 0.08. A zero threshold turns it off. The values do not follow later shape changes by
// themselves.
void Body::SetContinuousCollision(bool continuous) {
  continuous_ = continuous;
  if (!continuous || children_.empty()) {
    rb_->setCcdMotionThreshold(0);
    rb_->setCcdSweptSphereRadius(0);
    return;
  }
  btVector3 lo, hi;
  compound_->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 e = hi - lo;
  float smallest = std::min({e.x(), e.y(), e.z()});
  rb_->setCcdMotionThreshold(0.5f * smallest);
  rb_->setCcdSweptSphereRadius(0.4f * smallest);
}

void Body::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    world_->AddBodyToWorld(*this);
  } else {
    world_->RemoveBodyFromWorld(*this);
  }
}

bool Body::IsSleeping() const { return rb_->getActivationState() == ISLAND_SLEEPING; }

// Velocities are cleared so that the body is still at rest when woken, and the triggers are synced
// because they copy its sleep state.
void Body::Sleep() {
  if (!kinematic_) {
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
  }
  rb_->forceActivationState(ISLAND_SLEEPING);
  rb_->setDeactivationTime(0);
  world_->SyncAttachedTriggers(*this);
}

void Body::WakeUp() {
  if (enabled_) rb_->activate(true);
}

// Bullet divides by mass, so the two mass-independent modes multiply by it first: a velocity
// change of 3 on 2 kg is an impulse of 6. Forces build up until the step; impulses change velocity
// at once.
void Body::AddForce(Vector3 force, ForceMode mode) {
  if (kinematic_ || !enabled_) return;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb_->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb_->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: rb_->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb_->applyCentralImpulse(f * mass_); break;
  }
  rb_->activate(true);
}

void Body::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Body::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  if (kinematic_ || !enabled_) return;
  btVector3 f = ToBt(force);
  btVector3 arm = ToBt(worldPoint) - rb_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb_->applyForce(f, arm); break;
    case ForceMode::Acceleration: rb_->applyForce(f * mass_, arm); break;
    case ForceMode::Impulse: rb_->applyImpulse(f, arm); break;
    case ForceMode::VelocityChange: rb_->applyImpulse(f * mass_, arm); break;
  }
  rb_->activate(true);
}

void Body::AddTorque(Vector3 torque, ForceMode mode) {
  if (kinematic_ || !enabled_) return;
  btVector3 t = ToBt(torque);
  // inertia_ is diagonal in body axes, so the vector is turned into them, scaled and turned back.
  // Bullet then applies the inverse, which leaves the requested acceleration.
  auto worldInertia = [this](const btVector3& v) {
    btMatrix3x3 r = rb_->getWorldTransform().getBasis();
    btVector3 local = r.transpose() * v;
    return r * (local * ToBt(inertia_));
  };
  switch (mode) {
    case ForceMode::Force: rb_->applyTorque(t); break;
    case ForceMode::Acceleration: rb_->applyTorque(worldInertia(t)); break;
    case ForceMode::Impulse: rb_->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      rb_->setAngularVelocity(rb_->getAngularVelocity() + t * rb_->getAngularFactor());
      break;
  }
  rb_->activate(true);
}

void Body::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

}  // namespace platform::physics

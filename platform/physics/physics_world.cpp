/*
 * Drives a Bullet world and decides which pairs in it may meet. Bullet objects carry a Body or
 * Collider pointer, and the traits read through it feed a broadphase test on whole layer sets;
 * compounds are then tested again child by child against the same matrix. The step prepares
 * per-body and per-joint state, runs wheels and Bullet, then reads joint feedback and contacts.
 * Velocities are corrected from inside Bullet's step through an overridden integration hook. The
 * layer matrix is shared by both filters and must stay symmetric, because Bullet may present a
 * pair in either order.
 */
#include "platform/physics/physics_world.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/bullet_internal.hpp"
#include "platform/physics/world_shared.hpp"

// The world: the Bullet glue, layers, and the fixed step. Bodies, colliders, contacts and ray casts
// have files of their own (physics_bodies.cpp, physics_colliders.cpp, physics_contacts.cpp, physics_raycasts.cpp).

namespace platform::physics {

using namespace world_shared;

namespace {

// These Bullet hooks are process-wide globals, so one installation serves every world; the pair
// check finds the right matrix through the collider's own world pointer.
void InstallCallbacks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gCompoundChildShapePairCallback = &WorldInternals::ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &WorldInternals::ChildPairAllowed;
  gContactAddedCallback = &WorldInternals::ContactAdded;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Bullet glue

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config, PhysicsWorld& owner)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

// Runs after the solver and just before velocities become poses, so the cap also covers spin that
// the solver added in this step.
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  owner_.ClampAngularVelocities();
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// A body reports the union of its solid colliders' layers, a standalone collider just its own bit.
// For a trigger attached to a body, `body` is set but `dynamic` is not; the pair filter makes up
// for that with its trigger clause.
ObjectTraits WorldInternals::TraitsOf(const btCollisionObject* object) {
  ObjectTraits t;
  if (object->getUserIndex() == kBodyObject) {
    auto* body = static_cast<Body*>(object->getUserPointer());
    t.body = body;
    t.dynamic = !body->kinematic_;
    t.layers = body->solidLayers_;
  } else if (object->getUserIndex() == kColliderObject) {
    auto* collider = static_cast<Collider*>(object->getUserPointer());
    t.collider = collider;
    t.body = collider->body_;
    t.trigger = collider->isTrigger_;
    t.layers = Bit(collider->layer_);
  }
  return t;
}

// For a body, `index` is the child index in its compound. An index out of range falls back to the
// first child, and a body without solid children gives nullptr.
Collider* WorldInternals::ColliderOf(const btCollisionObject* object, int index) {
  if (object->getUserIndex() == kBodyObject) {
    const auto& children = static_cast<Body*>(object->getUserPointer())->children_;
    if (index >= 0 && index < static_cast<int>(children.size())) return children[static_cast<size_t>(index)];
    return children.empty() ? nullptr : children.front();
  }
  if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
  return nullptr;
}

// True if at least one layer in `a` collides with one in `b`. An empty set on either side gives
// false, and the loop condition keeps `__builtin_ctz` from seeing zero, for which it is undefined.
bool WorldInternals::LayersCollide(const PhysicsWorld& world, LayerMask a, LayerMask b) {
  while (a != 0) {
    int layer = __builtin_ctz(a);
    if (world.matrix_[layer] & b) return true;
    // Clears the lowest set bit: 12 (1100) & 11 (1011) leaves 8, so layer 2 is followed by layer
    // 3.
    a &= a - 1;
  }
  return false;
}

// The broadphase admits a body on its combined layers, so a body with children on layers 1 and 2
// passes when only layer 2 collides. This check drops the layer 1 child. Shapes without a collider
// pointer are let through.
bool WorldInternals::ChildPairAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1) {
  auto* a = static_cast<const Collider*>(shape0->getUserPointer());
  auto* b = static_cast<const Collider*>(shape1->getUserPointer());
  if (a == nullptr || b == nullptr) return true;
  return a->world_->GetLayerCollision(a->layer_, b->layer_);
}

// Replaces Bullet's default product of the two coefficients with their average: frictions 0.6 and
// 0.2 give 0.4 instead of 0.12.
bool WorldInternals::ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                                  const btCollisionObjectWrapper* wrap1, int, int) {
  auto* a = static_cast<const Collider*>(wrap0->getCollisionShape()->getUserPointer());
  auto* b = static_cast<const Collider*>(wrap1->getCollisionShape()->getUserPointer());
  if (a != nullptr && b != nullptr) {
    point.m_combinedFriction = 0.5f * (a->friction_ + b->friction_);
    point.m_combinedRestitution = 0.5f * (a->bounciness_ + b->bounciness_);
  }
  return true;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  ObjectTraits a = WorldInternals::TraitsOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
  ObjectTraits b = WorldInternals::TraitsOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  // Keeps a body's own triggers from meeting its solid shape. The null test matters because two
  // static colliders both have no body, yet do not belong together.
  if (a.body != nullptr && a.body == b.body) return false;
  // Static and kinematic things meet only when one of them is a trigger on a moving body or meets one.
  bool moving = a.dynamic || b.dynamic || ((a.trigger || b.trigger) && (a.body != nullptr || b.body != nullptr));
  if (!moving) return false;
  return WorldInternals::LayersCollide(world_, a.layers, b.layers);
}

// ---------------------------------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld() : in_(std::make_unique<WorldInternals>()) {
  InstallCallbacks();
  std::fill(std::begin(matrix_), std::end(matrix_), kAllLayers);
  in_->world = std::make_unique<DynamicsWorld>(&in_->dispatcher, &in_->broadphase, &in_->solver, &in_->config, *this);
  in_->filter = std::make_unique<PairFilter>(*this);
  in_->world->getPairCache()->setOverlapFilterCallback(in_->filter.get());
  in_->world->setGravity(ToBt(gravity_));
  in_->world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& joint : joints_) {
    // Bullet holds raw pointers to constraints, objects and bodies, so each is taken out before
    // its owner frees it, and joints go first because they refer to bodies.
    if (joint->inWorld_) in_->world->removeConstraint(joint->constraint_.get());
  }
  joints_.clear();
  for (auto& collider : colliders_) {
    if (collider->inWorld_ && collider->object_) in_->world->removeCollisionObject(collider->object_.get());
  }
  for (Body* body : bodies_) {
    if (body->enabled_) in_->world->removeRigidBody(body->rb_.get());
  }
  wheels_.clear();
  ownedBodies_.clear();
  colliders_.clear();
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
  gravity_ = gravity;
  in_->world->setGravity(ToBt(gravity));
  // Bullet stores gravity per body and its world setter passes over sleeping ones, so each body is
  // updated here.
  for (Body* body : bodies_) body->RefreshGravity();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    log::Error(kTag, "SetLayerCollision: layers must lie in 0..31, got " + std::to_string(a) + " and " +
                         std::to_string(b));
    return;
  }
  // An unchanged pair returns early, which spares re-filtering every object in the world.
  if (GetLayerCollision(a, b) == collide) return;
  if (collide) {
    matrix_[a] |= Bit(b);
    matrix_[b] |= Bit(a);
  } else {
    matrix_[a] &= ~Bit(b);
    matrix_[b] &= ~Bit(a);
  }
  // Existing pairs were admitted under the old matrix.
  btCollisionObjectArray& objects = in_->world->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) RefreshProxy(objects[i]);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (matrix_[a] & Bit(b)) != 0;
}

LayerMask PhysicsWorld::CollisionMaskOf(int layer) const { return ValidLayer(layer) ? matrix_[layer] : 0; }

void PhysicsWorld::RefreshProxy(btCollisionObject* object) {
  // An object that is not in the world has no broadphase handle and nothing to refresh.
  if (object->getBroadphaseHandle() != nullptr) in_->world->refreshBroadphaseProxy(object);
}

void PhysicsWorld::RefreshAabbs() {
  if (!aabbsDirty_) return;
  in_->world->updateAabbs();
  aabbsDirty_ = false;
}

void PhysicsWorld::ClampAngularVelocities() {
  for (Body* body : bodies_) {
    btRigidBody& rb = *body->rb_;
    if (!body->enabled_ || body->kinematic_ || !rb.isActive()) continue;
    // Bullet's implicit gyroscopic term bypasses the angular factor; frozen axes stay exactly still.
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    btVector3 w = rb.getAngularVelocity() * rb.getAngularFactor();
    rb.setAngularVelocity(w);
    float max = body->maxAngularVelocity_;
    // Scaling keeps the axis: 10 rad/s with a cap of 7 is multiplied by 0.7. A zero spin never
    // exceeds the cap, so the division cannot meet a zero length.
    if (w.length2() > max * max) rb.setAngularVelocity(w * (max / w.length()));
  }
}

void PhysicsWorld::Step(float dt) {
  // Written as a negation so that NaN fails too. A rejected step returns before the lists are
  // cleared, leaving the previous events readable.
  if (!(dt > 0.0f) || !std::isfinite(dt)) {
    log::Error(kTag, "Step: the time step must be a positive number of seconds, got " + std::to_string(dt));
    return;
  }
  collisionEnters_.clear();
  triggerEnters_.clear();
  jointBreaks_.clear();
  // The damping factor depends on the step length: drag 1 gives 1 / 1.02 at 0.02 s but 1 / 1.04 at
  // 0.04 s. Bodies are therefore refreshed only when `dt` changes.
  if (dt != dampingStep_) {
    dampingStep_ = dt;
    for (Body* body : bodies_) body->RefreshDamping();
  }
  for (Body* body : bodies_) {
    if (!body->enabled_) continue;
    SyncAttachedTriggers(*body);
    // Saved now because the solver overwrites the velocity on impact.
    body->preStepVelocity_ = FromBt(body->rb_->getLinearVelocity());
  }
  for (auto& joint : joints_) {
    // Bullet does not solve joints between sleeping bodies, so without this reset they would still
    // show the load of an earlier step.
    if (joint->inWorld_) *joint->feedback_ = btJointFeedback();
  }
  SimulateWheels(dt);
  // Zero substeps makes Bullet advance by exactly `dt` once, with no time carried over and no
  // interpolation.
  in_->world->stepSimulation(dt, 0, dt);
  ++stepCount_;
  // Poses have moved, so the next `RefreshAabbs` must recompute the bounds.
  aabbsDirty_ = true;
  CheckJointBreaks();
  CollectContacts();
}

}  // namespace platform::physics

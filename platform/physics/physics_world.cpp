/*
 * Runs a rigid body world on top of Bullet and reports new contacts, new trigger overlaps and
 * broken joints after each step. Solid colliders of a body become children of one compound shape
 * on its btRigidBody, while static colliders and triggers get a btCollisionObject of their own.
 * Bullet places a body by its centre of mass, so poses pass through the offset com_ on the way in
 * and out. Setters change Bullet's state at once and refresh what depends on it: mass, layer
 * union, pairs or bounds. Step clears the old events, simulates, then compares the contacts with
 * those of the previous step.
 */
#include "platform/physics/physics_world.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/bullet_internal.hpp"

namespace platform::physics {

namespace {

constexpr const char* kTag = "physics";
// A new pair counts as touching once its shapes come this close; a touching pair stays so until its
// points part by more than the second distance (Bullet keeps points up to about 0.02 m).
constexpr float kEnterDistance = 0.005f;
// The gap between the two distances stops a resting contact from flickering. A pair 0.01 m apart
// does not start to touch, but a pair that already touches stays in touch at 0.01 m and reports no
// second enter event.
constexpr float kStayDistance = 0.02f;
// Speeds in m/s and, below, rad/s that a body must stay under for a while before Bullet lets it
// fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Needs a layer in 0..31, since a shift by 32 or more is undefined. Layers are tested with
// ValidLayer before they are stored in a collider.
LayerMask Bit(int layer) { return LayerMask{1} << layer; }

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

// Bullet's contact hooks are process-wide globals, so one installation serves each PhysicsWorld.
// The hooks find their colliders, and through them the world, from the user pointers of the
// shapes.
void InstallCallbacks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gCompoundChildShapePairCallback = &WorldInternals::ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = &WorldInternals::ChildPairAllowed;
  gContactAddedCallback = &WorldInternals::ContactAdded;
}

// The volume is a weight: RebuildMassProperties uses it to share out the mass and to place the
// centre of mass. A capsule with radius 0.5 and a half height of 0.5 gives 0.785 for the cylinder
// plus 0.524 for the caps, about 1.309.
float ShapeVolume(const btCollisionShape& shape, ShapeType type) {
  switch (type) {
    case ShapeType::Box: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return 8.0f * h.x() * h.y() * h.z();
    }
    case ShapeType::Sphere: {
      float r = static_cast<const btSphereShape&>(shape).getRadius();
      return 4.0f / 3.0f * mathf::PI * r * r * r;
    }
    case ShapeType::Capsule: {
      const auto& c = static_cast<const btCapsuleShape&>(shape);
      float r = c.getRadius();
      return mathf::PI * r * r * (2.0f * c.getHalfHeight()) + 4.0f / 3.0f * mathf::PI * r * r * r;
    }
    default: {
      // Hulls and meshes are weighed by their bounding box. The lower bound keeps the weight above
      // zero for flat shapes, where one extent may vanish.
      btVector3 lo, hi;
      shape.getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 e = hi - lo;
      return std::max(e.x() * e.y() * e.z(), 1e-6f);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Bullet glue

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config, PhysicsWorld& owner)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

// Bullet calls this inside stepSimulation, after the solver has set the velocities and before they
// move the bodies. Clamping here therefore covers the speed that contacts and joints added in this
// very step.
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  owner_.ClampAngularVelocities();
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// The user index says which type the user pointer holds, so it must be tested before the cast. An
// object with neither index yields the default traits.
ObjectTraits WorldInternals::TraitsOf(const btCollisionObject* object) {
  ObjectTraits t;
  if (object->getUserIndex() == kBodyObject) {
    auto* body = static_cast<Body*>(object->getUserPointer());
    t.body = body;
    t.dynamic = !body->kinematic_;
    // A body answers for the union of its solid colliders' layers. The exact layer pair is settled
    // later, per child, in ChildPairAllowed.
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

// For a body, the index is that of a compound child, and children_ is kept in the same order as
// the compound. An index out of range, such as -1, falls back to the first child, and a body
// without solid colliders gives nullptr.
Collider* WorldInternals::ColliderOf(const btCollisionObject* object, int index) {
  if (object->getUserIndex() == kBodyObject) {
    const auto& children = static_cast<Body*>(object->getUserPointer())->children_;
    if (index >= 0 && index < static_cast<int>(children.size())) return children[static_cast<size_t>(index)];
    return children.empty() ? nullptr : children.front();
  }
  if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
  return nullptr;
}

// Visits the set bits of the first mask from the lowest up: for binary 101 it tests layers 0 and
// 2, because a & (a - 1) clears the lowest set bit. An empty mask on either side gives false, so a
// body without solid colliders pairs with nothing.
bool WorldInternals::LayersCollide(const PhysicsWorld& world, LayerMask a, LayerMask b) {
  while (a != 0) {
    int layer = __builtin_ctz(a);
    if (world.matrix_[layer] & b) return true;
    a &= a - 1;
  }
  return false;
}

// The broad phase admits a body when one of its layers may collide, which can let in children
// whose own layers may not. This test drops those child pairs. Shapes without a collider behind
// them are let through.
bool WorldInternals::ChildPairAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1) {
  auto* a = static_cast<const Collider*>(shape0->getUserPointer());
  auto* b = static_cast<const Collider*>(shape1->getUserPointer());
  if (a == nullptr || b == nullptr) return true;
  return a->world_->GetLayerCollision(a->layer_, b->layer_);
}

// Bullet calls this for new contact points of objects that carry CF_CUSTOM_MATERIAL_CALLBACK. It
// replaces Bullet's combined values by averages: frictions of 0.6 and 0.2 give 0.4. If either
// shape has no collider as its user pointer, Bullet's own values stay.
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
  // Keeps a trigger from reporting the body that carries it. The null test matters because two
  // static colliders both have a null body and must not count as parts of one body.
  if (a.body != nullptr && a.body == b.body) return false;
  // Static and kinematic things meet only when one of them is a trigger on a moving body or meets one.
  bool moving = a.dynamic || b.dynamic || ((a.trigger || b.trigger) && (a.body != nullptr || b.body != nullptr));
  // Two static triggers stop here, while a static trigger and a kinematic body go on, because one
  // side is a trigger and the other has a body.
  if (!moving) return false;
  return WorldInternals::LayersCollide(world_, a.layers, b.layers);
}

// ---------------------------------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld() : in_(std::make_unique<WorldInternals>()) {
  InstallCallbacks();
  // Until SetLayerCollision says otherwise, each layer collides with each layer.
  std::fill(std::begin(matrix_), std::end(matrix_), kAllLayers);
  in_->world = std::make_unique<DynamicsWorld>(&in_->dispatcher, &in_->broadphase, &in_->solver, &in_->config, *this);
  in_->filter = std::make_unique<PairFilter>(*this);
  in_->world->getPairCache()->setOverlapFilterCallback(in_->filter.get());
  in_->world->setGravity(ToBt(gravity_));
  // Bullet then skips the bounds of sleeping objects on each update. Static colliders are held
  // asleep, so code that moves one has to call updateSingleAabb itself.
  in_->world->setForceUpdateAllAabbs(false);
}

// Bullet's world holds plain pointers to constraints, objects and bodies, so they are taken out of
// it before their owners are cleared. Joints go first because a constraint refers to the bodies it
// links.
PhysicsWorld::~PhysicsWorld() {
  for (auto& joint : joints_) {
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
  // Bodies carry BT_DISABLE_WORLD_GRAVITY, so Bullet's own setGravity passes them by and each one
  // needs the new value directly.
  for (Body* body : bodies_) body->RefreshGravity();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    log::Error(kTag, "SetLayerCollision: layers must lie in 0..31, got " + std::to_string(a) + " and " +
                         std::to_string(b));
    return;
  }
  // Returning early matters for cost: a real change rebuilds the broadphase proxy of every object
  // in the world.
  if (GetLayerCollision(a, b) == collide) return;
  if (collide) {
    // Both rows are written so that the matrix stays symmetric. LayersCollide relies on this, as
    // it reads the rows of one side alone.
    matrix_[a] |= Bit(b);
    matrix_[b] |= Bit(a);
  } else {
    matrix_[a] &= ~Bit(b);
    matrix_[b] &= ~Bit(a);
  }
  // Existing pairs were admitted under the old matrix.
  btCollisionObjectArray& objects = in_->world->getCollisionObjectArray();
  // Refreshing a proxy drops its pairs and creates it anew, which sends its neighbours through
  // PairFilter again.
  for (int i = 0; i < objects.size(); ++i) RefreshProxy(objects[i]);
}

// A layer out of range collides with nothing and logs no error.
bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (matrix_[a] & Bit(b)) != 0;
}

LayerMask PhysicsWorld::CollisionMaskOf(int layer) const { return ValidLayer(layer) ? matrix_[layer] : 0; }

// An object without a broadphase handle is not in the world. It will be filtered with current
// values when it is added.
void PhysicsWorld::RefreshProxy(btCollisionObject* object) {
  if (object->getBroadphaseHandle() != nullptr) in_->world->refreshBroadphaseProxy(object);
}

// Moves only mark the bounds as stale, so several teleports between two rays cost one update.
// Without this, a ray cast between steps would test bodies against the bounds of their old place.
void PhysicsWorld::RefreshAabbs() {
  if (!aabbsDirty_) return;
  in_->world->updateAabbs();
  aabbsDirty_ = false;
}

Body* PhysicsWorld::CreateBody(const BodyDesc& desc) {
  auto owned = std::unique_ptr<Body>(new Body());
  Body& body = *owned;
  body.world_ = this;
  body.id_ = nextId_++;
  body.user = desc.user;
  // The test also rejects NaN and infinity. A bad mass is logged and the body keeps its default,
  // so the caller still receives a usable body.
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

  // The compound starts empty and is filled by RebuildCompound as solid colliders arrive.
  body.compound_ = std::make_unique<btCompoundShape>(true, 0);
  // The null motion state means poses are read from and written to the body directly. The inertia
  // is a placeholder until RebuildMassProperties runs below.
  btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.compound_.get(), btVector3(1, 1, 1));
  body.rb_ = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *body.rb_;
  rb.setUserPointer(&body);
  rb.setUserIndex(kBodyObject);
  // Without this flag, addRigidBody would overwrite the body's gravity with the world's, and
  // useGravity = false would be lost.
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // The material flag is what makes Bullet call ContactAdded for this body's contacts.
  rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                       (body.kinematic_ ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
  rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
  btTransform start = ToBt(desc.pose);
  rb.setWorldTransform(start);
  // The interpolation transform is set to the same pose, so that a kinematic body does not appear
  // to have moved from the origin to its start in the first step.
  rb.setInterpolationWorldTransform(start);
  RebuildMassProperties(body, body.com_);
  body.RefreshFactors();
  body.RefreshDamping();
  body.SetContinuousCollision(body.continuous_);
  AddBodyToWorld(body);

  bodies_.push_back(&body);
  ownedBodies_.push_back(std::move(owned));
  return &body;
}

void PhysicsWorld::AddBodyToWorld(Body& body) {
  btRigidBody& rb = *body.rb_;
  // Kinematic bodies keep a zero inverse mass but stay in Bullet's list of moving bodies, so that they
  // can turn dynamic in place.
  rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  // Bullet sorts a body into its lists by the static flag at this call, so the flag has to be
  // cleared beforehand.
  in_->world->addRigidBody(&rb);
  rb.activate(true);
  aabbsDirty_ = true;
  // Solid colliders enter the world with the compound, but triggers are separate objects and must
  // be added one by one. They have to be in the world before SyncAttachedTriggers, which skips
  // those that are not.
  for (Collider* collider : body.colliders_) {
    if (collider->isTrigger_ && collider->enabled_) AddColliderObject(*collider);
  }
  SyncAttachedTriggers(body);
  for (ConfigurableJoint* joint : body.joints_) UpdateJointState(*joint);
}

// Constraints leave first, because they point at the body that is about to go. Forgetting the
// colliders makes a body that is enabled again report its contacts as new.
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

void PhysicsWorld::DestroyBody(Body* body) {
  // The pointer is compared and not followed, so a body that was already destroyed, or belongs to
  // another world, is ignored.
  auto it = std::find(bodies_.begin(), bodies_.end(), body);
  if (it == bodies_.end()) return;
  while (!body->joints_.empty()) DestroyJoint(body->joints_.back());
  while (!body->wheels_.empty()) DestroyWheel(body->wheels_.back());
  // Takes the body and its triggers out of Bullet before the loop below frees the shapes they use.
  if (body->enabled_) RemoveBodyFromWorld(*body);
  // The body's colliders are destroyed along with it. The loop walks the body's plain pointers
  // while the owners are erased from the world's list, so the list being walked does not change.
  for (Collider* collider : body->colliders_) {
    ForgetCollider(collider);
    collider->body_ = nullptr;
    collider->inWorld_ = false;
    std::erase_if(colliders_, [collider](const std::unique_ptr<Collider>& c) { return c.get() == collider; });
  }
  body->colliders_.clear();
  bodies_.erase(it);
  std::erase_if(ownedBodies_, [body](const std::unique_ptr<Body>& b) { return b.get() == body; });
}

// Rebuilds the compound from the enabled solid colliders, needed after one is added, removed,
// enabled or given another layer. Children are removed from the end because Bullet fills a gap
// with the last child.
void PhysicsWorld::RebuildCompound(Body& body) {
  btCompoundShape& compound = *body.compound_;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  body.children_.clear();
  body.solidLayers_ = 0;
  for (Collider* collider : body.colliders_) {
    // -1 means that the collider is no child of the compound. A solid collider, a trigger and
    // another solid one get 0, -1 and 1.
    collider->childIndex_ = -1;
    if (collider->isTrigger_ || !collider->enabled_) continue;
    collider->childIndex_ = static_cast<int>(body.children_.size());
    body.children_.push_back(collider);
    body.solidLayers_ |= Bit(collider->layer_);
    compound.addChildShape(Translation(-body.com_) * ToBt(collider->local_), collider->shape_.get());
  }
  RebuildMassProperties(body, body.com_);
  // solidLayers_ may have changed, so the pairs admitted under the old union have to be filtered
  // again.
  if (body.enabled_) RefreshProxy(body.rb_.get());
  aabbsDirty_ = true;
}

// Recomputes centre of mass and inertia, then moves the Bullet body so that its origin stays in
// place. oldCom must be the centre that the present Bullet transform was built with; a caller that
// has already changed com_ has to pass the earlier value.
void PhysicsWorld::RebuildMassProperties(Body& body, Vector3 oldCom) {
  btRigidBody& rb = *body.rb_;
  // The origin pose stays where it is while the centre of mass moves under it.
  btTransform origin = rb.getWorldTransform() * Translation(-oldCom);

  float volume = 0.0f;
  Vector3 weighted;
  for (Collider* c : body.children_) {
    volume += c->volume_;
    weighted += c->local_.position * c->volume_;
  }
  // The centre is the mean of the collider centres weighted by volume. Volumes 1 and 3 at x = 0
  // and x = 2 give x = 1.5. A centre set by SetCenterOfMass is left alone, and a body without
  // solid colliders balances at its origin.
  if (body.autoCom_) body.com_ = volume > 0.0f ? weighted / volume : Vector3::zero();

  btCompoundShape& compound = *body.compound_;
  for (size_t i = 0; i < body.children_.size(); ++i) {
    // Children are stored relative to the centre of mass, as that is the origin of Bullet's body.
    // The false puts off the bounds, which are recomputed once after the loop.
    compound.updateChildTransform(static_cast<int>(i), Translation(-body.com_) * ToBt(body.children_[i]->local_),
                                  false);
  }
  compound.recalculateLocalAabb();

  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (Collider* c : body.children_) {
    // Each child gets a share of the mass in proportion to its volume.
    float share = volume > 0.0f ? body.mass_ * c->volume_ / volume : body.mass_ / float(body.children_.size());
    btVector3 local(0, 0, 0);
    // Concave shapes have no usable inertia of their own in Bullet, so a solid box of the same
    // bounds stands in: mass / 12 times the sum of the two squared extents across the axis.
    if (c->shape_->isConcave()) {
      btVector3 lo, hi;
      c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 e = hi - lo;
      local = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
              (share / 12.0f);
    } else {
      c->shape_->calculateLocalInertia(share, local);
    }
    // Turns the child's inertia from its own axes into the body's axes.
    btMatrix3x3 r(ToBt(c->local_.rotation));
    btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
    btMatrix3x3 rotated = r * diag * r.transpose();
    btVector3 d = ToBt(c->local_.position - body.com_);
    // The parallel axis term for a child away from the centre of mass. A share of 2 kg at d = (0,
    // 3, 0) adds 18 about x and z, and nothing about y.
    btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d.dot(d) - d.y() * d.y(),
                      -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
    for (int row = 0; row < 3; ++row) tensor[row] += rotated[row] + shift[row] * share;
  }
  // Bullet keeps inertia as one value for each body axis, so just the diagonal is passed on.
  btVector3 inertia(tensor[0][0], tensor[1][1], tensor[2][2]);
  // With no children there is no shape to measure. 0.1 * mass equals the inertia of a solid ball
  // with a radius of 0.5 m.
  if (body.children_.empty()) inertia = btVector3(1, 1, 1) * (0.1f * body.mass_);
  // Bullet reads an inertia of zero as an axis that cannot turn, so the values are kept above
  // zero.
  float floorValue = 1e-4f * body.mass_;
  inertia.setMax(btVector3(floorValue, floorValue, floorValue));
  // Stored for kinematic bodies too, although Bullet gets zero for them. AddTorque needs it to
  // turn an angular acceleration into a torque.
  body.inertia_ = FromBt(inertia);

  if (body.kinematic_) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    rb.setMassProps(body.mass_, inertia);
  }
  // setMassProps marks a body of zero mass as static, which would take a kinematic body out of the
  // group of bodies that can move.
  rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);

  btTransform next = origin * Translation(body.com_);
  if (!(body.com_ == oldCom)) {
    // A point of the body keeps its velocity: the centre of mass moved to another point of it.
    btVector3 shift = next.getOrigin() - rb.getWorldTransform().getOrigin();
    // With w = (0, 2, 0) and a shift of (1, 0, 0), the cross product adds (0, 0, -2) to the linear
    // velocity.
    rb.setLinearVelocity(rb.getLinearVelocity() + rb.getAngularVelocity().cross(shift));
  }
  rb.setCenterOfMassTransform(next);
  rb.updateInertiaTensor();
  // Bullet turns the acceleration into a force with the current mass, so this follows
  // setMassProps.
  body.RefreshGravity();
  // Joint frames on the Bullet side are measured from the centre of mass, so they have to follow
  // its move.
  for (ConfigurableJoint* joint : body.joints_) UpdateJointFrames(*joint);
  aabbsDirty_ = true;
}

namespace {

// Returns null and fills error when the description cannot make a shape. type may differ from the
// one asked for. For a triangle mesh, mesh receives the data that the shape keeps pointing to, so
// it has to live as long as the shape.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderDesc& d, bool onDynamicBody, std::unique_ptr<btTriangleMesh>& mesh,
                                            ShapeType& type, std::string& error) {
  // Box, sphere and capsule sizes ignore the sign of the scale, while hull and mesh points use the
  // signed scale and are mirrored by a negative one.
  auto absScale = Vector3(std::fabs(d.scale.x), std::fabs(d.scale.y), std::fabs(d.scale.z));
  type = d.type;
  if (type == ShapeType::TriangleMesh && onDynamicBody) {
    log::Warning(kTag, "CreateCollider: a triangle mesh cannot move under forces; using the convex hull of its vertices");
    type = ShapeType::ConvexHull;
  }
  switch (type) {
    case ShapeType::Box: {
      Vector3 half = Vector3::Scale(d.size, absScale) * 0.5f;
      // Written as a negated test so that NaN fails too.
      if (!(half.x > 0 && half.y > 0 && half.z > 0)) {
        error = "box size must be positive on every axis";
        return nullptr;
      }
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ShapeType::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 with scale (1, 2, 1)
      // gives 1.
      float r = d.radius * std::max({absScale.x, absScale.y, absScale.z});
      if (!(r > 0)) {
        error = "sphere radius must be positive";
        return nullptr;
      }
      return std::make_unique<btSphereShape>(r);
    }
    case ShapeType::Capsule: {
      int axis = mathf::Clamp(d.direction, 0, 2);
      // The radius follows the larger of the two scales across the capsule's axis, and the height
      // follows the scale along it.
      float across = axis == 0 ? std::max(absScale.y, absScale.z)
                                : (axis == 1 ? std::max(absScale.x, absScale.z) : std::max(absScale.x, absScale.y));
      float r = d.radius * across;
      float h = d.height * absScale[axis];
      if (!(r > 0)) {
        error = "capsule radius must be positive";
        return nullptr;
      }
      // Bullet's capsule height excludes the caps. A total height of 2 with radius 0.5 leaves a
      // cylinder of 1; a total of 0.8 would leave -0.2, so it becomes 0 and the shape is a ball.
      float cylinder = std::max(0.0f, h - 2.0f * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 1) return std::make_unique<btCapsuleShape>(r, cylinder);
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    }
    case ShapeType::ConvexHull: {
      if (d.points.empty()) {
        error = "convex hull has no points";
        return nullptr;
      }
      auto hull = std::make_unique<btConvexHullShape>();
      // The false skips the bounds for each point; they are computed once after the loop.
      for (const Vector3& p : d.points) hull->addPoint(ToBt(Vector3::Scale(p, d.scale)), false);
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      // The margin pads the hull on the outside. One centimetre replaces Bullet's default of 0.04
      // m, which would leave a wider visible gap.
      hull->setMargin(0.01f);
      return hull;
    }
    case ShapeType::TriangleMesh: {
      if (d.indices.empty() || d.indices.size() % 3 != 0) {
        error = "triangle mesh needs three indices per triangle, got " + std::to_string(d.indices.size());
        return nullptr;
      }
      // The indices are checked before any triangle is built, because the loop below uses them to
      // read points without a test.
      for (uint32_t index : d.indices) {
        if (index >= d.points.size()) {
          error = "triangle mesh index " + std::to_string(index) + " is past its " + std::to_string(d.points.size()) +
                  " vertices";
          return nullptr;
        }
      }
      // 32-bit indices, and three floats for each vertex.
      mesh = std::make_unique<btTriangleMesh>(true, false);
      for (size_t i = 0; i < d.indices.size(); i += 3) {
        mesh->addTriangle(ToBt(Vector3::Scale(d.points[d.indices[i]], d.scale)),
                          ToBt(Vector3::Scale(d.points[d.indices[i + 1]], d.scale)),
                          ToBt(Vector3::Scale(d.points[d.indices[i + 2]], d.scale)), false);
      }
      return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    }
  }
  error = "unknown shape type";
  return nullptr;
}

}  // namespace

Collider* PhysicsWorld::CreateCollider(const ColliderDesc& desc, Body* body, const Pose& staticPose) {
  if (!ValidLayer(desc.layer)) {
    log::Error(kTag, "CreateCollider: layer must lie in 0..31, got " + std::to_string(desc.layer));
    return nullptr;
  }
  if (body != nullptr && std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) {
    log::Error(kTag, "CreateCollider: the body does not belong to this world");
    return nullptr;
  }
  auto owned = std::unique_ptr<Collider>(new Collider());
  Collider& c = *owned;
  std::string error;
  // Only a solid collider on a dynamic body needs the hull; triggers, static colliders and those
  // of a kinematic body keep their triangles. The choice follows the body's state at this moment.
  c.shape_ = MakeShape(desc, body != nullptr && !body->kinematic_ && !desc.isTrigger, c.mesh_, c.type_, error);
  if (!c.shape_) {
    log::Error(kTag, "CreateCollider: " + error);
    return nullptr;
  }
  c.world_ = this;
  c.id_ = nextId_++;
  c.user = desc.user;
  c.body_ = body;
  c.isTrigger_ = desc.isTrigger;
  c.layer_ = desc.layer;
  c.friction_ = desc.friction;
  c.bounciness_ = desc.bounciness;
  c.local_ = {desc.center, Quaternion::Normalize(desc.rotation)};
  c.staticPose_ = staticPose;
  c.volume_ = ShapeVolume(*c.shape_, c.type_);
  // The filters and ray callbacks find the collider through this pointer, so it has to be set
  // before the shape enters the world.
  c.shape_->setUserPointer(&c);

  // A solid collider on a body gets no object of its own, so a null object_ later tells that it
  // lives in the compound.
  if (body == nullptr || c.isTrigger_) {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kColliderObject);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still produces contact points for such an object but does not push. CollectContacts
    // reads those points to find overlaps.
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    c.object_->setFriction(c.friction_);
    c.object_->setRestitution(c.bounciness_);
  }
  // Ownership moves to the world here. The reference c stays valid because the collider itself
  // does not move in memory.
  colliders_.push_back(std::move(owned));
  if (body == nullptr) {
    c.object_->setWorldTransform(ToBt(staticPose) * ToBt(c.local_));
    AddColliderObject(c);
  } else {
    body->colliders_.push_back(&c);
    if (c.isTrigger_) {
      // On a disabled body the trigger waits outside the world, and AddBodyToWorld adds it later.
      if (body->enabled_) AddColliderObject(c);
      SyncAttachedTriggers(*body);
    } else {
      RebuildCompound(*body);
      // The sweep sizes are derived from the bounds of the compound, which has just changed.
      body->SetContinuousCollision(body->continuous_);
    }
  }
  return &c;
}

// Does nothing for a collider that is already in the world or that is part of a compound.
void PhysicsWorld::AddColliderObject(Collider& collider) {
  if (collider.inWorld_ || !collider.object_) return;
  in_->world->addCollisionObject(collider.object_.get());
  // Static objects rest; pairs are examined only while the other side is awake.
  collider.object_->forceActivationState(ISLAND_SLEEPING);
  // A sleeping object is passed over by the regular bounds update, so its bounds are set here
  // once.
  in_->world->updateSingleAabb(collider.object_.get());
  collider.inWorld_ = true;
}

void PhysicsWorld::RemoveColliderObject(Collider& collider) {
  if (!collider.inWorld_) return;
  in_->world->removeCollisionObject(collider.object_.get());
  collider.inWorld_ = false;
}

// Drops every trace of a collider from the touch list and from pending events, so that no dangling
// pointer stays behind. Events are emptied in place and not erased, which keeps the positions of
// the others for code that is walking the list. Readers must therefore expect null colliders.
void PhysicsWorld::ForgetCollider(const Collider* collider) {
  uint32_t id = collider->id_;
  // A key holds the smaller id in the upper 32 bits and the larger in the lower, so both halves
  // are compared. Erasing keeps the order that the binary search in CollectContacts needs.
  std::erase_if(touching_, [id](uint64_t key) { return uint32_t(key >> 32) == id || uint32_t(key) == id; });
  for (CollisionEvent& e : collisionEnters_) {
    if (e.a == collider || e.b == collider) e.a = e.b = nullptr;
  }
  for (TriggerEvent& e : triggerEnters_) {
    if (e.trigger == collider || e.other == collider) e.trigger = e.other = nullptr;
  }
}

// The collider is freed last. It first leaves the event lists, the world and its body's list, and
// the rebuild then takes its shape out of the compound.
void PhysicsWorld::DestroyCollider(Collider* collider) {
  auto it = std::find_if(colliders_.begin(), colliders_.end(),
                         [collider](const std::unique_ptr<Collider>& c) { return c.get() == collider; });
  if (it == colliders_.end()) return;
  ForgetCollider(collider);
  RemoveColliderObject(*collider);
  Body* body = collider->body_;
  if (body != nullptr) {
    std::erase(body->colliders_, collider);
    if (!collider->isTrigger_) RebuildCompound(*body);
  }
  colliders_.erase(it);
}

// Bullet does not know that a trigger belongs to a body, so its pose is copied from the body here.
// It also takes over the body's sleep state, so the trigger of a resting body does not keep its
// pairs under examination.
void PhysicsWorld::SyncAttachedTriggers(Body& body) {
  btTransform origin = body.rb_->getWorldTransform() * Translation(-body.com_);
  bool awake = body.rb_->isActive();
  for (Collider* c : body.colliders_) {
    if (!c->inWorld_) continue;
    c->object_->setWorldTransform(origin * ToBt(c->local_));
    c->object_->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
  }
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
    // Keeps the direction and shortens the length: (0, 10, 0) with a limit of 7 is scaled by 0.7.
    // A zero velocity does not pass the test, so there is no division by zero.
    if (w.length2() > max * max) rb.setAngularVelocity(w * (max / w.length()));
  }
}

// The events of a step stay readable until the next call that passes the check below. A bad time
// step changes nothing, and the events of the last good step remain.
void PhysicsWorld::Step(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) {
    log::Error(kTag, "Step: the time step must be a positive number of seconds, got " + std::to_string(dt));
    return;
  }
  collisionEnters_.clear();
  triggerEnters_.clear();
  jointBreaks_.clear();
  // The damping values are worked out for one step length and must be redone when it changes.
  if (dt != dampingStep_) {
    dampingStep_ = dt;
    for (Body* body : bodies_) body->RefreshDamping();
  }
  for (Body* body : bodies_) {
    if (!body->enabled_) continue;
    SyncAttachedTriggers(*body);
    // Kept because the solver changes the velocity on impact, while a collision event reports the
    // speed before it.
    body->preStepVelocity_ = FromBt(body->rb_->getLinearVelocity());
  }
  for (auto& joint : joints_) {
    // A joint whose bodies sleep is not solved, and without the reset it would still show the load
    // of an earlier step.
    if (joint->inWorld_) *joint->feedback_ = btJointFeedback();
  }
  SimulateWheels(dt);
  // Zero sub-steps makes Bullet advance once by exactly dt, with no time carried over to the next
  // call.
  in_->world->stepSimulation(dt, 0, dt);
  ++stepCount_;
  aabbsDirty_ = true;
  CheckJointBreaks();
  CollectContacts();
}

// Gathers the contact points, groups them by collider pair and reports the pairs that were not
// touching after the previous step. Several manifolds may serve one pair, so grouping comes before
// the distance test.
void PhysicsWorld::CollectContacts() {
  std::vector<Touch>& touches = in_->touches;
  touches.clear();
  btDispatcher& dispatcher = in_->dispatcher;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kStayDistance) continue;
      Collider* c0 = WorldInternals::ColliderOf(o0, p.m_index0);
      Collider* c1 = WorldInternals::ColliderOf(o1, p.m_index1);
      if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
      // The smaller id goes first, so a pair has the same key whichever way round Bullet stores
      // it. flip records the swap for the sign of the normal. Ids 7 and 3 become a = 3 and b = 7
      // with flip set.
      bool flip = c0->id_ > c1->id_;
      Collider* a = flip ? c1 : c0;
      Collider* b = flip ? c0 : c1;
      touches.push_back({(uint64_t(a->id_) << 32) | b->id_, a, b, &p, flip});
    }
  }
  // Sorting brings the points of a pair together. It also leaves the list of touching keys in
  // order, which the binary search of the next step depends on.
  std::stable_sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

  // A dynamic body counts with its speed before the step. For a kinematic body Bullet derives the
  // velocity from its motion during the step, so the current value is the right one. Static
  // colliders count as still.
  auto velocityOf = [](const Collider* c) {
    const Body* body = c->body_;
    if (body == nullptr) return Vector3::zero();
    return body->kinematic_ ? FromBt(body->rb_->getLinearVelocity()) : body->preStepVelocity_;
  };

  std::vector<uint64_t>& now = in_->nowTouching;
  now.clear();
  for (size_t begin = 0; begin < touches.size();) {
    size_t end = begin;
    float closest = kInfinity;
    while (end < touches.size() && touches[end].key == touches[begin].key) {
      closest = std::min(closest, touches[end].point->getDistance());
      ++end;
    }
    const Touch& first = touches[begin];
    bool was = std::binary_search(touching_.begin(), touching_.end(), first.key);
    // The closest point decides for the whole pair, with the wider distance for a pair that was
    // already touching.
    if (closest <= (was ? kStayDistance : kEnterDistance)) {
      now.push_back(first.key);
      if (!was) {
        if (first.a->isTrigger_ || first.b->isTrigger_) {
          // When both are triggers, one event is made, with the collider of the smaller id as the
          // trigger.
          triggerEnters_.push_back(first.a->isTrigger_ ? TriggerEvent{first.a, first.b} : TriggerEvent{first.b, first.a});
        } else {
          CollisionEvent e;
          e.a = first.a;
          e.b = first.b;
          e.relativeVelocity = velocityOf(first.b) - velocityOf(first.a);
          for (size_t k = begin; k < end; ++k) {
            const btManifoldPoint& p = *touches[k].point;
            Vector3 normal = FromBt(p.m_normalWorldOnB);
            // Bullet's normal points from its second object toward its first. After a swap it has
            // to be turned to keep pointing from b to a.
            if (touches[k].flip) normal = -normal;
            e.contacts.push_back({FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), normal, p.getDistance()});
            e.impulse += p.getAppliedImpulse();
          }
          collisionEnters_.push_back(std::move(e));
        }
      }
    }
    begin = end;
  }
  // Swapping keeps both buffers allocated, and the old list is cleared at the next call.
  touching_.swap(now);
}

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
    // The default sub-simplex cast misses large boxes (a wide floor) by centimetres.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  LayerMask mask = kAllLayers;
  bool triggers = false;
  const Body* ignore = nullptr;
  Collider* collider = nullptr;
  // Tests whole objects. A trigger on the ignored body is skipped too, since its traits name that
  // body. For a body the layers are a union, so a pass here does not settle which child may be
  // hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ObjectTraits t = WorldInternals::TraitsOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (ignore != nullptr && t.body == ignore) return false;
    if (t.trigger && !triggers) return false;
    return (t.layers & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a body, the shape info names the compound child that was hit.
    int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = WorldInternals::ColliderOf(r.m_collisionObject, index);
    // Returning the present fraction leaves the ray at its length. It passes through a child on a
    // masked layer and can still hit something behind it.
    if (c == nullptr || (mask & Bit(c->layer())) == 0) return m_closestHitFraction;
    collider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                           bool includeTriggers, const Body* ignore) {
  RefreshAabbs();
  return CastRay(origin, direction, maxDistance, hit, mask, includeTriggers, ignore);
}

bool PhysicsWorld::CastRay(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, LayerMask mask,
                           bool includeTriggers, const Body* ignore) {
  // The result is cleared first, so after a miss it holds no data from an earlier ray.
  hit = RaycastHit{};
  Vector3 dir = direction.normalized();
  // Rejects a direction that has no length, and a distance that is zero, negative or NaN.
  if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
  // Bullet needs a finite end point, so an endless ray stops after 1e6 m.
  if (!std::isfinite(maxDistance)) maxDistance = 1e6f;
  btVector3 from = ToBt(origin);
  btVector3 to = ToBt(origin + dir * maxDistance);
  RayCallback cb(from, to);
  cb.mask = mask;
  cb.triggers = includeTriggers;
  cb.ignore = ignore;
  in_->world->rayTest(from, to, cb);
  if (!cb.hasHit() || cb.collider == nullptr) return false;
  hit.collider = cb.collider;
  hit.body = cb.collider->body_;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  // The fraction runs from 0 to 1 along the ray, and dir has unit length: 0.25 of a 40 m ray is 10
  // m.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Collider

Collider::~Collider() = default;

void Collider::SetLayer(int layer) {
  if (!ValidLayer(layer)) {
    log::Error(kTag, "Collider::SetLayer: layer must lie in 0..31, got " + std::to_string(layer));
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  // A collider with its own object needs its pairs filtered again. A solid one on a body changes
  // the body's layer union, which only a rebuild of the compound recomputes.
  if (object_) {
    world_->RefreshProxy(object_.get());
  } else if (body_ != nullptr) {
    world_->RebuildCompound(*body_);
  }
}

void Collider::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Forgetting the touches on both changes lets a collider that is enabled again report an enter
  // event for what it already overlaps.
  world_->ForgetCollider(this);
  if (object_) {
    // A trigger enters the world only when its body is enabled as well; otherwise AddBodyToWorld
    // adds it later.
    bool ownerActive = body_ == nullptr || body_->enabled_;
    if (enabled && ownerActive) {
      world_->AddColliderObject(*this);
      if (body_ != nullptr) world_->SyncAttachedTriggers(*body_);
    } else {
      world_->RemoveColliderObject(*this);
    }
  } else if (body_ != nullptr) {
    world_->RebuildCompound(*body_);
  }
}

void Collider::SetLocalPose(const Pose& local) {
  local_ = {local.position, Quaternion::Normalize(local.rotation)};
  if (body_ != nullptr && !isTrigger_) {
    // No new compound is needed, because this call also places the existing children afresh from
    // their local poses.
    world_->RebuildMassProperties(*body_, body_->com_);
  } else if (body_ != nullptr) {
    world_->SyncAttachedTriggers(*body_);
  } else {
    // The static pose has not changed, but the object's transform combines it with the local pose
    // and has to be worked out again.
    SetStaticPose(staticPose_);
  }
}

void Collider::SetStaticPose(const Pose& pose) {
  // The pose of a collider on a body follows from the body, so the call has no effect there.
  if (body_ != nullptr) return;
  staticPose_ = pose;
  object_->setWorldTransform(ToBt(pose) * ToBt(local_));
  if (inWorld_) world_->in_->world->updateSingleAabb(object_.get());
}

Pose Collider::worldPose() const {
  // Worked out from the body for triggers too, so it holds even when the trigger's own object has
  // not yet been synced.
  if (body_ != nullptr) return FromBt(body_->rb_->getWorldTransform() * Translation(-body_->com_) * ToBt(local_));
  return FromBt(object_->getWorldTransform());
}

// ---------------------------------------------------------------------------------------------------
// Body

Body::Body() = default;
Body::~Body() = default;

Pose Body::pose() const { return FromBt(rb_->getWorldTransform() * Translation(-com_)); }

// Teleports the body and keeps its velocities. The interpolation transform is set along with the
// pose, so Bullet derives no speed from the jump of a kinematic body.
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

// For a kinematic body the interpolation transform is left at the old pose. Bullet takes the
// velocity from the difference: 0.1 m in a step of 0.02 s gives 5 m/s, which pushes what it meets.
// A dynamic body is teleported instead.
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

void Body::SetVelocity(Vector3 velocity) {
  if (kinematic_) return;
  rb_->setLinearVelocity(ToBt(velocity) * rb_->getLinearFactor());
  // Setting a zero velocity does not wake a sleeping body.
  if (enabled_ && velocity.sqrMagnitude() > 0.0f) rb_->activate(true);
}

Vector3 Body::angularVelocity() const { return FromBt(rb_->getAngularVelocity()); }

void Body::SetAngularVelocity(Vector3 angularVelocity) {
  if (kinematic_) return;
  // The limit is applied to the whole vector before the frozen axes are removed from it.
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
  // Inertia grows with mass, so both are set together.
  world_->RebuildMassProperties(*this, com_);
}

void Body::SetCenterOfMass(Vector3 local) {
  // Set even when the value is unchanged, so that later collider changes no longer move the
  // centre.
  autoCom_ = false;
  if (local == com_) return;
  Vector3 old = com_;
  com_ = local;
  world_->RebuildMassProperties(*this, old);
}

// Passes the present centre as the old one; RebuildMassProperties then replaces com_ with the
// computed centre.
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
  // With drag 1 and dt 0.02 the wanted factor is 1 / 1.02 = 0.980, and the damping is 1 -
  // 0.980^50, about 0.63. Bullet's (1 - 0.63)^0.02 then gives 0.980 again. dt must not be zero
  // here.
  auto map = [dt](float drag) { return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt); };
  rb_->setDamping(map(drag_), map(angularDrag_));
}

// Takes effect in the next step, when ClampAngularVelocities reads it.
void Body::SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = std::max(0.0f, radiansPerSecond); }

void Body::SetConstraints(uint32_t freezeFlags) {
  constraints_ = freezeFlags & Freeze::All;
  RefreshFactors();
}

void Body::RefreshFactors() {
  auto keep = [this](uint32_t flag) { return (constraints_ & flag) ? 0.0f : 1.0f; };
  btVector3 linear(keep(Freeze::PositionX), keep(Freeze::PositionY), keep(Freeze::PositionZ));
  btVector3 angular(keep(Freeze::RotationX), keep(Freeze::RotationY), keep(Freeze::RotationZ));
  rb_->setLinearFactor(linear);
  rb_->setAngularFactor(angular);
  // The factors act on forces and impulses added later. Speed that the body already has along a
  // frozen axis must be removed here.
  rb_->setLinearVelocity(rb_->getLinearVelocity() * linear);
  rb_->setAngularVelocity(rb_->getAngularVelocity() * angular);
}

// Velocities are dropped in both directions of the change. kinematic_ is set before
// RebuildMassProperties, which reads it to choose between zero and the real mass.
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
    // Whether a pair is admitted depends on the body being dynamic, so the existing pairs have to
    // be filtered again.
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
  // The sweep starts once a step moves the body by more than half its smallest extent. For 0.2 m
  // that is 0.1 m, with a swept sphere of 0.08 m, small enough to fit inside the bounds.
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

// Stops a dynamic body before it is put to sleep, so that it does not move on with its old speed
// when something wakes it. Its triggers go to sleep with it.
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

// Bullet collects forces until the next step, while impulses change the velocity at once. It
// divides both by the mass, so the modes that ignore mass multiply by it first: 2 m/s² on 1200 kg
// becomes 2400 N.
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
  // The arm runs from the centre of mass, not from the body's origin. A force through that centre
  // causes no rotation.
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
  // Gives the torque for a wanted angular acceleration. The vector is turned into the body's axes,
  // multiplied by the inertia for each axis, and turned back to world axes.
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
      // Inertia plays no part in this mode, so the velocity is changed directly. The angular
      // factor has to be applied by hand to keep frozen axes still, and the speed limit follows in
      // the next step.
      rb_->setAngularVelocity(rb_->getAngularVelocity() + t * rb_->getAngularFactor());
      break;
  }
  rb_->activate(true);
}

void Body::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

}  // namespace platform::physics

/*
 * Turns collider descriptions into Bullet shapes and gives each collider one of two forms. Static
 * colliders and triggers get a collision object of their own, while a solid collider on a body has
 * none and exists as a child of that body's compound. Most edits therefore branch on object_ or
 * body_: the first form updates its object, the second makes the body rebuild its compound or
 * mass. Before a collider is freed it is cleared from remembered contacts, the Bullet world and
 * its body, in that order.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/bullet_internal.hpp"
#include "platform/physics/world_shared.hpp"

// Colliders: their shapes, creating and destroying them, and attached triggers.

namespace platform::physics {

using namespace world_shared;

namespace {

// The type selects the cast, so it must be the one MakeShape reports, not the one requested. The
// result weights the collider's share of its body's mass.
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
      // Cylinder plus the two caps, which form one sphere: radius 1 and half height 1 give 2 PI +
      // 4/3 PI, about 10.47.
      return mathf::PI * r * r * (2.0f * c.getHalfHeight()) + 4.0f / 3.0f * mathf::PI * r * r * r;
    }
    default: {
      btVector3 lo, hi;
      shape.getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 e = hi - lo;
      // Hulls and meshes count as their bounding box; the minimum keeps a flat one from weighing
      // nothing.
      return std::max(e.x() * e.y() * e.z(), 1e-6f);
    }
  }
}

// Returns null and fills error when the description is unusable. For a triangle mesh the caller
// must keep mesh alive as long as the shape, because the shape refers to the triangles without
// copying them.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderDesc& d, bool onDynamicBody, std::unique_ptr<btTriangleMesh>& mesh,
                                            ShapeType& type, std::string& error) {
  // Box, sphere and capsule sizes ignore the sign of the scale; hulls and meshes use the signed
  // scale below, so a negative axis mirrors them.
  auto absScale = Vector3(std::fabs(d.scale.x), std::fabs(d.scale.y), std::fabs(d.scale.z));
  type = d.type;
  if (type == ShapeType::TriangleMesh && onDynamicBody) {
    log::Warning(kTag, "CreateCollider: a triangle mesh cannot move under forces; using the convex hull of its vertices");
    type = ShapeType::ConvexHull;
  }
  switch (type) {
    case ShapeType::Box: {
      Vector3 half = Vector3::Scale(d.size, absScale) * 0.5f;
      // The negated test also rejects NaN.
      if (!(half.x > 0 && half.y > 0 && half.z > 0)) {
        error = "box size must be positive on every axis";
        return nullptr;
      }
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ShapeType::Sphere: {
      // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      float r = d.radius * std::max({absScale.x, absScale.y, absScale.z});
      if (!(r > 0)) {
        error = "sphere radius must be positive";
        return nullptr;
      }
      return std::make_unique<btSphereShape>(r);
    }
    case ShapeType::Capsule: {
      int axis = mathf::Clamp(d.direction, 0, 2);
      float across = axis == 0 ? std::max(absScale.y, absScale.z)
                                : (axis == 1 ? std::max(absScale.x, absScale.z) : std::max(absScale.x, absScale.y));
      float r = d.radius * across;
      float h = d.height * absScale[axis];
      if (!(r > 0)) {
        error = "capsule radius must be positive";
        return nullptr;
      }
      // The height includes both caps, while Bullet wants the cylinder alone: height 2 with radius
      // 0.5 leaves 1. A height below the diameter leaves 0, which is a sphere.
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
      // Passing false puts off the bounds update until all points are in; recalcLocalAabb then
      // does it once.
      for (const Vector3& p : d.points) hull->addPoint(ToBt(Vector3::Scale(p, d.scale)), false);
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      hull->setMargin(0.01f);
      return hull;
    }
    case ShapeType::TriangleMesh: {
      if (d.indices.empty() || d.indices.size() % 3 != 0) {
        error = "triangle mesh needs three indices per triangle, got " + std::to_string(d.indices.size());
        return nullptr;
      }
      // Checked up front because the loop below indexes the points without a check of its own.
      for (uint32_t index : d.indices) {
        if (index >= d.points.size()) {
          error = "triangle mesh index " + std::to_string(index) + " is past its " + std::to_string(d.points.size()) +
                  " vertices";
          return nullptr;
        }
      }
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

// staticPose places a collider without a body; with one, the pose comes from the body and the
// local offset. Nothing is registered until the shape has been built, so a failure returns null
// and leaves the world as it was.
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
  // The swap to a hull applies just to solid colliders on a body that is dynamic now; triggers and
  // colliders on kinematic or no bodies keep a true mesh.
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
  c.shape_->setUserPointer(&c);

  if (body == nullptr || c.isTrigger_) {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kColliderObject);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Overlaps are still detected, but they push nothing.
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    c.object_->setFriction(c.friction_);
    c.object_->setRestitution(c.bounciness_);
  }
  // The collider lives on the heap, so the reference c stays valid after its owner moves into the
  // list.
  colliders_.push_back(std::move(owned));
  if (body == nullptr) {
    c.object_->setWorldTransform(ToBt(staticPose) * ToBt(c.local_));
    AddColliderObject(c);
  } else {
    body->colliders_.push_back(&c);
    if (c.isTrigger_) {
      if (body->enabled_) AddColliderObject(c);
      SyncAttachedTriggers(*body);
    } else {
      RebuildCompound(*body);
      // The sweep sizes come from the compound's bounds, so they are worked out again after the
      // rebuild.
      body->SetContinuousCollision(body->continuous_);
    }
  }
  return &c;
}

void PhysicsWorld::AddColliderObject(Collider& collider) {
  if (collider.inWorld_ || !collider.object_) return;
  in_->world->addCollisionObject(collider.object_.get());
  // Static objects rest; pairs are examined only while the other side is awake.
  collider.object_->forceActivationState(ISLAND_SLEEPING);
  // Bullet can leave resting objects out of its bounds update, so the box is brought up to date
  // here.
  in_->world->updateSingleAabb(collider.object_.get());
  collider.inWorld_ = true;
}

void PhysicsWorld::RemoveColliderObject(Collider& collider) {
  if (!collider.inWorld_) return;
  in_->world->removeCollisionObject(collider.object_.get());
  collider.inWorld_ = false;
}

// Each key packs two ids, so ids 5 and 9 make (5 << 32) | 9 and either half may match. Pending
// events are blanked rather than erased, which keeps the lists' positions intact; whoever reads
// them must skip null entries.
void PhysicsWorld::ForgetCollider(const Collider* collider) {
  uint32_t id = collider->id_;
  std::erase_if(touching_, [id](uint64_t key) { return uint32_t(key >> 32) == id || uint32_t(key) == id; });
  for (CollisionEvent& e : collisionEnters_) {
    if (e.a == collider || e.b == collider) e.a = e.b = nullptr;
  }
  for (TriggerEvent& e : triggerEnters_) {
    if (e.trigger == collider || e.other == collider) e.trigger = e.other = nullptr;
  }
}

void PhysicsWorld::DestroyCollider(Collider* collider) {
  auto it = std::find_if(colliders_.begin(), colliders_.end(),
                         [collider](const std::unique_ptr<Collider>& c) { return c.get() == collider; });
  if (it == colliders_.end()) return;
  ForgetCollider(collider);
  RemoveColliderObject(*collider);
  Body* body = collider->body_;
  if (body != nullptr) {
    // The collider leaves the list before the rebuild, so the compound has dropped its shape by
    // the time the erase below frees it.
    std::erase(body->colliders_, collider);
    if (!collider->isTrigger_) RebuildCompound(*body);
  }
  colliders_.erase(it);
}

// Triggers do not move with the compound, so their transforms are set from the body's origin pose.
// They also copy its awake state, so that a moving body's triggers are examined against resting
// objects.
void PhysicsWorld::SyncAttachedTriggers(Body& body) {
  btTransform origin = body.rb_->getWorldTransform() * Translation(-body.com_);
  bool awake = body.rb_->isActive();
  for (Collider* c : body.colliders_) {
    if (!c->inWorld_) continue;
    c->object_->setWorldTransform(origin * ToBt(c->local_));
    c->object_->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
  }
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
  if (object_) {
    world_->RefreshProxy(object_.get());
  } else if (body_ != nullptr) {
    // A solid collider's layer is merged into the body's solidLayers_, which the rebuild collects
    // anew.
    world_->RebuildCompound(*body_);
  }
}

void Collider::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  world_->ForgetCollider(this);
  if (object_) {
    // On a disabled body just the flag is recorded; AddBodyToWorld picks the trigger up when the
    // body returns.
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
    // The set of children is unchanged, so no compound rebuild is needed: the mass rebuild
    // rewrites the child transforms from local_.
    world_->RebuildMassProperties(*body_, body_->com_);
  } else if (body_ != nullptr) {
    world_->SyncAttachedTriggers(*body_);
  } else {
    // Applies the unchanged static pose again, so that it is combined with the new local pose.
    SetStaticPose(staticPose_);
  }
}

void Collider::SetStaticPose(const Pose& pose) {
  if (body_ != nullptr) return;
  staticPose_ = pose;
  object_->setWorldTransform(ToBt(pose) * ToBt(local_));
  if (inWorld_) world_->in_->world->updateSingleAabb(object_.get());
}

// Computed from the body when there is one, because a solid collider has no object to ask.
Pose Collider::worldPose() const {
  if (body_ != nullptr) return FromBt(body_->rb_->getWorldTransform() * Translation(-body_->com_) * ToBt(local_));
  return FromBt(object_->getWorldTransform());
}

}  // namespace platform::physics

/*
 * Keeps the scene's physics components and the physics world in step. Components register in
 * lists, and a dirty flag on colliders, wheels and joints makes Build create their world objects
 * later, at the next fixed step or ray cast. Transform versions tell a pose set by game code from
 * one the system has already seen, so poses flow into the world before the step and out of it
 * afterwards. The user pointer on each world object leads from events and ray hits back to its
 * component.
 */
#include "platform/physics/physics_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"

namespace platform {

namespace {

constexpr const char* kTag = "physics";

/// Pose of `object` in the frame of the body object (which has no scale in the physics world).
physics::Pose RelativePose(const Transform& body, const Transform& object, Vector3 localPoint) {
  // TransformPoint has already applied the object's scale, so only the body's position and
  // rotation are undone. With an unrotated body at (10,0,0), a point at world (12,1,0) becomes
  // (2,1,0).
  Quaternion inverse = Quaternion::Inverse(body.rotation());
  return {inverse * (object.TransformPoint(localPoint) - body.position()), inverse * object.rotation()};
}

bool SamePose(const physics::Pose& a, const physics::Pose& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between them, so the limit lets through about 0.16 degrees.
  return Vector3::Distance(a.position, b.position) < 1e-4f && std::fabs(Quaternion::Dot(a.rotation, b.rotation)) > 0.999999f;
}

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

/// The components that hear about a contact of `collider`: its object's, then its body object's.
template <class F>
void Notify(Collider& collider, F&& call) {
  GameObject* first = &collider.gameObject();
  Rigidbody* body = collider.attachedRigidbody();
  // Stays null when the body sits on the collider's own object, so its components are not called
  // twice.
  GameObject* second = body != nullptr && &body->gameObject() != first ? &body->gameObject() : nullptr;
  for (GameObject* target : {first, second}) {
    // Tested just before each object's turn, because a handler on the first object may have
    // destroyed or deactivated the second.
    if (target == nullptr || target->destroyed() || !target->activeInHierarchy()) continue;
    const auto& components = target->components();
    // Handlers may add components, so the loop uses an index and reads the size again on each pass
    // instead of holding an iterator.
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (!c->destroyed()) call(*c);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// System

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<physics::PhysicsWorld>()) {
  // SyncLayers sends only rows that differ from this cache, so the starting value must match a new
  // world in which all layers collide.
  std::fill(std::begin(layers_), std::end(layers_), physics::kAllLayers);
}

PhysicsSystem::~PhysicsSystem() {
  // Components outliving the system must not reach into the world.
  for (Collider* c : colliders_) c->collider_ = nullptr;
  for (WheelCollider* w : wheels_) w->wheel_ = nullptr;
  for (ConfigurableJoint* j : joints_) j->joint_ = nullptr;
  for (Rigidbody* r : bodies_) r->body_ = nullptr;
}

physics::Body& PhysicsSystem::CreateBody(Rigidbody& r) {
  physics::BodyDesc d;
  d.pose = {r.transform().position(), r.transform().rotation()};
  d.mass = r.mass;
  d.kinematic = r.isKinematic;
  d.useGravity = r.useGravity;
  d.drag = r.drag;
  d.angularDrag = r.angularDrag;
  d.maxAngularVelocity = r.maxAngularVelocity;
  d.constraints = uint32_t(r.constraints);
  d.continuousCollision = r.collisionDetectionMode != 0;
  d.user = &r;
  r.body_ = world_->CreateBody(d);
  // A body can be created on first use while its component is inactive, so the enabled state is
  // taken from the component.
  r.body_->SetEnabled(r.isActiveAndEnabled());
  r.syncedVersion_ = r.transform().version();
  if (std::find(bodies_.begin(), bodies_.end(), &r) == bodies_.end()) bodies_.push_back(&r);
  // Colliders below this object may so far be static or belong to a body further up; marking them
  // makes the next Build attach them here.
  MarkHierarchyDirty(r.gameObject());
  return *r.body_;
}

// Takes the colliders, wheels and joints of known components off the body before destroying it, so
// none of them keeps a pointer into it. They stay registered and dirty, and the next Build tries
// to place them again, for colliders on a parent body or as static.
void PhysicsSystem::DestroyBody(Rigidbody& r) {
  if (r.body_ == nullptr) return;
  for (Collider* c : colliders_) {
    if (c->collider_ != nullptr && c->collider_->body() == r.body_) {
      world_->DestroyCollider(c->collider_);
      c->collider_ = nullptr;
      c->dirty_ = true;
    }
  }
  for (WheelCollider* w : wheels_) {
    if (w->wheel_ != nullptr && w->wheel_->body() == r.body_) {
      world_->DestroyWheel(w->wheel_);
      w->wheel_ = nullptr;
      w->dirty_ = true;
    }
  }
  for (ConfigurableJoint* j : joints_) {
    if (j->joint_ != nullptr && (j->joint_->body() == r.body_ || j->joint_->connectedBody() == r.body_)) {
      world_->DestroyJoint(j->joint_);
      j->joint_ = nullptr;
      j->dirty_ = true;
    }
  }
  // Colliders left on the body belong to no component any more.
  world_->DestroyBody(r.body_);
  r.body_ = nullptr;
  EraseOne(bodies_, &r);
}

void PhysicsSystem::MarkHierarchyDirty(GameObject& root) {
  for (Collider* c : root.GetComponentsInChildren<Collider>(true)) c->dirty_ = true;
  for (WheelCollider* w : root.GetComponentsInChildren<WheelCollider>(true)) w->dirty_ = true;
  // A joint may reach a body from an object outside this hierarchy, so all joints are marked.
  // BuildJoint leaves live ones alone, so only those without a world joint are tried again.
  for (ConfigurableJoint* j : joints_) j->dirty_ = true;
}

void PhysicsSystem::Add(Rigidbody& r) {
  if (r.body_ == nullptr) {
    CreateBody(r);
  } else {
    r.body_->SetEnabled(true);
    r.PushSettings();
    // The transform may have moved while the body was disabled. Setting the pose and version here
    // makes that a teleport; otherwise PushTransforms would sweep a kinematic body across the
    // whole gap.
    r.body_->SetPose({r.transform().position(), r.transform().rotation()});
    r.syncedVersion_ = r.transform().version();
    MarkHierarchyDirty(r.gameObject());
  }
}

void PhysicsSystem::Remove(Rigidbody& r) {
  // The world body is only disabled, not destroyed, so a later Add can take it up again.
  if (r.body_ != nullptr) r.body_->SetEnabled(false);
  // Colliders below it fall back to a parent body or turn static at the next step.
  MarkHierarchyDirty(r.gameObject());
}

void PhysicsSystem::Add(Collider& c) {
  c.dirty_ = true;
  // Remove erases a single entry, so a component must not be listed twice.
  if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
}

void PhysicsSystem::Remove(Collider& c) {
  // The world collider points back to the component through user, so it has to go when the
  // component leaves the system.
  if (c.collider_ != nullptr) world_->DestroyCollider(c.collider_);
  c.collider_ = nullptr;
  c.attached_.reset();
  EraseOne(colliders_, &c);
}

void PhysicsSystem::Add(WheelCollider& w) {
  w.dirty_ = true;
  if (std::find(wheels_.begin(), wheels_.end(), &w) == wheels_.end()) wheels_.push_back(&w);
}

void PhysicsSystem::Remove(WheelCollider& w) {
  if (w.wheel_ != nullptr) world_->DestroyWheel(w.wheel_);
  w.wheel_ = nullptr;
  w.attached_.reset();
  EraseOne(wheels_, &w);
}

void PhysicsSystem::Add(ConfigurableJoint& j) {
  j.dirty_ = true;
  if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
}

void PhysicsSystem::Remove(ConfigurableJoint& j) {
  if (j.joint_ != nullptr) world_->DestroyJoint(j.joint_);
  j.joint_ = nullptr;
  EraseOne(joints_, &j);
}

void PhysicsSystem::SyncLayers() {
  for (int a = 0; a < physics::kLayerCount; ++a) {
    physics::LayerMask row = 0;
    for (int b = 0; b < physics::kLayerCount; ++b) {
      if (Layers::Collide(a, b)) row |= physics::LayerMask{1} << b;
    }
    // Comparing whole rows keeps the usual step, with an unchanged matrix, free of world calls.
    if (row == layers_[a]) continue;
    // Bit b of the row stands for layer b: a row of binary 101 switches collision on with layers 0
    // and 2 and off with the rest.
    for (int b = 0; b < physics::kLayerCount; ++b) world_->SetLayerCollision(a, b, (row >> b) & 1u);
    layers_[a] = row;
  }
}

void PhysicsSystem::BuildCollider(Collider& c) {
  // Cleared before the build, so a shape that fails is reported once and not tried again until
  // something marks it dirty.
  c.dirty_ = false;
  if (c.collider_ != nullptr) world_->DestroyCollider(c.collider_);
  c.collider_ = nullptr;
  Rigidbody* body = c.gameObject().GetComponentInParent<Rigidbody>();
  // A disabled body does not own colliders, so the search goes on from the parent of its object.
  // Running out of parents leaves body null and the collider static.
  while (body != nullptr && !body->isActiveAndEnabled()) {
    Transform* up = body->transform().parent();
    body = up != nullptr ? up->gameObject().GetComponentInParent<Rigidbody>() : nullptr;
  }
  c.attached_.reset(body);
  physics::ColliderDesc d;
  c.Describe(d);
  d.scale = c.transform().lossyScale();
  d.isTrigger = c.isTrigger;
  d.layer = c.gameObject().layer();
  d.friction = c.friction;
  d.bounciness = c.bounciness;
  d.user = &c;
  Vector3 shapeCenter = d.center;
  if (body != nullptr) {
    // The shape's centre is given in the collider's object space. RelativePose moves it, with
    // scale applied, into the body's space, while d.scale separately sizes the shape.
    physics::Pose local = RelativePose(body->transform(), c.transform(), shapeCenter);
    d.center = local.position;
    d.rotation = local.rotation;
    c.collider_ = world_->CreateCollider(d, &body->body());
  } else {
    // The static pose passed below carries no scale, so the centre is scaled here: (0,1,0) under a
    // scale of (1,3,1) becomes (0,3,0).
    d.center = Vector3::Scale(shapeCenter, d.scale);
    c.collider_ = world_->CreateCollider(d, nullptr, {c.transform().position(), c.transform().rotation()});
  }
  if (c.collider_ == nullptr) log::Error(kTag, "collider on '" + c.gameObject().name() + "' could not be built");
  // Without this, PushTransforms would take the pose just built for a move.
  c.syncedVersion_ = c.transform().version();
}

void PhysicsSystem::BuildWheel(WheelCollider& w) {
  // Cleared even when no body is found, so the error below appears once per marking and not at
  // every step. Adding a Rigidbody above the wheel marks it again.
  w.dirty_ = false;
  if (w.wheel_ != nullptr) world_->DestroyWheel(w.wheel_);
  w.wheel_ = nullptr;
  Rigidbody* body = w.gameObject().GetComponentInParent<Rigidbody>();
  w.attached_.reset(body);
  if (body == nullptr || !body->isActiveAndEnabled()) {
    log::Error(kTag, "WheelCollider on '" + w.gameObject().name() +
                         "' needs an enabled Rigidbody on its object or a parent; the wheel does nothing");
    return;
  }
  physics::WheelDesc d;
  physics::Pose local = RelativePose(body->transform(), w.transform(), w.center);
  d.center = local.position;
  d.rotation = local.rotation;
  d.radius = w.radius;
  d.mass = w.mass;
  d.suspensionDistance = w.suspensionDistance;
  d.layer = w.gameObject().layer();
  d.user = &w;
  w.wheel_ = world_->CreateWheel(&body->body(), d);
  // The substep settings are not part of WheelDesc, so they must be handed over again each time
  // the wheel is rebuilt.
  if (w.wheel_ != nullptr) w.wheel_->ConfigureVehicleSubsteps(w.substepThreshold_, w.substepsBelow_, w.substepsAbove_);
}

void PhysicsSystem::BuildJoint(ConfigurableJoint& j) {
  j.dirty_ = false;
  // A live joint is kept as it is, because MarkHierarchyDirty marks joints that have nothing to do
  // with the change. Field edits therefore do not reach a live joint through here.
  if (j.joint_ != nullptr) return;
  Rigidbody* body = j.GetComponent<Rigidbody>();
  Rigidbody* connected = j.connectedBody.get();
  if (body == nullptr) {
    log::Error(kTag, "ConfigurableJoint on '" + j.gameObject().name() + "' needs a Rigidbody on the same object");
    return;
  }
  // No error here, since a disabled body is a normal state. Adding either body again marks all
  // joints dirty, which brings the next attempt.
  if (!body->isActiveAndEnabled() || (connected != nullptr && !connected->isActiveAndEnabled())) return;
  physics::JointDesc d;
  d.body = &body->body();
  d.connectedBody = connected != nullptr ? &connected->body() : nullptr;
  // Bodies have no scale in the world, so the anchor must carry it: (0,0.5,0) on an object scaled
  // by 2 becomes (0,1,0).
  d.anchor = Vector3::Scale(j.anchor, j.transform().lossyScale());
  d.axis = j.axis;
  d.secondaryAxis = j.secondaryAxis;
  d.xMotion = j.xMotion;
  d.yMotion = j.yMotion;
  d.zMotion = j.zMotion;
  d.angularXMotion = j.angularXMotion;
  d.angularYMotion = j.angularYMotion;
  d.angularZMotion = j.angularZMotion;
  d.linearLimit = j.linearLimit;
  d.lowAngularXLimit = j.lowAngularXLimit;
  d.highAngularXLimit = j.highAngularXLimit;
  d.angularYLimit = j.angularYLimit;
  d.angularZLimit = j.angularZLimit;
  d.breakForce = j.breakForce;
  d.breakTorque = j.breakTorque;
  d.enableCollision = j.enableCollision;
  d.user = &j;
  j.joint_ = world_->CreateJoint(d);
}

// Runs before each step and each ray cast, so a collider enabled a moment ago can already be hit.
// Entries that are not dirty cost only the flag test.
void PhysicsSystem::Build() {
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    if (colliders_[i]->dirty_) BuildCollider(*colliders_[i]);
  }
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    if (wheels_[i]->dirty_) BuildWheel(*wheels_[i]);
  }
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    if (joints_[i]->dirty_) BuildJoint(*joints_[i]);
  }
}

void PhysicsSystem::PushTransforms() {
  for (Rigidbody* r : bodies_) {
    if (r->body_ == nullptr || !r->body_->enabled()) continue;
    // Settings go first, so that a changed isKinematic has reached the body before the pose is
    // passed in the way that suits it.
    r->PushSettings();
    const Transform& t = r->transform();
    // PullTransforms stores the version after its own write, so poses that came from the world do
    // not return here as teleports.
    if (t.version() == r->syncedVersion_) continue;
    physics::Pose pose{t.position(), t.rotation()};
    if (r->isKinematic) {
      r->body_->MovePose(pose);
    } else {
      r->body_->SetPose(pose);
    }
    r->syncedVersion_ = t.version();
  }
  for (Collider* c : colliders_) {
    if (c->collider_ == nullptr) continue;
    c->collider_->SetFriction(c->friction);
    c->collider_->SetBounciness(c->bounciness);
    if (c->collider_->layer() != c->gameObject().layer()) c->collider_->SetLayer(c->gameObject().layer());
    const Transform& t = c->transform();
    if (t.version() == c->syncedVersion_) continue;
    // Stored before the comparison, so a collider carried along by its body is examined once per
    // move even when nothing has to be set.
    c->syncedVersion_ = t.version();
    physics::ColliderDesc d;
    c->Describe(d);
    if (Rigidbody* body = c->attachedRigidbody()) {
      // Moving with the body bumps the version too; only a move relative to the body counts.
      physics::Pose local = RelativePose(body->transform(), t, d.center);
      // Working out the local pose again from a moving body gives small rounding differences; the
      // tolerance keeps them from resetting the shape at every step.
      if (!SamePose(local, c->collider_->localPose())) c->collider_->SetLocalPose(local);
    } else {
      // The shape's centre was fixed when the collider was built, so only the object's pose is
      // passed.
      c->collider_->SetStaticPose({t.position(), t.rotation()});
    }
  }
  for (WheelCollider* w : wheels_) {
    physics::WheelCollider* wheel = w->wheel_;
    if (wheel == nullptr) continue;
    wheel->motorTorque = w->motorTorque;
    wheel->brakeTorque = w->brakeTorque;
    wheel->steerAngle = w->steerAngle;
    wheel->wheelDampingRate = w->wheelDampingRate;
    wheel->suspensionSpring = w->suspensionSpring;
    wheel->forwardFriction = w->forwardFriction;
    wheel->sidewaysFriction = w->sidewaysFriction;
    // Compared first, so these setters run only on a real change, while the plain fields above are
    // simply copied at each step.
    if (wheel->radius() != w->radius) wheel->SetRadius(w->radius);
    if (wheel->mass() != w->mass) wheel->SetMass(w->mass);
    if (wheel->suspensionDistance() != w->suspensionDistance) wheel->SetSuspensionDistance(w->suspensionDistance);
    if (wheel->layer() != w->gameObject().layer()) wheel->SetLayer(w->gameObject().layer());
    if (Rigidbody* body = w->attachedRigidbody()) {
      // Wheels keep no synced version, so their local pose is worked out and compared at each
      // step.
      physics::Pose local = RelativePose(body->transform(), w->transform(), w->center);
      if (!SamePose(local, wheel->localPose())) wheel->SetLocalPose(local);
    }
  }
}

void PhysicsSystem::PullTransforms() {
  for (Rigidbody* r : bodies_) {
    physics::Body* b = r->body_;
    // A kinematic body takes its pose from the transform, so nothing is read back. Skipping
    // sleeping bodies leaves their transform versions unchanged, which also spares their colliders
    // the check in PushTransforms.
    if (b == nullptr || !b->enabled() || b->isKinematic() || b->IsSleeping()) continue;
    physics::Pose pose = b->pose();
    r->transform().SetPositionAndRotation(pose.position, pose.rotation);
    // Writing the transform changes its version. Recording the new one marks the pose as known to
    // the world.
    r->syncedVersion_ = r->transform().version();
  }
}

void PhysicsSystem::Dispatch() {
  // Handlers may destroy colliders; the world then clears their entries, so read them by index.
  const auto& triggers = world_->triggerEnters();
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].trigger == nullptr || triggers[i].other == nullptr) continue;
    auto* trigger = static_cast<Collider*>(triggers[i].trigger->user);
    auto* other = static_cast<Collider*>(triggers[i].other->user);
    Notify(*trigger, [other](Component& c) { c.OnTriggerEnter(*other); });
    // Checked again because the handlers just called may have destroyed either collider.
    if (triggers[i].trigger == nullptr || triggers[i].other == nullptr) continue;
    Notify(*other, [trigger](Component& c) { c.OnTriggerEnter(*trigger); });
  }
  const auto& collisions = world_->collisionEnters();
  for (std::size_t i = 0; i < collisions.size(); ++i) {
    for (int side = 0; side < 2; ++side) {
      // Fetched anew for each side, since handlers on the first side may have destroyed a
      // collider; the null test then drops the second side too.
      const physics::CollisionEvent& e = collisions[i];
      if (e.a == nullptr || e.b == nullptr) break;
      auto* self = static_cast<Collider*>((side == 0 ? e.a : e.b)->user);
      auto* other = static_cast<Collider*>((side == 0 ? e.b : e.a)->user);
      Collision seen;
      seen.collider = other;
      seen.gameObject = &other->gameObject();
      seen.rigidbody = other->attachedRigidbody();
      // The event holds b's velocity minus a's, and each side is told the other's velocity
      // relative to its own. With a at rest and b moving at (0,-5,0), a receives (0,-5,0) and b
      // receives (0,5,0).
      seen.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
      for (const physics::ContactPoint& p : e.contacts) {
        // The event's normal points from b to a, so negating it for b makes it point from the
        // other collider towards the receiver on both sides. The points are copied, so the
        // handlers' list does not depend on the world's entry.
        seen.contacts.push_back({p.point, side == 0 ? p.normal : -p.normal});
      }
      Notify(*self, [&seen](Component& c) { c.OnCollisionEnter(seen); });
    }
  }
  const auto& breaks = world_->jointBreaks();
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    if (breaks[i].joint == nullptr) continue;
    auto* joint = static_cast<ConfigurableJoint*>(breaks[i].joint->user);
    Objects::Destroy(joint);
  }
}

// The order matters: Build must come before PushTransforms so that new objects receive their
// settings, and PullTransforms before Dispatch so that handlers see transforms as they are after
// the step.
void PhysicsSystem::FixedStep(float dt) {
  SyncLayers();
  Build();
  PushTransforms();
  world_->Step(dt);
  PullTransforms();
  Dispatch();
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                            physics::LayerMask layerMask, bool includeTriggers) {
  hit = RaycastHit{};
  // Only pending builds are done here. PushTransforms is not run, so a collider moved merely
  // through its transform is hit at its last synced pose until the next fixed step.
  Build();
  physics::RaycastHit h;
  if (!world_->Raycast(origin, direction, maxDistance, h, layerMask, includeTriggers)) return false;
  hit.collider = static_cast<Collider*>(h.collider->user);
  // A world collider without a component has a null user. The call then still returns true with
  // point, normal and distance, but the three pointers stay null.
  hit.rigidbody = hit.collider != nullptr ? hit.collider->attachedRigidbody() : nullptr;
  hit.transform = hit.collider != nullptr ? &hit.collider->transform() : nullptr;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return true;
}

Vector3 Physics::gravity() { return PhysicsSystem::Get().world().gravity(); }
void Physics::SetGravity(Vector3 g) { PhysicsSystem::Get().world().SetGravity(g); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      bool includeTriggers) {
  return PhysicsSystem::Get().Raycast(origin, direction, hit, maxDistance, physics::LayerMask(layerMask),
                                      includeTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  RaycastHit hit;
  // Triggers count as hits in this short form; callers who want to leave them out need the
  // overload with includeTriggers.
  return Raycast(origin, direction, hit, maxDistance, layerMask, true);
}

}  // namespace platform

/*
 * Connects scene components to the physics simulation: each registers with PhysicsSystem when
 * enabled, is removed when disabled, and forwards calls to its simulation object. Public fields
 * hold the settings, and the setters write both field and simulation, while PushSettings carries
 * over Rigidbody fields that were changed directly. A Rigidbody obtains its body on first use,
 * whereas wheels and joints keep the setting or return a default until theirs exists. Colliders
 * hand over their geometry through Describe, and Rebuild merely marks them out of date.
 */
#include "platform/physics/physics_components.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"

namespace platform {

namespace {

// Used on the way out instead of PhysicsSystem::Get(), because components can be disabled or
// destroyed when the engine or the system no longer exists. Callers must handle null.
PhysicsSystem* RunningSystem() { return Engine::Exists() ? Engine::Get().FindSystem<PhysicsSystem>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Reflection

void WheelFrictionCurve::Reflect(TypeBuilder<WheelFrictionCurve>& t) {
  // The strings are given separately from the member pointers, so renaming a member does not
  // rename the field; both have to be changed together if the names should match.
  t.Field<float>("extremumSlip", &WheelFrictionCurve::extremumSlip)
      .Field<float>("extremumValue", &WheelFrictionCurve::extremumValue)
      .Field<float>("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
      .Field<float>("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
      .Field<float>("stiffness", &WheelFrictionCurve::stiffness);
}
PLATFORM_REGISTER_TYPE(WheelFrictionCurve);

void JointSpring::Reflect(TypeBuilder<JointSpring>& t) {
  t.Field<float>("spring", &JointSpring::spring)
      .Field<float>("damper", &JointSpring::damper)
      .Field<float>("targetPosition", &JointSpring::targetPosition);
}
PLATFORM_REGISTER_TYPE(JointSpring);

// Velocity and sleep state read body_ directly rather than calling body(), so looking at them
// never creates a body; without one they give zero and false. Sleep and WakeUp do go through
// body() and may create it.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Field("interpolation", &Rigidbody::interpolation)
      .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
      .Property("velocity", [](const Rigidbody& r) { return r.body_ ? r.body_->velocity() : Vector3::zero(); })
      .Property("isSleeping", [](const Rigidbody& r) { return r.body_ != nullptr && r.body_->IsSleeping(); })
      .Operation("Sleep", &Rigidbody::Sleep)
      .Operation("WakeUp", &Rigidbody::WakeUp);
}
PLATFORM_REGISTER_TYPE(Rigidbody);

// The trigger flag, friction and bounciness are listed again in all four collider types beside
// Base<Collider>(), so a change to one of these shared entries has to be repeated in each.
void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>()
      .Field<bool>("isTrigger", &BoxCollider::isTrigger)
      .Field<float>("friction", &BoxCollider::friction)
      .Field<float>("bounciness", &BoxCollider::bounciness)
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
}
PLATFORM_REGISTER_TYPE(BoxCollider);

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>()
      .Field<bool>("isTrigger", &SphereCollider::isTrigger)
      .Field<float>("friction", &SphereCollider::friction)
      .Field<float>("bounciness", &SphereCollider::bounciness)
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
}
PLATFORM_REGISTER_TYPE(SphereCollider);

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>()
      .Field<bool>("isTrigger", &CapsuleCollider::isTrigger)
      .Field<float>("friction", &CapsuleCollider::friction)
      .Field<float>("bounciness", &CapsuleCollider::bounciness)
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}
PLATFORM_REGISTER_TYPE(CapsuleCollider);

// Vertices and triangles are not listed; they come in through SetMesh.
void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Base<Collider>()
      .Field<bool>("isTrigger", &MeshCollider::isTrigger)
      .Field<float>("friction", &MeshCollider::friction)
      .Field<float>("bounciness", &MeshCollider::bounciness)
      .Field("convex", &MeshCollider::convex);
}
PLATFORM_REGISTER_TYPE(MeshCollider);

// Speed and ground contact are computed on request and read as 0 and false until the wheel exists.
// The substep settings are not listed; ConfigureVehicleSubsteps sets them.
void WheelCollider::Reflect(TypeBuilder<WheelCollider>& t) {
  t.Field("center", &WheelCollider::center)
      .Field("radius", &WheelCollider::radius)
      .Field("mass", &WheelCollider::mass)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .Field("suspensionSpring", &WheelCollider::suspensionSpring)
      .Field("forwardFriction", &WheelCollider::forwardFriction)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .Field("motorTorque", &WheelCollider::motorTorque)
      .Field("brakeTorque", &WheelCollider::brakeTorque)
      .Field("steerAngle", &WheelCollider::steerAngle)
      .Property("rpm", [](const WheelCollider& w) { return w.rpm(); })
      .Property("isGrounded", [](const WheelCollider& w) { return w.isGrounded(); });
}
PLATFORM_REGISTER_TYPE(WheelCollider);

// These entries name the component's own fields. A joint that already exists gets new motions and
// break limits through the setters at the end of the file, which write both sides.
void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& t) {
  t.Field("connectedBody", &ConfigurableJoint::connectedBody)
      .Field("anchor", &ConfigurableJoint::anchor)
      .Field("axis", &ConfigurableJoint::axis)
      .Field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
      .Field("xMotion", &ConfigurableJoint::xMotion)
      .Field("yMotion", &ConfigurableJoint::yMotion)
      .Field("zMotion", &ConfigurableJoint::zMotion)
      .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
      .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
      .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
      .Field("linearLimit", &ConfigurableJoint::linearLimit)
      .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
      .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
      .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
      .Field("angularZLimit", &ConfigurableJoint::angularZLimit)
      .Field("breakForce", &ConfigurableJoint::breakForce)
      .Field("breakTorque", &ConfigurableJoint::breakTorque)
      .Field("enableCollision", &ConfigurableJoint::enableCollision);
}
PLATFORM_REGISTER_TYPE(ConfigurableJoint);

// ---------------------------------------------------------------------------------------------------
// Rigidbody


physics::Body& Rigidbody::body() {
  // Relies on CreateBody setting body_, which is dereferenced right after. This lets the methods
  // below work before the component has been enabled.
  if (body_ == nullptr) PhysicsSystem::Get().CreateBody(*this);
  return *body_;
}

// Needs an existing body. Comparing first avoids needless work, as SetMass for one rebuilds the
// inertia and updates the joints. A value that the body clamps or rejects stays different and is
// sent again on each call: a drag of -1 is held as 0 by the body.
void Rigidbody::PushSettings() {
  physics::Body& b = *body_;
  if (b.mass() != mass) b.SetMass(mass);
  if (b.drag() != drag) b.SetDrag(drag);
  if (b.angularDrag() != angularDrag) b.SetAngularDrag(angularDrag);
  if (b.useGravity() != useGravity) b.SetUseGravity(useGravity);
  if (b.isKinematic() != isKinematic) b.SetKinematic(isKinematic);
  if (b.constraints() != uint32_t(constraints)) b.SetConstraints(uint32_t(constraints));
  if (b.maxAngularVelocity() != maxAngularVelocity) b.SetMaxAngularVelocity(maxAngularVelocity);
  // Any mode other than 0 counts as continuous.
  if (b.continuousCollision() != (collisionDetectionMode != 0)) b.SetContinuousCollision(collisionDetectionMode != 0);
}

// The field is read back because the body refuses a mass that is not positive and finite: with 10
// kg set, SetMass(-5) logs an error and leaves both at 10.
void Rigidbody::SetMass(float kilograms) {
  mass = kilograms;
  body().SetMass(kilograms);
  mass = body().mass();
}
// The assignment inside the argument stores the value and passes it on in one go. Unlike SetMass,
// nothing is read back, so the field keeps a negative drag that the body holds as 0.
void Rigidbody::SetDrag(float value) { body().SetDrag(drag = value); }
void Rigidbody::SetAngularDrag(float value) { body().SetAngularDrag(angularDrag = value); }
void Rigidbody::SetUseGravity(bool value) { body().SetUseGravity(useGravity = value); }
void Rigidbody::SetIsKinematic(bool value) { body().SetKinematic(isKinematic = value); }
void Rigidbody::SetConstraints(int freezeFlags) { body().SetConstraints(uint32_t(constraints = freezeFlags)); }
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  body().SetMaxAngularVelocity(maxAngularVelocity = radiansPerSecond);
}
// Not const, because body() may have to create the body; the same goes for the other getters here.
Vector3 Rigidbody::velocity() { return body().velocity(); }
void Rigidbody::SetVelocity(Vector3 v) { body().SetVelocity(v); }
Vector3 Rigidbody::angularVelocity() { return body().angularVelocity(); }
void Rigidbody::SetAngularVelocity(Vector3 w) { body().SetAngularVelocity(w); }
Vector3 Rigidbody::centerOfMass() { return body().centerOfMass(); }
void Rigidbody::SetCenterOfMass(Vector3 local) { body().SetCenterOfMass(local); }
void Rigidbody::ResetCenterOfMass() { body().ResetCenterOfMass(); }
Vector3 Rigidbody::worldCenterOfMass() { return body().worldCenterOfMass(); }
Vector3 Rigidbody::position() { return body().position(); }
Quaternion Rigidbody::rotation() { return body().rotation(); }

// Writes body and transform together, then records the transform's version. The version must be
// read after the write, or this change would look like a later edit of the transform that the body
// has not received.
void Rigidbody::SetPosition(Vector3 p) {
  body().SetPosition(p);
  transform().setPosition(p);
  syncedVersion_ = transform().version();
}

void Rigidbody::SetRotation(Quaternion q) {
  body().SetRotation(q);
  transform().setRotation(q);
  syncedVersion_ = transform().version();
}

// Goes through MovePose, so a kinematic body gets a velocity from the move and pushes what it
// touches, while a dynamic one teleports as with SetPosition. The transform takes the new position
// at once in both cases.
void Rigidbody::MovePosition(Vector3 p) {
  body().MovePose({p, body().rotation()});
  transform().setPosition(p);
  syncedVersion_ = transform().version();
}

void Rigidbody::MoveRotation(Quaternion q) {
  body().MovePose({body().position(), q});
  transform().setRotation(q);
  syncedVersion_ = transform().version();
}

// The force and torque calls do nothing on a kinematic or disabled body, but they still create a
// missing one.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) { body().AddForce(force, mode); }
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { body().AddRelativeForce(force, mode); }
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  body().AddForceAtPosition(force, position, mode);
}
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) { body().AddTorque(torque, mode); }
void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { body().AddRelativeTorque(torque, mode); }
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) { return body().GetPointVelocity(worldPoint); }
void Rigidbody::Sleep() { body().Sleep(); }
void Rigidbody::WakeUp() { body().WakeUp(); }
bool Rigidbody::IsSleeping() { return body().IsSleeping(); }

void Rigidbody::OnEnable() { PhysicsSystem::Get().Add(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsSystem* s = RunningSystem()) s->Remove(*this);
}

// Disabling goes through Remove, and the body is given up here by a separate call.
void Rigidbody::OnDestroy() {
  if (PhysicsSystem* s = RunningSystem()) s->DestroyBody(*this);
}

// ---------------------------------------------------------------------------------------------------
// Colliders

void Collider::OnEnable() { PhysicsSystem::Get().Add(*this); }
void Collider::OnDisable() {
  if (PhysicsSystem* s = RunningSystem()) s->Remove(*this);
}
// Runs the same removal as disabling, so Remove can be called twice for one collider and has to
// accept one that is already gone.
void Collider::OnDestroy() { OnDisable(); }
// Replaces nothing by itself; the existing shape stays in use until the flag is acted on.
void Collider::Rebuild() { dirty_ = true; }

// Fills in just the type and geometry. Scale, layer, friction, bounciness and the trigger flag are
// left as they are in d, so the caller has to set them; this holds for every Describe here.
void BoxCollider::Describe(physics::ColliderDesc& d) const {
  d.type = physics::ShapeType::Box;
  d.center = center;
  d.size = size;
}

void SphereCollider::Describe(physics::ColliderDesc& d) const {
  d.type = physics::ShapeType::Sphere;
  d.center = center;
  d.radius = radius;
}

// The height covers both caps, and direction 0, 1 or 2 means x, y or z. MakeShape clamps other
// directions to that range and treats a height below the diameter as a sphere.
void CapsuleCollider::Describe(physics::ColliderDesc& d) const {
  d.type = physics::ShapeType::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = height;
  d.direction = direction;
}

// Takes the arrays over without checking them; bad indices are reported when the shape is made.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  Rebuild();
}

// Copies both arrays into the description. A hull uses the points alone, and a non-convex mesh
// still ends up as a hull when it is a solid collider on a dynamic body.
void MeshCollider::Describe(physics::ColliderDesc& d) const {
  d.type = convex ? physics::ShapeType::ConvexHull : physics::ShapeType::TriangleMesh;
  d.points = vertices_;
  d.indices = triangles_;
}

// ---------------------------------------------------------------------------------------------------
// WheelCollider

void WheelCollider::OnEnable() { PhysicsSystem::Get().Add(*this); }
void WheelCollider::OnDisable() {
  if (PhysicsSystem* s = RunningSystem()) s->Remove(*this);
}
void WheelCollider::OnDestroy() { OnDisable(); }

float WheelCollider::rpm() const { return wheel_ != nullptr ? wheel_->rpm() : 0.0f; }
bool WheelCollider::isGrounded() const { return wheel_ != nullptr && wheel_->isGrounded(); }

// Clears hit first, so a false result never leaves values from an earlier call.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  hit = WheelHit{};
  physics::WheelHit h;
  if (wheel_ == nullptr || !wheel_->GetGroundHit(h)) return false;
  // The cast is valid only if user was set from a Collider pointer, since a void pointer carries
  // no type to check. A hit on a collider without one gives null.
  hit.collider = h.collider != nullptr ? static_cast<Collider*>(h.collider->user) : nullptr;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.forwardDir = h.forwardDir;
  hit.sidewaysDir = h.sidewaysDir;
  hit.force = h.force;
  hit.forwardSlip = h.forwardSlip;
  hit.sidewaysSlip = h.sidewaysSlip;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  if (wheel_ != nullptr) {
    wheel_->GetWorldPose(position, rotation);
    return;
  }
  // Without a wheel, the pose is that of a fully extended suspension: an upright wheel with its
  // center at height 1 and a suspension distance of 0.3 is placed at 0.7. Steering turns it about
  // the local y axis.
  position = transform().TransformPoint(center) - transform().up() * suspensionDistance;
  rotation = transform().rotation() * Quaternion::Euler(0, steerAngle, 0);
}

// The values are kept even when there is no wheel yet, so they are not lost before it is created.
void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  substepThreshold_ = speedThreshold;
  substepsBelow_ = stepsBelow;
  substepsAbove_ = stepsAbove;
  if (wheel_ != nullptr) wheel_->ConfigureVehicleSubsteps(speedThreshold, stepsBelow, stepsAbove);
}

// ---------------------------------------------------------------------------------------------------
// ConfigurableJoint

void ConfigurableJoint::OnEnable() { PhysicsSystem::Get().Add(*this); }
void ConfigurableJoint::OnDisable() {
  if (PhysicsSystem* s = RunningSystem()) s->Remove(*this);
}
void ConfigurableJoint::OnDestroy() { OnDisable(); }

void ConfigurableJoint::SetMotion(int axis, ConfigurableJointMotion m) {
  // The order is the axis numbering shared with the simulation joint: 0 to 2 are the linear axes,
  // 3 to 5 the angular ones. The index is not checked, so callers must stay within 0..5, as the
  // six setters below do.
  ConfigurableJointMotion* fields[] = {&xMotion, &yMotion, &zMotion, &angularXMotion, &angularYMotion, &angularZMotion};
  *fields[axis] = m;
  if (joint_ != nullptr) joint_->SetMotion(axis, m);
}
void ConfigurableJoint::SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
void ConfigurableJoint::SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
void ConfigurableJoint::SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
void ConfigurableJoint::SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
void ConfigurableJoint::SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
void ConfigurableJoint::SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }
void ConfigurableJoint::SetBreakForce(float newtons) {
  breakForce = newtons;
  // The limit is a plain field on the simulation joint, so it is assigned directly; without a
  // joint the component's field alone keeps it.
  if (joint_ != nullptr) joint_->breakForce = newtons;
}
void ConfigurableJoint::SetBreakTorque(float newtonMetres) {
  breakTorque = newtonMetres;
  if (joint_ != nullptr) joint_->breakTorque = newtonMetres;
}

}  // namespace platform

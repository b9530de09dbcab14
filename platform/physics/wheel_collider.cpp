#include "platform/physics/wheel_collider.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.hpp"
#include "platform/physics/bullet_internal.hpp"

namespace platform::physics {

namespace {

constexpr const char* kTag = "physics";
// Below this ground speed (m/s) the tyre holds like static friction instead of following the slip curve,
// so a braked car stands still on a slope and a car starts from rest without creeping or jitter.
constexpr float kHoldSpeed = 0.5f;
// Floor of the speed that slips are measured against, m/s.
constexpr float kSlipSpeedFloor = 0.5f;
// Traction control holds a driven wheel at this share of its curve's peak slip, where the grip is
// within a fraction of a percent of the peak but the falling side of the curve is never reached.
constexpr float kTractionSlipShare = 0.9f;

/// The fastest rim speed (m/s, in the direction of `along`'s drive) whose forward slip against
/// ground speed `along` stays at `slip`, measured as the wheel step measures it.
float RimSpeedAtSlip(float along, float slip) {
  return std::max(along + slip * kSlipSpeedFloor, along / (1.0f - slip));
}

// Zero counts as positive, so the result is never 0.
float SignOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

/// The force of magnitude at most `limit` closest to `stop`, the force that would cancel the sliding.
float Capped(float stop, float limit) { return SignOf(stop) * std::min(std::fabs(stop), std::max(0.0f, limit)); }

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  // Without a rising part the curve is flat; this also keeps the division below away from zero.
  if (extremumSlip <= 0.0f) return asymptoteValue;
  if (s <= extremumSlip) {
    float rest = 1.0f - s / extremumSlip;
    return extremumValue * (1.0f - rest * rest * rest);
  }
  // If asymptoteSlip is not above extremumSlip this branch is never reached, so its divisor stays
  // positive.
  if (s < asymptoteSlip) {
    float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
  }
  return asymptoteValue;
}

// ---------------------------------------------------------------------------------------------------

void WheelCollider::SetRadius(float radius) {
  // Written as a negated test so that NaN is refused too. The old radius stays in place on
  // failure.
  if (!(radius > 0.0f)) {
    log::Error(kTag, "WheelCollider::SetRadius: radius must be positive, got " + std::to_string(radius));
    return;
  }
  radius_ = radius;
}

void WheelCollider::SetMass(float mass) {
  if (!(mass > 0.0f)) {
    log::Error(kTag, "WheelCollider::SetMass: mass must be positive, got " + std::to_string(mass));
    return;
  }
  mass_ = mass;
}

void WheelCollider::SetSuspensionDistance(float distance) { suspensionDistance_ = std::max(0.0f, distance); }

void WheelCollider::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    log::Error(kTag, "WheelCollider::SetLayer: layer must lie in 0..31, got " + std::to_string(layer));
    return;
  }
  layer_ = layer;
}

// Turns rad/s into turns per minute: 10 rad/s gives about 95.5.
float WheelCollider::rpm() const { return angularVelocity_ * 60.0f / (2.0f * mathf::PI); }

// hit_ can still hold an older contact when the vehicle was switched off, so an ungrounded wheel
// answers with a blank hit instead.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  hit = grounded_ ? hit_ : WheelHit{};
  return grounded_;
}

Vector3 WheelCollider::worldCenter() const {
  Pose origin = body_->pose();
  return origin.position + origin.rotation * local_.position;
}

Quaternion WheelCollider::worldRotation() const { return body_->rotation() * local_.rotation; }

// The wheel centre hangs extension_ below the suspension top. Steering and spin are added here
// because worldRotation() covers only the body and the mounting.
void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  Quaternion frame = worldRotation();
  position = worldCenter() - (frame * Vector3::up()) * extension_;
  rotation = frame * Quaternion::Euler(spinAngle_, steerAngle, 0.0f);
}

// Splits the mass evenly over the enabled wheels, wherever they sit: 1200 kg on four wheels gives
// 300 kg each. With none enabled it returns the whole mass rather than divide by zero.
float WheelCollider::sprungMass() const {
  int count = 0;
  for (const WheelCollider* w : body_->wheels_) count += w->enabled_ ? 1 : 0;
  return count > 0 ? body_->mass_ / float(count) : body_->mass_;
}

// The settings live on the body, so the last call through any of its wheels wins. At least one
// sub-step is kept because the step time is divided by the count.
void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  body_->substepThreshold_ = std::max(0.0f, speedThreshold);
  body_->substepsBelow_ = std::max(1, stepsBelow);
  body_->substepsAbove_ = std::max(1, stepsAbove);
}

// ---------------------------------------------------------------------------------------------------

WheelCollider* PhysicsWorld::CreateWheel(Body* body, const WheelDesc& desc) {
  if (body == nullptr || std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) {
    log::Error(kTag, "CreateWheel: a wheel needs a body of this world");
    return nullptr;
  }
  if (!(desc.radius > 0.0f) || !(desc.mass > 0.0f) || desc.layer < 0 || desc.layer >= kLayerCount) {
    log::Error(kTag, "CreateWheel: radius and mass must be positive and the layer within 0..31");
    return nullptr;
  }
  auto owned = std::unique_ptr<WheelCollider>(new WheelCollider());
  WheelCollider& w = *owned;
  w.world_ = this;
  w.id_ = nextId_++;
  w.body_ = body;
  w.user = desc.user;
  w.local_ = {desc.center, Quaternion::Normalize(desc.rotation)};
  w.radius_ = desc.radius;
  w.mass_ = desc.mass;
  w.suspensionDistance_ = std::max(0.0f, desc.suspensionDistance);
  w.wheelDampingRate = desc.wheelDampingRate;
  w.suspensionSpring = desc.suspensionSpring;
  w.forwardFriction = desc.forwardFriction;
  w.sidewaysFriction = desc.sidewaysFriction;
  w.tractionControl = desc.tractionControl;
  w.layer_ = desc.layer;
  w.extension_ = w.suspensionDistance_;
  body->wheels_.push_back(&w);
  wheels_.push_back(std::move(owned));
  return &w;
}

void PhysicsWorld::DestroyWheel(WheelCollider* wheel) {
  auto it = std::find_if(wheels_.begin(), wheels_.end(),
                         [wheel](const std::unique_ptr<WheelCollider>& w) { return w.get() == wheel; });
  if (it == wheels_.end()) return;
  // The body's pointer goes first, while the wheel is still alive to name its body; the next line
  // frees it.
  std::erase(wheel->body_->wheels_, wheel);
  wheels_.erase(it);
}

void PhysicsWorld::SimulateWheels(float dt) {
  for (Body* body : bodies_) {
    if (!body->wheels_.empty()) SimulateVehicle(*body, dt);
  }
}

void PhysicsWorld::SimulateVehicle(Body& body, float dt) {
  btRigidBody& rb = *body.rb_;
  bool driven = false;
  int count = 0;
  for (WheelCollider* w : body.wheels_) {
    if (!w->enabled_) continue;
    ++count;
    driven = driven || w->motorTorque != 0.0f || w->angularVelocity_ != 0.0f;
  }
  if (!body.enabled_ || count == 0) {
    for (WheelCollider* w : body.wheels_) w->grounded_ = false;
    return;
  }
  bool dynamic = !body.kinematic_;
  if (dynamic && driven) rb.activate(true);
  // A resting vehicle keeps the contacts it had.
  if (!rb.isActive()) return;

  struct Contact {
    btVector3 point, up, forward, side;
    float compression = 0.0f;
    float load = 0.0f;
    btRigidBody* ground = nullptr;
  };
  Contact contacts[16];
  const int maxWheels = 16;

  btTransform origin = rb.getWorldTransform() * Translation(-body.com_);
  Pose originPose = FromBt(origin);
  int grounded = 0;
  int index = 0;
  for (WheelCollider* w : body.wheels_) {
    if (!w->enabled_ || index >= maxWheels) continue;
    Contact& c = contacts[index++];
    Quaternion frame = originPose.rotation * w->local_.rotation;
    Vector3 up = frame * Vector3::up();
    Vector3 top = originPose.position + originPose.rotation * w->local_.position;
    float reach = w->suspensionDistance_ + w->radius_;
    RaycastHit ray;
    w->grounded_ = CastRay(top, -up, reach, ray, CollisionMaskOf(w->layer_), false, &body);
    if (!w->grounded_) {
      w->extension_ = w->suspensionDistance_;
      w->hit_ = WheelHit{};
      continue;
    }
    ++grounded;
    w->extension_ = mathf::Clamp(ray.distance - w->radius_, 0.0f, w->suspensionDistance_);
    c.compression = w->suspensionDistance_ - (ray.distance - w->radius_);
    Vector3 heading = frame * Quaternion::AngleAxis(w->steerAngle, Vector3::up()) * Vector3::forward();
    Vector3 forward = Vector3::ProjectOnPlane(heading, ray.normal).normalized();
    if (forward == Vector3::zero()) forward = heading;
    Vector3 side = Vector3::Cross(ray.normal, forward).normalized();
    c.point = ToBt(ray.point);
    c.up = ToBt(up);
    c.forward = ToBt(forward);
    c.side = ToBt(side);
    c.ground = ray.body != nullptr && !ray.body->kinematic_ ? ray.body->rb_.get() : nullptr;
    w->hit_.collider = ray.collider;
    w->hit_.point = ray.point;
    w->hit_.normal = ray.normal;
    w->hit_.forwardDir = forward;
    w->hit_.sidewaysDir = side;
  }

  float weight = body.mass_ / float(count) * gravity_.magnitude();
  float share = float(std::max(grounded, 1));
  btVector3 centre = rb.getCenterOfMassPosition();
  auto groundVelocity = [&](const Contact& c) {
    btVector3 v = rb.getVelocityInLocalPoint(c.point - centre);
    if (c.ground != nullptr) v -= c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition());
    return v;
  };
  auto push = [&](const Contact& c, const btVector3& impulse) {
    rb.applyImpulse(impulse, c.point - centre);
    if (c.ground != nullptr) {
      c.ground->applyImpulse(-impulse, c.point - c.ground->getCenterOfMassPosition());
      c.ground->activate(true);
    }
  };

  // Suspension, once per step from the velocities at its start: every wheel sees the same state, so
  // left and right stay symmetric. The spring carries the wheel's share of the weight at the target.
  if (dynamic) {
    btVector3 impulses[maxWheels];
    index = 0;
    for (WheelCollider* w : body.wheels_) {
      if (!w->enabled_ || index >= maxWheels) continue;
      Contact& c = contacts[index];
      btVector3& impulse = impulses[index++];
      impulse.setZero();
      if (!w->grounded_) continue;
      const SuspensionSpring& s = w->suspensionSpring;
      float compressionSpeed = -groundVelocity(c).dot(c.up);
      float target = (1.0f - mathf::Clamp01(s.targetPosition)) * w->suspensionDistance_;
      c.load = std::max(0.0f, weight + s.spring * (c.compression - target) + s.damper * compressionSpeed);
      impulse = c.up * (c.load * dt);
      if (c.compression > w->suspensionDistance_) {
        // Bottomed out: stop the compression at the contact and push back out of the overlap.
        float excess = c.compression - w->suspensionDistance_;
        float closing = compressionSpeed + 0.2f * excess / dt;
        if (closing > 0.0f) impulse += c.up * (closing / (rb.computeImpulseDenominator(c.point, c.up) * share));
      }
      w->hit_.force = c.load;
    }
    index = 0;
    for (WheelCollider* w : body.wheels_) {
      if (!w->enabled_ || index >= maxWheels) continue;
      if (w->grounded_) push(contacts[index], impulses[index]);
      ++index;
    }
  }

  // Tyres, in sub-steps. Each sub-step finds every wheel's force from the same body state, then applies
  // them all. A tyre force follows the slip curve but never exceeds the force that would make the tyre
  // roll with the ground within the sub-step, which keeps stiff low-speed grip stable.
  float speed = rb.getLinearVelocity().length();
  int substeps = speed < body.substepThreshold_ ? body.substepsBelow_ : body.substepsAbove_;
  float h = dt / float(substeps);
  for (int step = 0; step < substeps; ++step) {
    btVector3 impulses[maxWheels];
    index = 0;
    for (WheelCollider* w : body.wheels_) {
      if (!w->enabled_ || index >= maxWheels) continue;
      Contact& c = contacts[index];
      btVector3& impulse = impulses[index++];
      impulse.setZero();
      float inertia = 0.5f * w->mass_ * w->radius_ * w->radius_;
      float& spin = w->angularVelocity_;
      // Motor first, then brake and bearing friction slow the spin toward zero, never past it.
      const float motorSpin = w->motorTorque / inertia * h;
      spin += motorSpin;
      float slow = (std::max(0.0f, w->brakeTorque) + w->wheelDampingRate * std::fabs(spin)) / inertia * h;
      spin = std::fabs(spin) <= slow ? 0.0f : spin - SignOf(spin) * slow;
      if (!w->grounded_ || !dynamic) continue;

      btVector3 v = groundVelocity(c);
      float along = v.dot(c.forward);
      float across = v.dot(c.side);
      float rim = spin * w->radius_;
      float forwardSlip = (rim - along) / std::max({std::fabs(along), std::fabs(rim), kSlipSpeedFloor});
      float sidewaysSlip = std::atan2(across, std::max(std::fabs(along), kSlipSpeedFloor));
      // Traction control modulates the motor within the sub-step so that the tyre sits at its target slip:
      // the tyre gives the grip of that slip, and the motor's spin beyond it is cut below.
      const float drive = SignOf(w->motorTorque);
      const bool traction = w->tractionControl && w->motorTorque != 0.0f && forwardSlip * drive > 0.0f;
      const float tractionSlip = std::min(kTractionSlipShare * w->forwardFriction.extremumSlip, 0.95f);
      const float curveSlip = traction ? std::min(std::fabs(forwardSlip), tractionSlip) : forwardSlip;
      float forwardGrip = w->forwardFriction.stiffness * c.load;
      float sidewaysGrip = w->sidewaysFriction.stiffness * c.load;
      float forwardPeak = w->forwardFriction.extremumValue * forwardGrip;
      float sidewaysPeak = w->sidewaysFriction.extremumValue * sidewaysGrip;
      float forwardHold = forwardPeak * mathf::Clamp01(1.0f - std::fabs(along) / kHoldSpeed);
      float sidewaysHold = sidewaysPeak * mathf::Clamp01(1.0f - std::fabs(across) / kHoldSpeed);
      float forwardLimit = std::max(w->forwardFriction.Evaluate(curveSlip) * forwardGrip, forwardHold);
      float sidewaysLimit = std::max(w->sidewaysFriction.Evaluate(sidewaysSlip) * sidewaysGrip, sidewaysHold);
      float forwardMass =
          rb.computeImpulseDenominator(c.point, c.forward) * share + w->radius_ * w->radius_ / inertia;
      float sidewaysMass = rb.computeImpulseDenominator(c.point, c.side) * share;
      float forwardForce = Capped((rim - along) / (h * forwardMass), forwardLimit);
      float sidewaysForce = Capped(-across / (h * sidewaysMass), sidewaysLimit);
      // Combined slip: both directions share one friction ellipse.
      if (forwardPeak > 0.0f && sidewaysPeak > 0.0f) {
        float ex = forwardForce / forwardPeak;
        float ey = sidewaysForce / sidewaysPeak;
        float e = ex * ex + ey * ey;
        if (e > 1.0f) {
          float k = 1.0f / std::sqrt(e);
          forwardForce *= k;
          sidewaysForce *= k;
        }
      }
      impulse = (c.forward * forwardForce + c.side * sidewaysForce) * h;
      spin -= forwardForce * w->radius_ / inertia * h;
      // Report the slip that remains once this sub-step's forces have acted.
      float alongAfter = along + forwardForce * h * rb.computeImpulseDenominator(c.point, c.forward) * share;
      if (traction) {
        const float cap = RimSpeedAtSlip(std::max(alongAfter * drive, 0.0f), tractionSlip) / w->radius_;
        if (spin * drive > cap) spin = drive * std::max(cap, (spin - motorSpin) * drive);
      }
      float acrossAfter = across + sidewaysForce * h * sidewaysMass;
      float rimAfter = spin * w->radius_;
      w->hit_.forwardSlip =
          (rimAfter - alongAfter) / std::max({std::fabs(alongAfter), std::fabs(rimAfter), kSlipSpeedFloor});
      w->hit_.sidewaysSlip = std::atan2(acrossAfter, std::max(std::fabs(alongAfter), kSlipSpeedFloor));
    }
    index = 0;
    for (WheelCollider* w : body.wheels_) {
      if (!w->enabled_ || index >= maxWheels) continue;
      if (w->grounded_ && dynamic) push(contacts[index], impulses[index]);
      ++index;
    }
  }
  for (WheelCollider* w : body.wheels_) {
    if (!w->enabled_) continue;
    w->spinAngle_ = mathf::Repeat(w->spinAngle_ + w->angularVelocity_ * dt * mathf::Rad2Deg, 360.0f);
  }
}

}  // namespace platform::physics

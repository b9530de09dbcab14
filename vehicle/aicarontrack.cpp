/*
 * Drives a car from one flag, isStartnow: the launch event sets it, LateUpdate moves the body only
 * while it is set, and a qualifying collision clears it. Reaching the limit does not clear it; the
 * move is just skipped.
 */
#include "vehicle/aicarontrack.hpp"

#include "vehicle/car_controller.hpp"

using namespace platform;

namespace {
// The project's layers whose contact stops traffic: the player vehicle and its wheel colliders.
constexpr int kStopLayerA = 9;
constexpr int kStopLayerB = 10;
}  // namespace

// Subscribed only while enabled, so a launch during a disabled spell is missed.
void AIcarontrack::OnEnable() { C_CarController::isvehiclelaunchedevent.Add(this, &AIcarontrack::Checknow); }
void AIcarontrack::OnDisable() { C_CarController::isvehiclelaunchedevent.Remove(this, &AIcarontrack::Checknow); }

void AIcarontrack::Checknow() { isStartnow = true; }

void AIcarontrack::LateUpdate() {
  if (!isStartnow || !rigidbodyobj) return;
  const Vector3 p = rigidbodyobj->position();
  const float step = Time::deltaTime() * Speed;
  if (Currentdirection == Direction::Forward) {
    // The test uses the position before the move, so the car can pass the limit by up to one step:
    // from 0.45 with limit 0.5 and step 0.1 it is sent to 0.55.
    if (p.z <= Limitvalue) rigidbodyobj->MovePosition(p + Vector3{0, 0, 1} * step);
  } else {
    if (p.z >= Limitvalue) rigidbodyobj->MovePosition(p + Vector3{0, 0, -1} * step);
  }
}

void AIcarontrack::OnCollisionEnter(const Collision& collision) {
  // -1 matches neither stop layer.
  const int layer = collision.gameObject ? collision.gameObject->layer() : -1;
  if (layer == kStopLayerA || layer == kStopLayerB || collision.rigidbody) isStartnow = false;
}

void AIcarontrack::Reflect(TypeBuilder<AIcarontrack>& t) {
  t.Field("Currentdirection", &AIcarontrack::Currentdirection)
      .Field("Limitvalue", &AIcarontrack::Limitvalue)
      .Field("Speed", &AIcarontrack::Speed)
      .Field("rigidbodyobj", &AIcarontrack::rigidbodyobj)
      .Field("isStartnow", &AIcarontrack::isStartnow);
  t.Operation("Checknow", &AIcarontrack::Checknow);
}
PLATFORM_REGISTER_TYPE(AIcarontrack);

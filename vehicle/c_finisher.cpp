/*
 * Reports the finish once a collider with a C_CarController on its object or a parent enters the
 * trigger.
 */
#include "vehicle/c_finisher.hpp"

#include "platform/physics/physics_components.hpp"
#include "vehicle/car_controller.hpp"
#include "vehicle/session_hooks.hpp"

using namespace platform;

void C_Finisher::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().GetComponentInParent<C_CarController>()) return;
  SessionCalls::FinishReached();
}

PLATFORM_REGISTER_TYPE(C_Finisher);

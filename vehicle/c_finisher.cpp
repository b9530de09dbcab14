/*
 * Ends the level by raising the session's completion flag when a collider under a vehicle
 * controller enters; without a session nothing happens.
 */
#include "vehicle/c_finisher.hpp"

#include "platform/physics/physics_components.hpp"
#include "session/game_manager.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;

void C_Finisher::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().GetComponentInParent<C_CarController>()) return;
  if (C_GameManager* session = C_GameManager::Instance()) session->gameCompleted = true;
}

PLATFORM_REGISTER_TYPE(C_Finisher);

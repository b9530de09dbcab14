/*
 * Loads the catalogue on demand into one static that lasts until Reset, and turns a vehicle index
 * into the key of its ownership flag.
 */
#include "economy/player_vehicles.hpp"

#include "platform/core/log.hpp"

using namespace platform;

std::shared_ptr<C_PlayerVehicles> C_PlayerVehicles::instance;

void Vehicles::Reflect(TypeBuilder<Vehicles>& t) {
  t.Field("carController", &Vehicles::carController).Field("price", &Vehicles::price);
}
PLATFORM_REGISTER_TYPE(Vehicles);

C_PlayerVehicles& C_PlayerVehicles::Instance() {
  if (!instance) {
    instance = Resources::Load<C_PlayerVehicles>(kResourcePath);
    // The empty fallback is kept in the static too, so a failed load is logged once and not tried
    // again until Reset.
    if (!instance) {
      log::Error("economy", std::string("no vehicle catalogue at ") + kResourcePath + ".json; the garage is empty");
      instance = std::make_shared<C_PlayerVehicles>();
    }
  }
  return *instance;
}

// References taken earlier from Instance() may dangle after this.
void C_PlayerVehicles::Reset() { instance.reset(); }

std::string C_PlayerVehicles::OwnershipKey(int index) const {
  // With 3 entries, 0 to 2 pass; -1 and 3 give an empty key.
  if (index < 0 || index >= static_cast<int>(vehicles.size())) return {};
  const CatalogueVehicle* car = vehicles[static_cast<std::size_t>(index)].carController.get();
  return car ? car->OwnershipKey() : std::string();
}

void C_PlayerVehicles::Reflect(TypeBuilder<C_PlayerVehicles>& t) {
  t.Field("vehicles", &C_PlayerVehicles::vehicles);
  t.StaticProperty("count", [] { return static_cast<int>(C_PlayerVehicles::Instance().vehicles.size()); });
}
PLATFORM_REGISTER_TYPE(C_PlayerVehicles);

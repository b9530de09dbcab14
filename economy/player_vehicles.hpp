#pragma once
// The vehicle catalogue: one entry (template and price) per garage vehicle, in display order. The
// array index is the vehicle index everywhere (garage, session, free try); a template's object name
// is the key of the vehicle's ownership flag in the saved-settings store.

#include <memory>
#include <string>
#include <vector>

#include "economy/catalogue_vehicle.hpp"
#include "platform/scene/scene.hpp"

/// One catalogue entry.
struct Vehicles {
  /// The vehicle template (a prefab); its object name is the ownership key.
  platform::Handle<CatalogueVehicle> carController;
  /// Price in coins; 0 or less is free: the vehicle becomes owned the first time the garage shows it.
  int price = 0;

  static void Reflect(platform::TypeBuilder<Vehicles>& t);
};

class C_PlayerVehicles : public platform::Asset {
 public:
  static constexpr const char* kResourcePath = "ScriptableObjects/C_PlayerVehicles";

  std::vector<Vehicles> vehicles;

  /// The catalogue, loaded on first use; an empty one when the resource is missing or of another class.
  static C_PlayerVehicles& Instance();
  /// Forgets the loaded catalogue (a test or host that changes the asset root).
  static void Reset();

  /// The ownership key of entry `index`: its template's object name; empty for a bad index or no template.
  std::string OwnershipKey(int index) const;

  static void Reflect(platform::TypeBuilder<C_PlayerVehicles>& t);

 private:
  static std::shared_ptr<C_PlayerVehicles> instance;
};

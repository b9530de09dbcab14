#pragma once
// What the vehicle catalogue holds: a vehicle template as a component, seen from below the vehicle
// folder. The player vehicle derives from it, so a catalogue entry's reference resolves to the
// vehicle's own component while the economy needs nothing above it.

#include "platform/scene/scene.hpp"

class CatalogueVehicle : public platform::Component {
 public:
  /// The ownership key of the vehicle in the saved-settings store: its object's name.
  std::string OwnershipKey() const { return name(); }
};

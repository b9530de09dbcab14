#pragma once
// An obstacle on the course: pays its destruction points once, to the first player vehicle that hits
// it, and puts its whole hierarchy on the obstacle collision layer when it starts.

#include <string>

#include "platform/scene/scene.hpp"

class C_Obstable : public platform::Component {
 public:
  /// A label; no behaviour reads it.
  std::string obstacleName = "Obstacle";
  /// Destruction points paid on the first hit.
  int points = 10;
  /// The obstacle has paid its points.
  bool isCrashed = false;
  /// Put the obstacle's body to rest when created.
  bool isSleeping = false;

  /// Moves the hierarchy to the settings' obstacle layer (or "Default" when that layer is missing).
  void CheckLayers();

  void Start() override;

  static void Reflect(platform::TypeBuilder<C_Obstable>& t);
};

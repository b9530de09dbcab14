#pragma once
// The level lighting: the level's own lights and ambient colour, switched to the showroom lights and a
// white ambient while the vehicle-selection page is open.

#include "platform/scene/scene.hpp"

class Lightcontroller : public platform::Component {
 public:
  /// Holds the level's normal lights.
  platform::Handle<platform::GameObject> Nomrallights;
  /// Holds the showroom lights.
  platform::Handle<platform::GameObject> Upgradelights;
  /// The scene's ambient sky colour as found when the controller starts.
  platform::Color Themecolor;

  /// Showroom lighting (the vehicle-selection page opened).
  void Enableupgradeset();
  /// Level lighting (the page closed).
  void Enablenormalset();

  void Start() override;

  static void Reflect(platform::TypeBuilder<Lightcontroller>& t);

 private:
  void SetAmbient(platform::Color c);
};

#pragma once
// The vehicle-selection page: owned and locked marks of every catalogue vehicle, and the speed and
// handling bars of the vehicle shown.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/events.hpp"
#include "platform/scene/scene.hpp"
#include "vehicle/session_hooks.hpp"

namespace platform {
class Text;
class Image;
}  // namespace platform

/// The display entry of one catalogue vehicle (same index as the catalogue).
struct vehicledetails {
  std::string Vehiclename;
  platform::Handle<platform::Image> Speedimg, Handlingimg;
  float Speedfillvalue = 0.1f;     ///< 0..1
  float Handlingfillvalue = 0.1f;  ///< 0..1
  /// Shown for an owned vehicle / a locked one.
  platform::Handle<platform::GameObject> Selectset, Lockset;
  platform::Handle<platform::Text> vehicleprice;

  static void Reflect(platform::TypeBuilder<vehicledetails>& t);
};

class selectcar : public platform::Component, public GarageLighting {
 public:
  using Checkbuybuttonclick = platform::Event<>;
  /// Raised after a vehicle changes hands; the page refreshes its marks while shown.
  static Checkbuybuttonclick _checkbuttonclickevent;
  // Enableupgradeset and Enablenormalset, called when the page is shown and when it is hidden, are
  // the level lighting's GarageLighting slots, inherited.

  std::vector<vehicledetails> Allvehicledetails;
  /// The page's bars for the vehicle shown.
  platform::Handle<platform::Image> Speedimg, Handlingimg;
  /// The tutorial's pointer at the upgrade entry.
  platform::Handle<platform::GameObject> Upgradsymbol;

  /// Owned or locked marks of every entry.
  void Checkcarstatus();
  /// The page's bars from entry `indexvalue`.
  void Checkspeeddetalis(int indexvalue);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(platform::TypeBuilder<selectcar>& t);

 private:
  bool subscribed_ = false;
};

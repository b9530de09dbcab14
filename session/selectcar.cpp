/*
 * Shows in the garage which vehicles are owned and how the chosen one rates. Enabling the page
 * fills each entry's bars, reads ownership from the saved settings and then listens for the static
 * event, so the same check reruns whenever that event is raised. Disabling undoes the
 * subscription. Entries are matched to the vehicle catalogue by position alone, so both lists must
 * keep the same order.
 */
#include "session/selectcar.hpp"

#include "economy/currency_api.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "session/widgets.hpp"

using namespace platform;

selectcar::Checkbuybuttonclick selectcar::_checkbuttonclickevent;

void vehicledetails::Reflect(TypeBuilder<vehicledetails>& t) {
  t.Field("Vehiclename", &vehicledetails::Vehiclename)
      .Field("Speedimg", &vehicledetails::Speedimg)
      .Field("Handlingimg", &vehicledetails::Handlingimg)
      .Field("Speedfillvalue", &vehicledetails::Speedfillvalue)
      .Field("Handlingfillvalue", &vehicledetails::Handlingfillvalue)
      .Field("Selectset", &vehicledetails::Selectset)
      .Field("Lockset", &vehicledetails::Lockset)
      .Field("vehicleprice", &vehicledetails::vehicleprice);
}
PLATFORM_REGISTER_TYPE(vehicledetails);

void selectcar::OnEnable() {
  for (auto& entry : Allvehicledetails) {
    Widgets::SetFill(entry.Speedimg, entry.Speedfillvalue);
    Widgets::SetFill(entry.Handlingimg, entry.Handlingfillvalue);
  }
  // Runs before subscribing because events raised while the page was disabled never reached it.
  Checkcarstatus();
  if (!subscribed_) {
    _checkbuttonclickevent.Add(this, &selectcar::Checkcarstatus);
    subscribed_ = true;
  }
  if (Enableupgradeset) Enableupgradeset();
  // Nothing here hides the symbol again; any other stored text leaves it as it was.
  if (PlayerPrefs::GetString("Upgradehelp") == "false") Widgets::Show(Upgradsymbol, true);
}

void selectcar::OnDisable() {
  if (subscribed_) {
    _checkbuttonclickevent.Remove(this, &selectcar::Checkcarstatus);
    subscribed_ = false;
  }
  if (Enablenormalset) Enablenormalset();
}

void selectcar::Checkcarstatus() {
  const C_PlayerVehicles& catalogue = C_PlayerVehicles::Instance();
  for (std::size_t i = 0; i < Allvehicledetails.size(); ++i) {
    vehicledetails& entry = Allvehicledetails[i];
    // Both sets are hidden first so that exactly one of them ends up visible, whatever an earlier
    // check left.
    Widgets::Show(entry.Lockset, false);
    Widgets::Show(entry.Selectset, false);
    const std::string key = catalogue.OwnershipKey(static_cast<int>(i));
    // An empty key counts as not owned, so the entry shows its lock and the store is not asked.
    const bool owned = !key.empty() && C_PlayerPrefsX::GetBool(key);
    Widgets::Show(owned ? entry.Selectset : entry.Lockset, true);
  }
}

// Copies one entry's fill values to the page's own bars. An index outside the list changes
// nothing: with three entries, −1 and 3 both leave the previous vehicle's values showing.
void selectcar::Checkspeeddetalis(int indexvalue) {
  if (indexvalue < 0 || indexvalue >= static_cast<int>(Allvehicledetails.size())) return;
  const vehicledetails& entry = Allvehicledetails[static_cast<std::size_t>(indexvalue)];
  Widgets::SetFill(Speedimg, entry.Speedfillvalue);
  Widgets::SetFill(Handlingimg, entry.Handlingfillvalue);
}

void selectcar::Reflect(TypeBuilder<selectcar>& t) {
  t.Field("Allvehicledetails", &selectcar::Allvehicledetails)
      .Field("Speedimg", &selectcar::Speedimg)
      .Field("Handlingimg", &selectcar::Handlingimg)
      .Field("Upgradsymbol", &selectcar::Upgradsymbol);
  // These strings are the registered names, so a rename must also reach whatever looks them up.
  t.Operation("Checkcarstatus", &selectcar::Checkcarstatus).Operation("Checkspeeddetalis", &selectcar::Checkspeeddetalis);
}
PLATFORM_REGISTER_TYPE(selectcar);

/*
 * Each enable clears any pending timer before starting a new one, so a timer from an earlier
 * showing cannot cut this one short.
 */
#include "ui/disableit.hpp"

using namespace platform;

void Disableit::OnEnable() {
  CancelInvoke();
  Invoke("Disableobjnow", Timevalue);
}

void Disableit::Disableobjnow() { gameObject().SetActive(false); }

void Disableit::Reflect(TypeBuilder<Disableit>& t) {
  t.Field("Timevalue", &Disableit::Timevalue);
  t.Operation("Disableobjnow", &Disableit::Disableobjnow);
}
PLATFORM_REGISTER_TYPE(Disableit);

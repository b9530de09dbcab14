/*
 * Swaps two groups of lights and sets the scene's ambient colour to match. Start saves the current
 * ambient colour, then installs both switches in the static garage slots, where a later
 * controller's Start replaces them.
 */
#include "vehicle/lightcontroller.hpp"

#include "vehicle/session_hooks.hpp"

using namespace platform;

void Lightcontroller::Start() {
  // Read before the slots are filled, because Enablenormalset writes this colour back to the
  // scene.
  if (Scene* scene = gameObject().scene()) Themecolor = scene->ambientLight;
  // The page's slots outlive this scene: the callbacks do nothing once the controller is gone.
  Handle<Lightcontroller> self(this);
  GarageLighting::Enableupgradeset = [self] {
    if (self) self->Enableupgradeset();
  };
  GarageLighting::Enablenormalset = [self] {
    if (self) self->Enablenormalset();
  };
}

void Lightcontroller::SetAmbient(Color c) {
  if (Scene* scene = gameObject().scene()) scene->ambientLight = c;
}

void Lightcontroller::Enableupgradeset() {
  // Each light group is optional: an unset handle is skipped and the ambient colour still changes.
  if (Upgradelights) Upgradelights->SetActive(true);
  if (Nomrallights) Nomrallights->SetActive(false);
  SetAmbient(Color::white());
}

void Lightcontroller::Enablenormalset() {
  if (Nomrallights) Nomrallights->SetActive(true);
  if (Upgradelights) Upgradelights->SetActive(false);
  SetAmbient(Themecolor);
}

void Lightcontroller::Reflect(TypeBuilder<Lightcontroller>& t) {
  t.Field("Nomrallights", &Lightcontroller::Nomrallights)
      .Field("Upgradelights", &Lightcontroller::Upgradelights)
      .Field("Themecolor", &Lightcontroller::Themecolor);
  t.Operation("Enableupgradeset", &Lightcontroller::Enableupgradeset)
      .Operation("Enablenormalset", &Lightcontroller::Enablenormalset);
}
PLATFORM_REGISTER_TYPE(Lightcontroller);

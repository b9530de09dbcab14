/*
 * Runs once in Awake over a reflected list of handles, activating each object that still resolves
 * and skipping the rest.
 */
#include "ui/enableobjs.hpp"

using namespace platform;

void Enableobjs::Awake() {
  for (auto& o : Allobjs)
    if (GameObject* g = o.get()) g->SetActive(true);
}

void Enableobjs::Reflect(TypeBuilder<Enableobjs>& t) { t.Field("Allobjs", &Enableobjs::Allobjs); }
PLATFORM_REGISTER_TYPE(Enableobjs);

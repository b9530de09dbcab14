/*
 * Gives the automation tests components whose state shows what a command did. Each type's Reflect
 * lists the names that expressions and calls may use, and PLATFORM_REGISTER_TYPE makes the class
 * known by name. Update records frames and input, while the operations either change counters or
 * pass straight to the device, toast or scene services. The tests then read the results back
 * through the same reflected names.
 */
#include "tests/app/app_probe.hpp"

#include <stdexcept>

#include "platform/device/automation.hpp"
#include "platform/device/device.hpp"

using namespace platform;

// Belongs to the class rather than to a scene, so it survives scene loads and a fixture has to
// zero it between tests.
int AppProbe::total = 0;
Handle<AppSingleton> AppSingleton::Instance;
Handle<AppFlagged> AppFlagged::current;

void AppProbePoint::Reflect(TypeBuilder<AppProbePoint>& t) {
  t.Field("x", &AppProbePoint::x).Field("tag", &AppProbePoint::tag);
}
PLATFORM_REGISTER_TYPE(AppProbePoint);

void AppProbe::Update() {
  ++frames;
  // One draw per frame makes the sum depend on both the frame count and the random sequence.
  drift += Random::Range(0.0f, 1.0f);
  // Escape is counted on the frame it goes down, so holding it adds nothing more; the pointer is
  // sampled as a state and overwritten each frame.
  if (Input::GetKeyDown("escape")) ++escapes;
  pointerHeld = Input::GetMouseButton(0);
}

void AppProbe::OpenLink(std::string url) { Device::OpenURL(url); }
void AppProbe::Toast(std::string text) { AutomationRegistry::RecordToast(text); }
void AppProbe::LoadScene(std::string name) { SceneManager::LoadScene(name); }
void AppProbe::Quit() { Device::Quit(); }
// Lets a test see how an exception from game code is reported; its text ends up in the error
// output.
void AppProbe::Fail() { throw std::runtime_error("the probe broke"); }

void AppProbe::Reflect(TypeBuilder<AppProbe>& t) {
  t.Field("label", &AppProbe::label)
      .Field("values", &AppProbe::values)
      .Field("buddy", &AppProbe::buddy)
      .Field("partner", &AppProbe::partner)
      .Field("friends", &AppProbe::friends)
      .Field("point", &AppProbe::point)
      .Field("speed", &AppProbe::speed);
  // These are registered with getters alone, unlike the fields above, which are bound to members
  // and can also be written.
  t.Property("frames", [](const AppProbe& p) { return p.frames; })
      .Property("bumps", [](const AppProbe& p) { return p.bumps; })
      .Property("amount", [](const AppProbe& p) { return p.amount; })
      .Property("escapes", [](const AppProbe& p) { return p.escapes; })
      .Property("pointerHeld", [](const AppProbe& p) { return p.pointerHeld; })
      .Property("drift", [](const AppProbe& p) { return p.drift; });
  t.Operation("Bump", &AppProbe::Bump)
      .Operation("Add", &AppProbe::Add)
      .Operation("Rename", &AppProbe::Rename)
      .Operation("OpenLink", &AppProbe::OpenLink)
      .Operation("Toast", &AppProbe::Toast)
      .Operation("LoadScene", &AppProbe::LoadScene)
      .Operation("Quit", &AppProbe::Quit)
      .Operation("Fail", &AppProbe::Fail);
  t.StaticField("total", &AppProbe::total).StaticOperation("AddTotal", &AppProbe::AddTotal);
}
PLATFORM_REGISTER_TYPE(AppProbe);

void AppSingleton::Reflect(TypeBuilder<AppSingleton>& t) { t.StaticField("Instance", &AppSingleton::Instance); }
PLATFORM_REGISTER_TYPE(AppSingleton);

void AppFlagged::Reflect(TypeBuilder<AppFlagged>& t) {
  // Each instance compares itself with the published handle, so among several the property is true
  // for the last one created.
  t.Property("Instance", [](const AppFlagged& f) { return current.get() == &f; });
}
PLATFORM_REGISTER_TYPE(AppFlagged);

void AppDormant::Reflect(TypeBuilder<AppDormant>& t) { t.Field("level", &AppDormant::level); }
PLATFORM_REGISTER_TYPE(AppDormant);

void AppPressPad::Reflect(TypeBuilder<AppPressPad>& t) {
  // Counts are exposed through getters, so tests can read them but presses alone change them.
  t.Property("downs", [](const AppPressPad& p) { return p.downs; }).Property("ups", [](const AppPressPad& p) {
    return p.ups;
  });
}
PLATFORM_REGISTER_TYPE(AppPressPad);

PLATFORM_REGISTER_TYPE(AppProbePage);

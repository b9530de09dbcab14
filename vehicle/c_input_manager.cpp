/*
 * Gives the vehicle one throttle value per frame, asking the settings each time whether the button
 * or the keyboard supplies it. Missing settings count as a desktop build.
 */
#include "vehicle/c_input_manager.hpp"

#include "vehicle/c_settings.hpp"

using namespace platform;

Handle<C_InputManager> C_InputManager::instance;

C_InputManager* C_InputManager::Instance() {
  // While no manager is found, each call searches the scene again.
  if (!instance) instance = Objects::FindObjectOfType<C_InputManager>();
  return instance.get();
}

namespace {
bool MobileController() {
  C_Settings* settings = C_Settings::Instance();
  return settings && settings->isMobileController;
}
}  // namespace

void C_InputManager::Awake() {
  // Desktop builds drive with the keyboard: the on-screen throttle goes away.
  if (!MobileController() && gas) Objects::Destroy(&gas->gameObject());
}

void C_InputManager::Update() {
  // A phone build without a button reads zero throttle and does not fall back to the keyboard.
  if (MobileController()) motorInput = gas ? gas->input : 0.0f;
  else motorInput = Input::GetAxis("Vertical");
}

void C_InputManager::Reflect(TypeBuilder<C_InputManager>& t) {
  t.Field("gas", &C_InputManager::gas).Field("motorInput", &C_InputManager::motorInput);
  t.StaticProperty("Instance", [] { return C_InputManager::Instance() != nullptr; });
}
PLATFORM_REGISTER_TYPE(C_InputManager);

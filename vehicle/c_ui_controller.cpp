/*
 * Turns presses into a throttle that ramps over time: pointer events and OnPress set a flag, and
 * Update moves the value accordingly.
 */
#include "vehicle/c_ui_controller.hpp"

using namespace platform;

namespace {
constexpr float kRampPerSecond = 3.0f;
}

void C_UIController::Awake() { button = GetComponent<Button>(); }

void C_UIController::Update() {
  // Without a button component this gate is skipped and presses still ramp.
  if (button && !button->interactable) {
    input = 0;
    pressing = false;
    return;
  }
  const float step = kRampPerSecond * Time::deltaTime();
  // A 0.02 s frame gives a step of 0.06, so 0.97 rises to 1, not 1.03.
  input = mathf::Clamp01(pressing ? input + step : input - step);
}

void C_UIController::OnDisable() {
  pressing = false;
  input = 0;
}

void C_UIController::OnPointerDown(PointerEventData&) { pressing = true; }
void C_UIController::OnPointerUp(PointerEventData&) { pressing = false; }
void C_UIController::OnPress(bool isPressed) { pressing = isPressed; }

void C_UIController::Reflect(TypeBuilder<C_UIController>& t) {
  t.Field("input", &C_UIController::input).Field("pressing", &C_UIController::pressing);
  t.Operation("OnPress", &C_UIController::OnPress);
}
PLATFORM_REGISTER_TYPE(C_UIController);

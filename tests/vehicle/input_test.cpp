// The run-up throttle: the on-screen button's ramp, its interactable gate, and the choice between
// the button and the keyboard axis.

#include "platform/ui/selectable.hpp"
#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

// At this frame length the ramp moves 0.05 a frame, so full throttle takes 20 frames.
constexpr float kFrame60 = 1.0f / 60.0f;

class InputTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    GameObject* gasObject = Objects::Create("Gas");
    button = gasObject->AddComponent<Button>();
    gas = gasObject->AddComponent<C_UIController>();
  }
  void Frames60(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(kFrame60);
  }
  /// The frame (1-based) on which `input` first reads `target`, within `limit` frames; 0 when never.
  int FramesUntil(float target, int limit = 40) {
    // Ticks before it compares, so a target already met on entry gives 1, not 0. The exact float
    // comparison relies on the ramp landing on its end value instead of stepping past it.
    for (int frame = 1; frame <= limit; ++frame) {
      Frames60(1);
      if (gas->input == target) return frame;
    }
    return 0;
  }
  Button* button = nullptr;
  C_UIController* gas = nullptr;
};

TEST_F(InputTest, HoldingTheButtonRampsToFullThrottleInTwentyFramesAndBackOnRelease) {
  PointerEventData pointer;
  gas->OnPointerDown(pointer);
  Frames60(1);
  EXPECT_NEAR(gas->input, 0.05f, 1e-6f);
  EXPECT_EQ(FramesUntil(1.0f), 19) << "full on the 20th held frame";
  gas->OnPointerUp(pointer);
  EXPECT_EQ(FramesUntil(0.0f), 20);
}

TEST_F(InputTest, ANonInteractableButtonDropsTheThrottleAndForgetsThePress) {
  gas->OnPress(true);
  Frames60(10);
  // Ten frames at 0.05 give about 0.5. A plain release would take off only 0.05 in the next frame,
  // so the zero below shows an immediate cut.
  ASSERT_GT(gas->input, 0.4f);
  button->interactable = false;
  Frames60(1);
  EXPECT_EQ(gas->input, 0.0f);
  EXPECT_FALSE(gas->pressing);
  button->interactable = true;
  Frames60(5);
  EXPECT_EQ(gas->input, 0.0f) << "the player must press again";
}

TEST_F(InputTest, HidingTheButtonDropsTheThrottle) {
  gas->OnPress(true);
  Frames60(10);
  gas->gameObject().SetActive(false);
  // No frame runs between hiding and these checks, so the reset has to happen within SetActive
  // itself.
  EXPECT_EQ(gas->input, 0.0f);
  EXPECT_FALSE(gas->pressing);
}

TEST_F(InputTest, OnPhonesTheButtonDrivesAndOnDesktopsTheKeyboardDoes) {
  C_Settings::Instance()->isMobileController = true;
  GameObject* managerObject = Objects::Create("InputManager");
  // Stays inactive until gas is assigned, so the manager already has its button when it first
  // becomes active.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<C_InputManager>();
  manager->gas = gas;
  managerObject->SetActive(true);
  EXPECT_EQ(C_InputManager::Instance(), manager);
  gas->OnPress(true);
  Frames60(10);
  EXPECT_FLOAT_EQ(manager->motorInput, gas->input);
  EXPECT_GT(manager->motorInput, 0.0f);

  // A desktop build removes the on-screen throttle and reads the "Vertical" axis.
  Objects::Destroy(managerObject);
  // Lets the destruction take effect before the second manager appears, which Instance() must then
  // return.
  Frames60(1);
  C_Settings::Instance()->isMobileController = false;
  GameObject* desktopObject = Objects::Create("DesktopInput");
  desktopObject->SetActive(false);
  auto* desktop = desktopObject->AddComponent<C_InputManager>();
  desktop->gas = gas;
  desktopObject->SetActive(true);
  Frames60(1);
  EXPECT_EQ(desktop->gas.get(), nullptr) << "the button's object is gone";
  Input::SetKey("down", true);
  // Half a second, longer than the third of a second the keyboard axis needs to reach −1.
  Frames60(30);
  EXPECT_FLOAT_EQ(desktop->motorInput, -1.0f);
  Input::SetKey("down", false);
  EXPECT_EQ(C_InputManager::Instance(), desktop);
}

}  // namespace
}  // namespace vehicle_test

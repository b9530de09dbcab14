#pragma once
// The run-up throttle in one place: the on-screen throttle button on phones, the keyboard's
// "Vertical" axis on desktop builds (C_Settings.isMobileController decides). The vehicle reads
// `motorInput` every frame.

#include "platform/scene/scene.hpp"
#include "vehicle/c_ui_controller.hpp"

class C_InputManager : public platform::Component {
 public:
  /// The on-screen throttle button.
  platform::Handle<C_UIController> gas;
  /// Throttle of this frame: 0..1 from the button, −1..1 from the keyboard axis.
  float motorInput = 0;

  /// The stored instance, else the first input manager of the scene (stored); none when there is none.
  static C_InputManager* Instance();

  void Awake() override;
  void Update() override;

  static void Reflect(platform::TypeBuilder<C_InputManager>& t);

 private:
  static platform::Handle<C_InputManager> instance;
};

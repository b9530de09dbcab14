/*
 * Awake decides from a stored key and the shell settings whether to run a delayed switch to full
 * screen, which ShowFullScreen completes.
 */
#include "ui/full_screen_controller.hpp"

#include "platform/device/device.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "ui/shell_settings.hpp"

using namespace platform;

void FullScreenController::Awake() {
  if (PlayerPrefs::GetInt(kEnableFullScreen) != 0) return;
  if (ShellSettings::explicitScreenChoice() || ShellSettings::SavedFullScreen()) {
    PlayerPrefs::SetInt(kEnableFullScreen, 1);
    return;
  }
  Device::SetFullScreen(false);
  Invoke("ShowFullScreen", 1.0f);
}

void FullScreenController::ShowFullScreen() {
  Device::SetFullScreen(true);
  // Written only once the switch is made: quitting during the one-second wait leaves the key
  // unset, and the next launch goes through Awake's checks again.
  PlayerPrefs::SetInt(kEnableFullScreen, 1);
}

void FullScreenController::Reflect(TypeBuilder<FullScreenController>& t) {
  t.Operation("ShowFullScreen", &FullScreenController::ShowFullScreen);
  t.StaticProperty("fullScreen", [] { return Device::fullScreen(); });
}
PLATFORM_REGISTER_TYPE(FullScreenController);

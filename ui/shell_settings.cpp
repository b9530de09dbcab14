/*
 * Keeps sound, volume and screen mode in PlayerPrefs and passes each change on to the listener or
 * the device at once. The one value held in memory is whether this launch named its screen mode;
 * it must be set before ApplyAtLaunch to count there.
 */
#include "ui/shell_settings.hpp"

#include "platform/audio/audio_listener.hpp"
#include "platform/core/math.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/player_prefs.hpp"

using namespace platform;

namespace {
bool explicitChoice = false;
}

bool ShellSettings::SoundOn() { return PlayerPrefs::GetString(kMuteStatus) != "false"; }

void ShellSettings::SetSoundOn(bool on) {
  PlayerPrefs::SetString(kMuteStatus, on ? "true" : "false");
  ApplySound();
}

float ShellSettings::Volume() { return mathf::Clamp01(PlayerPrefs::GetFloat(kMasterVolume, 1.0f)); }

void ShellSettings::SetVolume(float volume) {
  PlayerPrefs::SetFloat(kMasterVolume, mathf::Clamp01(volume));
  ApplySound();
}

// Muting leaves the saved volume alone: 0.4, muted, gives 0 here, and switching the sound on again
// gives 0.4.
void ShellSettings::ApplySound() { AudioListener::setVolume(SoundOn() ? Volume() : 0.0f); }

std::optional<bool> ShellSettings::SavedFullScreen() {
  if (!PlayerPrefs::HasKey(kFullScreen)) return std::nullopt;
  return PlayerPrefs::GetInt(kFullScreen) != 0;
}

void ShellSettings::SetFullScreen(bool fullScreen) {
  PlayerPrefs::SetInt(kFullScreen, fullScreen ? 1 : 0);
  Device::SetFullScreen(fullScreen);
}

void ShellSettings::SetExplicitScreenChoice(bool c) { explicitChoice = c; }
bool ShellSettings::explicitScreenChoice() { return explicitChoice; }

void ShellSettings::ApplyAtLaunch() {
  ApplySound();
  if (auto saved = SavedFullScreen(); saved && !explicitChoice) Device::SetFullScreen(*saved);
}

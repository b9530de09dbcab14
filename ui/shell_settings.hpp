#pragma once
// The player's shell settings in the saved-settings store, and applying them:
//   "Mutestatus"   string  "false": sound muted; "true" or absent: sound plays (not a mute flag,
//                          despite its name)
//   "MasterVolume" float   0..1, the volume while the sound plays (absent: 1)
//   "FullScreen"   int     0 windowed, 1 full screen; absent: the player has not chosen
// The hosts call ApplyAtLaunch once the store is open, so a muted player starts muted.

#include <optional>

class ShellSettings {
 public:
  static constexpr const char* kMuteStatus = "Mutestatus";
  static constexpr const char* kMasterVolume = "MasterVolume";
  static constexpr const char* kFullScreen = "FullScreen";

  static bool SoundOn();
  static void SetSoundOn(bool on);
  static float Volume();
  static void SetVolume(float volume);
  /// Sets the master volume from the saved sound setting and volume.
  static void ApplySound();

  /// The player's saved screen mode, if they chose one in the settings page.
  static std::optional<bool> SavedFullScreen();
  static void SetFullScreen(bool fullScreen);

  /// Whether the command line or the settings file named the screen mode for this launch; such a
  /// choice wins over the saved one and over the first-launch switch.
  static void SetExplicitScreenChoice(bool explicitChoice);
  static bool explicitScreenChoice();

  /// The sound, and the saved screen mode unless this launch named one.
  static void ApplyAtLaunch();
};

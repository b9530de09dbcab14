#pragma once
// The two sounds of the animated labels, from the game's settings asset, played flat on the main
// camera's object. They keep playing through the sound pause (the finish page pauses the game's
// sounds) but follow the master volume, so a muted player hears nothing.

#include "platform/audio/audio_source.hpp"

class ShellSounds {
 public:
  /// The slide sound, playing now and removed when it has played; nullptr without a clip.
  static platform::AudioSource* NewLabelSlide();
  /// The scene's object named like the counting sound, if one exists.
  static platform::AudioSource* FindCounting();
  /// A new looping counting sound, playing now; the caller removes it. nullptr without a clip.
  static platform::AudioSource* NewCounting();
};

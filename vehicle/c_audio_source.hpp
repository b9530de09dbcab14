#pragma once
// The one factory for the game's sound sources, short-lived and looping.

#include <string>

#include "platform/audio/audio_source.hpp"

class C_AudioSource {
 public:
  /// Creates an object named `audioName` carrying a sound source. With `go` it sits at `go`'s pose
  /// under `go`'s "All Audio Sources" child (made on first use); without, at the origin. Both
  /// distances 0 give a flat sound, otherwise a positional one. With `destroyAfterFinished` the
  /// object goes after the clip's length (at once without a clip).
  static platform::AudioSource* NewAudioSource(platform::GameObject* go, const std::string& audioName,
                                               float minDistance, float maxDistance, float volume,
                                               const platform::AudioClip& audioClip, bool loop, bool playNow,
                                               bool destroyAfterFinished);
};

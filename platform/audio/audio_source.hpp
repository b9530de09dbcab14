#pragma once
// AudioSource: a sound played from a scene object. Its set-up fields are plain data that the audio
// system hands to the engine voice every frame, together with the object's world position and
// velocity; Play, Stop, Pause and UnPause act at once.

#include <cstddef>
#include <cstdint>

#include "platform/audio/audio.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

/// A sound clip field: its resource path (a sound file under the assets, extension optional) and the
/// loaded clip. A missing file loads as an empty clip (length 0) after one error line.
using AudioClip = Res<audio::Clip>;

class AudioSource : public Component {
 public:
  AudioClip clip;
  float volume = 1.0f;  ///< 0..1
  float pitch = 1.0f;   ///< rate of play; 2 = an octave up and twice as fast
  bool loop = false;
  /// Plays as soon as the component is enabled (scene load, activation).
  bool playOnAwake = true;
  float spatialBlend = 0.0f;  ///< 0 = flat 2D sound, 1 = positional 3D sound
  float minDistance = 1.0f;   ///< metres: full volume up to here
  float maxDistance = 500.0f;  ///< metres: silent from here (linear in between)
  float dopplerLevel = 1.0f;   ///< 0 = no Doppler shift
  bool ignoreListenerPause = false;   ///< keeps playing through AudioListener::setPause(true)
  bool ignoreListenerVolume = false;  ///< ignores AudioListener::volume()

  static void Reflect(TypeBuilder<AudioSource>& t);

  /// Plays the clip from its start. A source whose object is inactive or that is disabled cannot play
  /// (a warning line says so).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  /// True from Play until the clip ends (never for a loop), Stop or Pause.
  bool isPlaying() const;
  /// Play position in seconds.
  float time() const;
  void setTime(float seconds);
  /// Length of the clip in seconds; 0 without a clip.
  float clipLength() const;
  /// The engine voice behind this source, for diagnostics and tests.
  const audio::Voice& voice() const { return voice_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  audio::Voice& EnsureVoice();
  /// Copies the set-up fields to the voice (creating it on first use).
  void PushSettings();
  /// Moves the voice to the object's world position, with the velocity since the last frame.
  void PushPlacement(float unscaledDelta);

  audio::Voice voice_;
  Vector3 lastPosition_;
  bool hasLastPosition_ = false;
  /// Where the audio system keeps this source in its list (SIZE_MAX: not listed), so that adding
  /// and removing take the same time however many sources play.
  mutable std::size_t systemSlot_ = SIZE_MAX;
};

}  // namespace platform

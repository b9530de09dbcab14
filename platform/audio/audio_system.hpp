#pragma once
// The audio system of the frame loop: owns the audio engine, and in the render phase of every frame
// moves the voices and the listener to their objects' world poses and advances the engine by the
// real (unscaled) frame time.

#include <memory>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/engine.hpp"

namespace platform {

class AudioSystem : public EngineSystem {
 public:
  /// The backend that audio systems created from now on open. Silent by default (headless host,
  /// tests); the windowed host asks for OpenAL, which falls back to silent when no device opens.
  static void SetBackend(audio::BackendKind kind);
  static audio::BackendKind requestedBackend();

  AudioSystem();

  audio::AudioEngine& engine() { return *engine_; }
  /// The listener that hears the scene: the first enabled one; none leaves the ears where they were.
  AudioListener* activeListener() const;

  void Render() override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Add(AudioSource& source);
  void Remove(const AudioSource& source);
  /// Drops entry `slot`: the last entry takes its place.
  void RemoveSlot(std::size_t slot);
  void Add(AudioListener& listener);
  void Remove(const AudioListener& listener);

  std::shared_ptr<audio::AudioEngine> engine_;
  std::vector<Handle<AudioSource>> sources_;
  std::vector<Handle<AudioListener>> listeners_;
};

}  // namespace platform

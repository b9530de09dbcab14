#pragma once
// The device side of the audio engine. The engine owns all play state; a backend only mirrors it.
// Slots are the engine's voice indices. Internal to platform/audio.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio.hpp"

namespace platform::audio {

/// Everything about a voice that may change every frame.
struct VoiceMix {
  float gain = 0.0f;
  float rate = 1.0f;
  /// Panned from `position` (world space); otherwise heard flat, at the listener.
  bool positional = false;
  Vector3 position;
  bool loop = false;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual BackendKind kind() const = 0;

  virtual void AddVoice(std::uint32_t slot) = 0;
  /// Silences and forgets the voice.
  virtual void RemoveVoice(std::uint32_t slot) = 0;
  /// Leaves the voice stopped with the new clip (or none).
  virtual void SetClip(std::uint32_t slot, const ClipPtr& clip) = 0;
  /// Called often with mostly unchanged values: a backend skips what it already has.
  virtual void SetMix(std::uint32_t slot, const VoiceMix& mix) = 0;
  /// Sounds the voice from `offset` seconds, whatever it was doing.
  virtual void Start(std::uint32_t slot, float offset) = 0;
  /// Pauses the voice where it is.
  virtual void Hold(std::uint32_t slot) = 0;
  virtual void Stop(std::uint32_t slot) = 0;
  virtual void Seek(std::uint32_t slot, float offset) = 0;
  virtual void SetListener(const ListenerPose& pose) = 0;
  /// Brackets the many changes of one engine update so that the device applies them together.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  /// The device's own view of a voice; empty when there is no device.
  virtual std::optional<PlayState> deviceState(std::uint32_t slot) const = 0;
};

std::unique_ptr<Backend> MakeSilentBackend();
/// Opens the default OpenAL device; null with the reason in `whyNot` when it cannot.
std::unique_ptr<Backend> OpenOpenAlBackend(std::string& whyNot);

}  // namespace platform::audio

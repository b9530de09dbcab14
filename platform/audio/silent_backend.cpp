/*
 * Implements the backend interface with calls that do nothing, so the engine can run the same way
 * on a machine without sound.
 */
#include "platform/audio/backend.hpp"

namespace platform::audio {
namespace {

// No device: the engine's own play state is all there is.
class SilentBackend final : public Backend {
 public:
  BackendKind kind() const override { return BackendKind::Silent; }
  void AddVoice(std::uint32_t) override {}
  void RemoveVoice(std::uint32_t) override {}
  void SetClip(std::uint32_t, const ClipPtr&) override {}
  void SetMix(std::uint32_t, const VoiceMix&) override {}
  void Start(std::uint32_t, float) override {}
  void Hold(std::uint32_t) override {}
  void Stop(std::uint32_t) override {}
  void Seek(std::uint32_t, float) override {}
  void SetListener(const ListenerPose&) override {}
  // Empty rather than Stopped, so a caller can tell a missing device from a voice that is not
  // playing.
  std::optional<PlayState> deviceState(std::uint32_t) const override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<Backend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace platform::audio

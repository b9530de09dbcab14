/*
 * Stores the master volume and pause flag in globals, passes each change on to the running audio
 * engine, and enters enabled listeners in the audio system.
 */
#include "platform/audio/audio_listener.hpp"

#include "platform/audio/audio_system.hpp"

namespace platform {
namespace {

float g_volume = 1.0f;
bool g_pause = false;

// Null without an Engine or an audio system; the setters then only store the value.
AudioSystem* RunningSystem() { return Engine::Exists() ? Engine::Get().FindSystem<AudioSystem>() : nullptr; }

}  // namespace

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) {
  t.StaticProperty("volume", [] { return volume(); })
      .StaticProperty("pause", [] { return pause(); })
      .StaticOperation("setVolume", &AudioListener::setVolume)
      .StaticOperation("setPause", &AudioListener::setPause);
}
PLATFORM_REGISTER_TYPE(AudioListener);

float AudioListener::volume() { return g_volume; }

void AudioListener::setVolume(float volume) {
  // Clamped before storing, so getter and engine agree: 1.5 becomes 1 in both.
  g_volume = mathf::Clamp01(volume);
  if (auto* system = RunningSystem()) system->engine().SetMasterVolume(g_volume);
}

bool AudioListener::pause() { return g_pause; }

void AudioListener::setPause(bool paused) {
  g_pause = paused;
  if (auto* system = RunningSystem()) system->engine().SetPaused(g_pause);
}

void AudioListener::OnEnable() {
  Engine::Get().System<AudioSystem>().Add(*this);
  // A position remembered from before the disable no longer counts.
  hasLastPosition_ = false;
}

void AudioListener::OnDisable() {
  if (auto* system = Engine::Get().FindSystem<AudioSystem>()) system->Remove(*this);
}

}  // namespace platform

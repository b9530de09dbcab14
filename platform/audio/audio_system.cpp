/*
 * Connects scene objects to the audio engine: it registers the clip loader, keeps lists of sources
 * and listeners, and feeds their settings and poses to the engine in Render. The master volume and
 * pause come from AudioListener's static values, read at construction and again each frame.
 */
#include "platform/audio/audio_system.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/core/time.hpp"
#include "platform/scene/handle_list.hpp"

namespace platform {
namespace {

audio::BackendKind g_backend = audio::BackendKind::Silent;

// Sound clips are resources: "sounds/engine_loop" finds sounds/engine_loop.wav (or .ogg, .flac).
std::shared_ptr<audio::Clip> LoadClipResource(const std::string& fullPath) {
  std::error_code error;
  // An existing path is used as given. Otherwise only a name without an extension is tried with
  // each suffix, so "hit.v2" is not, because ".v2" counts as one.
  if (!std::filesystem::exists(fullPath, error) && std::filesystem::path(fullPath).extension().empty()) {
    for (const char* extension : {".wav", ".ogg", ".flac"}) {
      if (std::filesystem::exists(fullPath + extension, error)) return audio::LoadClip(fullPath + extension);
    }
  }
  // Reached also when nothing was found; LoadClip then logs the error and returns an empty clip.
  return audio::LoadClip(fullPath);
}

// The variable exists for its initializer, which registers the loader during static
// initialization.
[[maybe_unused]] const bool g_clipLoaderRegistered = [] {
  Resources::RegisterLoader<audio::Clip>(LoadClipResource);
  return true;
}();

}  // namespace

void AudioSystem::SetBackend(audio::BackendKind kind) { g_backend = kind; }
audio::BackendKind AudioSystem::requestedBackend() { return g_backend; }

AudioSystem::AudioSystem() : engine_(audio::AudioEngine::Create(g_backend)) {
  // Applied here so that voices started before the first Render already obey them.
  engine_->SetMasterVolume(AudioListener::volume());
  engine_->SetPaused(AudioListener::pause());
}

void AudioSystem::Add(AudioSource& source) { AddOnce(sources_, source); }
void AudioSystem::Remove(const AudioSource& source) { RemoveAndPrune(sources_, &source); }
void AudioSystem::Add(AudioListener& listener) { AddOnce(listeners_, listener); }
void AudioSystem::Remove(const AudioListener& listener) { RemoveAndPrune(listeners_, &listener); }

AudioListener* AudioSystem::activeListener() const {
  for (const auto& listener : listeners_) {
    if (listener && listener->isActiveAndEnabled()) return listener.get();
  }
  return nullptr;
}

void AudioSystem::Render() {
  const float dt = Time::unscaledDeltaTime();
  engine_->SetMasterVolume(AudioListener::volume());
  engine_->SetPaused(AudioListener::pause());

  if (AudioListener* listener = activeListener()) {
    const Transform& t = listener->transform();
    audio::ListenerPose pose;
    pose.position = t.position();
    pose.forward = t.forward();
    pose.up = t.up();
    // The first frame has no earlier position and a zero dt cannot divide, so velocity stays at
    // its default. Moving 0.5 m in 0.1 s gives 5 m/s.
    if (listener->hasLastPosition_ && dt > 0.0f) pose.velocity = (pose.position - listener->lastPosition_) / dt;
    listener->lastPosition_ = pose.position;
    listener->hasLastPosition_ = true;
    engine_->SetListener(pose);
  }

  // Dead handles must go first, because the loop below dereferences each entry unchecked.
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const auto& h) { return !h; }), sources_.end());
  for (const auto& source : sources_) {
    source->PushSettings();
    source->PushPlacement(dt);
  }
  // Runs last so that the mix uses this frame's listener and source positions.
  engine_->Update(dt);
}

}  // namespace platform

/*
 * Connects a scene component to a voice in the audio engine. The public fields are only settings:
 * PushSettings copies them to the voice, and PushPlacement supplies position and velocity. The
 * voice is created on first need; until then it is empty, so Stop does nothing and isPlaying is
 * false. Enabling and disabling add the source to the audio system and remove it.
 */
#include "platform/audio/audio_source.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"

namespace platform {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("dopplerLevel", &AudioSource::dopplerLevel)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume);
  t.Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop)
      .Operation("Pause", &AudioSource::Pause)
      .Operation("UnPause", &AudioSource::UnPause);
  t.Property("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
      .Property("time", [](const AudioSource& s) { return s.time(); })
      .Property("clipLength", [](const AudioSource& s) { return s.clipLength(); });
}
PLATFORM_REGISTER_TYPE(AudioSource);

audio::Voice& AudioSource::EnsureVoice() {
  if (!voice_) voice_ = Engine::Get().System<AudioSystem>().engine().CreateVoice();
  return voice_;
}

void AudioSource::PushSettings() {
  audio::Voice& voice = EnsureVoice();
  // SetClip stops the voice, so it is called only for a different clip; otherwise each push of
  // settings would cut the sound off.
  if (voice.clip().get() != clip.get()) voice.SetClip(clip.ptr);
  voice.SetVolume(volume);
  voice.SetPitch(pitch);
  voice.SetLoop(loop);
  voice.SetSpatialBlend(spatialBlend);
  voice.SetMinDistance(minDistance);
  voice.SetMaxDistance(maxDistance);
  voice.SetDopplerLevel(dopplerLevel);
  voice.SetIgnoreListenerPause(ignoreListenerPause);
  voice.SetIgnoreListenerVolume(ignoreListenerVolume);
}

// Velocity comes from the distance moved: 2 metres in 0.1 seconds gives 20 metres per second.
// Without an earlier position or a positive delta it keeps its default.
void AudioSource::PushPlacement(float unscaledDelta) {
  Vector3 position = transform().position();
  Vector3 velocity;
  if (hasLastPosition_ && unscaledDelta > 0.0f) velocity = (position - lastPosition_) / unscaledDelta;
  lastPosition_ = position;
  hasLastPosition_ = true;
  voice_.SetPosition(position);
  voice_.SetVelocity(velocity);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    log::Warning("audio", "Can not play a disabled audio source on '" + name() + "'");
    return;
  }
  PushSettings();
  // Set before Play, which computes distance rolloff at once from the voice's position.
  voice_.SetPosition(transform().position());
  voice_.Play();
}

void AudioSource::Stop() { voice_.Stop(); }
void AudioSource::Pause() { voice_.Pause(); }
void AudioSource::UnPause() { voice_.UnPause(); }
bool AudioSource::isPlaying() const { return voice_.isPlaying(); }
float AudioSource::time() const { return voice_.time(); }

void AudioSource::setTime(float seconds) {
  // Pushed first so that the time is clamped to the length of the current clip. If the clip has
  // changed, this also stops the voice.
  PushSettings();
  voice_.SetTime(seconds);
}

// Reads the component's own clip, so it is right even before a voice exists.
float AudioSource::clipLength() const { return clip ? clip->length() : 0.0f; }

void AudioSource::OnEnable() {
  Engine::Get().System<AudioSystem>().Add(*this);
  // Keeps a move made while disabled from being read as a burst of speed.
  hasLastPosition_ = false;
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // The voice is stopped but kept, so enabling the source again reuses it.
  voice_.Stop();
  if (auto* system = Engine::Get().FindSystem<AudioSystem>()) system->Remove(*this);
}

}  // namespace platform

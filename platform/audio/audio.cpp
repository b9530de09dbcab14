/*
 * Keeps the play state, position and mix values of every voice in a table of slots and commands a
 * device backend to follow them. A Voice is a slot index plus a shared pointer to the engine; its
 * commands edit the slot and, where they change the play state or the pause rule, call SyncDevice
 * at once. The other setters mostly just store a value, which is heard after the next Mix. Update
 * mixes each slot in use, advances its time, and wraps or ends its clip.
 */
#include "platform/audio/audio.hpp"

#include <cmath>
#include <string>

#include "platform/audio/backend.hpp"
#include "platform/audio/spatial.hpp"
#include "platform/core/log.hpp"

namespace platform::audio {

// ---- AudioEngine ----

std::shared_ptr<AudioEngine> AudioEngine::Create(BackendKind requested) {
  std::unique_ptr<Backend> backend;
  if (requested == BackendKind::OpenAL) {
    std::string whyNot;
    backend = OpenOpenAlBackend(whyNot);
    if (!backend) log::Always(log::Level::Warning, "audio", "no sound device (" + whyNot + "); sound is silent");
  }
  if (!backend) backend = MakeSilentBackend();
  std::shared_ptr<AudioEngine> engine(new AudioEngine(std::move(backend)));
  // Held weakly, since a shared pointer to itself would keep the engine alive forever. CreateVoice
  // locks it to give each voice its share of ownership.
  engine->self_ = engine;
  return engine;
}

AudioEngine::AudioEngine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

AudioEngine::~AudioEngine() = default;

BackendKind AudioEngine::backend() const { return backend_->kind(); }

std::size_t AudioEngine::voiceCount() const { return slots_.size() - freeSlots_.size(); }

// Reuses the most recently freed slot before growing the table. Growing may move the slots in
// memory, so no Slot reference may be kept across this call; indices stay valid.
Voice AudioEngine::CreateVoice() {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index] = Slot{};
  slots_[index].inUse = true;
  backend_->AddVoice(index);
  return Voice(self_.lock(), index);
}

void AudioEngine::Release(std::uint32_t index) {
  backend_->RemoveVoice(index);
  // Clearing the slot drops its reference to the clip and its inUse flag, so Update and SetPaused
  // skip it until it is handed out again.
  slots_[index] = Slot{};
  freeSlots_.push_back(index);
}

bool AudioEngine::HeldByListener(const Slot& s) const { return paused_ && !s.ignoreListenerPause; }

void AudioEngine::Mix(std::uint32_t index) {
  Slot& s = slots_[index];
  // With volume 0.5, master volume 0.5, blend 0.5 and a rolloff of 0.5 at this distance, gain
  // starts at 0.25, the blended rolloff is 0.75, and the result is 0.1875.
  float gain = s.volume * (s.ignoreListenerVolume ? 1.0f : masterVolume_);
  // Ignoring the listener's pause also exempts a voice from the master pitch; there is no separate
  // flag for it.
  float rate = s.pitch * (s.ignoreListenerPause ? 1.0f : masterPitch_);
  if (s.spatialBlend > 0.0f) {
    float distance = Vector3::Distance(s.position, listener_.position);
    gain *= mathf::Lerp(1.0f, LinearRolloff(distance, s.minDistance, s.maxDistance), s.spatialBlend);
    rate *= DopplerShift(s.position, s.velocity, listener_.position, listener_.velocity,
                         s.dopplerLevel * s.spatialBlend);
  }
  s.gain = gain;
  // Pitch and master pitch may each reach the limit, so their product has to be clamped again: 4 ×
  // 4 = 16 becomes 8.
  s.rate = mathf::Clamp(rate, 0.0f, kMaxPlaybackRate);
  backend_->SetMix(index, VoiceMix{s.gain, s.rate, s.spatialBlend > 0.0f, s.position, s.loop});
}

// Derives the wanted device state from the play state and the pause-all, and sends a command only
// when it differs from the last one recorded in the slot. Callers must therefore update the slot's
// state and time first.
void AudioEngine::SyncDevice(std::uint32_t index, bool restart) {
  Slot& s = slots_[index];
  DeviceCommand wanted = DeviceCommand::Stopped;
  // A playing voice under the pause-all falls through to Held, the same as one paused by itself,
  // but its own state stays Playing so it resumes on release.
  if (s.state == PlayState::Playing && !HeldByListener(s)) wanted = DeviceCommand::Playing;
  else if (s.state != PlayState::Stopped) wanted = DeviceCommand::Held;

  switch (wanted) {
    case DeviceCommand::Playing:
      // Leaving Held also goes through Start with the engine's time, so the device resumes where
      // the engine says. `restart` forces this for a voice that is already sounding.
      if (restart || s.device != DeviceCommand::Playing) backend_->Start(index, s.time);
      break;
    case DeviceCommand::Held:
      // A voice started while held has never sounded: it stays stopped on the device until released.
      if (s.device == DeviceCommand::Stopped) wanted = DeviceCommand::Stopped;
      else if (s.device == DeviceCommand::Playing) backend_->Hold(index);
      break;
    case DeviceCommand::Stopped:
      if (s.device != DeviceCommand::Stopped) backend_->Stop(index);
      break;
  }
  s.device = wanted;
}

void AudioEngine::Update(float dt) {
  if (!(dt > 0.0f)) dt = 0.0f;  // also catches NaN
  backend_->BeginBatch();
  if (listenerChanged_) {
    backend_->SetListener(listener_);
    listenerChanged_ = false;
  }
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    Slot& s = slots_[index];
    if (!s.inUse) continue;
    // Mixing comes before the advance because the step below uses the rate it computes. Stopped
    // and held voices are mixed too, which keeps their gain current.
    Mix(index);
    if (s.state == PlayState::Playing && !HeldByListener(s)) {
      s.time += dt * s.rate;
      float length = s.clip ? s.clip->length() : 0.0f;
      if (s.time >= length) {
        if (s.loop && length > 0.0f) {
          // The remainder keeps the overshoot: a 2 s clip at 1.9 s advanced by 0.5 s lands on 0.4
          // s. The device gets no command here, as it has the loop flag from Mix.
          s.time = std::fmod(s.time, length);
        } else {
          s.state = PlayState::Stopped;
          s.time = 0.0f;
          SyncDevice(index, false);
        }
      }
    }
  }
  backend_->EndBatch();
}

void AudioEngine::SetListener(const ListenerPose& pose) {
  listener_ = pose;
  listenerChanged_ = true;
}

void AudioEngine::SetMasterVolume(float volume) { masterVolume_ = mathf::Clamp01(volume); }
void AudioEngine::SetMasterPitch(float pitch) { masterPitch_ = mathf::Clamp(pitch, 0.0f, kMaxPlaybackRate); }

// Held voices do not advance in Update, so releasing the pause restarts them from the time at
// which they were held.
void AudioEngine::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    if (slots_[index].inUse && !slots_[index].ignoreListenerPause) SyncDevice(index, false);
  }
}

PlayState AudioEngine::deviceState(const Voice& voice) const {
  // A slot index means something only within its own engine; in another one it could name an
  // unrelated voice.
  if (!voice || voice.engine_.get() != this) return PlayState::Stopped;
  if (auto state = backend_->deviceState(voice.slot_)) return *state;
  return slots_[voice.slot_].state;
}

// ---- Voice ----

Voice::Voice(Voice&& other) noexcept : engine_(std::move(other.engine_)), slot_(other.slot_) {}

Voice& Voice::operator=(Voice&& other) noexcept {
  if (this != &other) {
    // The slot held so far must go back before engine_ is overwritten, or it would stay in use for
    // good. The moved-from voice ends up with a null engine, so its leftover index is not used.
    if (engine_) engine_->Release(slot_);
    engine_ = std::move(other.engine_);
    slot_ = other.slot_;
  }
  return *this;
}

Voice::~Voice() {
  if (engine_) engine_->Release(slot_);
}

// An empty voice reads like a fresh one.
const auto& Voice::data() const {
  // Static because callers get references into it, such as the one clip() returns.
  static const AudioEngine::Slot fresh;
  return engine_ ? engine_->slot(slot_) : fresh;
}

void Voice::SetClip(ClipPtr clip) {
  if (!engine_) return;
  auto& s = engine_->slot(slot_);
  // The voice is stopped and rewound before the swap, even when the new clip is the same one.
  s.state = PlayState::Stopped;
  s.time = 0.0f;
  engine_->SyncDevice(slot_, false);
  s.clip = std::move(clip);
  engine_->backend_->SetClip(slot_, s.clip);
}
const ClipPtr& Voice::clip() const { return data().clip; }
float Voice::length() const {
  const ClipPtr& c = clip();
  return c ? c->length() : 0.0f;
}

void Voice::SetVolume(float volume) {
  if (engine_) engine_->slot(slot_).volume = mathf::Clamp01(volume);
}
float Voice::volume() const { return data().volume; }
void Voice::SetPitch(float pitch) {
  if (engine_) engine_->slot(slot_).pitch = mathf::Clamp(pitch, 0.0f, kMaxPlaybackRate);
}
float Voice::pitch() const { return data().pitch; }
void Voice::SetLoop(bool loop) {
  if (engine_) engine_->slot(slot_).loop = loop;
}
bool Voice::loop() const { return data().loop; }
void Voice::SetSpatialBlend(float blend) {
  if (engine_) engine_->slot(slot_).spatialBlend = mathf::Clamp01(blend);
}
float Voice::spatialBlend() const { return data().spatialBlend; }
void Voice::SetMinDistance(float metres) {
  // fmax returns the other argument when one is NaN, so a NaN distance becomes 0.
  if (engine_) engine_->slot(slot_).minDistance = std::fmax(metres, 0.0f);
}
float Voice::minDistance() const { return data().minDistance; }
void Voice::SetMaxDistance(float metres) {
  if (engine_) engine_->slot(slot_).maxDistance = std::fmax(metres, 0.0f);
}
float Voice::maxDistance() const { return data().maxDistance; }
void Voice::SetDopplerLevel(float level) {
  if (engine_) engine_->slot(slot_).dopplerLevel = mathf::Clamp(level, 0.0f, 5.0f);
}
float Voice::dopplerLevel() const { return data().dopplerLevel; }
void Voice::SetIgnoreListenerPause(bool ignore) {
  if (!engine_) return;
  engine_->slot(slot_).ignoreListenerPause = ignore;
  // The flag decides whether the pause-all holds this voice, so a change during a pause must reach
  // the device now.
  engine_->SyncDevice(slot_, false);
}
bool Voice::ignoreListenerPause() const { return data().ignoreListenerPause; }
void Voice::SetIgnoreListenerVolume(bool ignore) {
  if (engine_) engine_->slot(slot_).ignoreListenerVolume = ignore;
}
bool Voice::ignoreListenerVolume() const { return data().ignoreListenerVolume; }
void Voice::SetPosition(Vector3 position) {
  if (engine_) engine_->slot(slot_).position = position;
}
Vector3 Voice::position() const { return data().position; }
void Voice::SetVelocity(Vector3 velocity) {
  if (engine_) engine_->slot(slot_).velocity = velocity;
}
Vector3 Voice::velocity() const { return data().velocity; }

void Voice::Play() {
  if (!engine_) return;
  auto& s = engine_->slot(slot_);
  s.time = 0.0f;
  s.state = s.clip && !s.clip->empty() ? PlayState::Playing : PlayState::Stopped;
  // Mixed before the start so that the first sound already has the current gain and rate, not
  // those of the last Update.
  engine_->Mix(slot_);
  engine_->SyncDevice(slot_, true);
}

void Voice::Stop() {
  if (!engine_) return;
  auto& s = engine_->slot(slot_);
  s.state = PlayState::Stopped;
  s.time = 0.0f;
  engine_->SyncDevice(slot_, false);
}

void Voice::Pause() {
  if (!engine_) return;
  auto& s = engine_->slot(slot_);
  if (s.state != PlayState::Playing) return;
  s.state = PlayState::Paused;
  engine_->SyncDevice(slot_, false);
}

void Voice::UnPause() {
  if (!engine_) return;
  auto& s = engine_->slot(slot_);
  // Only a paused voice resumes; a stopped one needs Play.
  if (s.state != PlayState::Paused) return;
  s.state = PlayState::Playing;
  engine_->Mix(slot_);
  engine_->SyncDevice(slot_, false);
}

bool Voice::isPlaying() const { return state() == PlayState::Playing; }
PlayState Voice::state() const { return data().state; }
float Voice::time() const { return data().time; }

void Voice::SetTime(float seconds) {
  if (!engine_) return;
  auto& s = engine_->slot(slot_);
  // Non-finite input counts as 0. On a 3 s clip, 5 becomes 3, and a non-looping voice that is
  // playing then ends at the next Update.
  s.time = mathf::Clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, length());
  // A device that is stopped needs no seek, since Start passes the stored time. Play rewinds to 0,
  // so a position set before it is lost.
  if (s.device != AudioEngine::DeviceCommand::Stopped) engine_->backend_->Seek(slot_, s.time);
}

float Voice::gain() const { return data().gain; }
float Voice::playbackRate() const { return data().rate; }

}  // namespace platform::audio

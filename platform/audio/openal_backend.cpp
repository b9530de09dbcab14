/*
 * Plays the engine's voices through OpenAL, with one OpenAL source per slot. A slot must go
 * through AddVoice before it is used; if the device had no source left, its id stays 0 and later
 * calls on it do nothing. Sample data is uploaded once per clip and shared between slots, while
 * SetMix remembers the last values sent so that only changes reach the device. OpenOpenAlBackend
 * opens the device and context and hands both to the backend, whose destructor closes them.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/audio/backend.hpp"
#include "platform/core/log.hpp"

namespace platform::audio {
namespace {

// World space is left-handed (x right, y up, +z forward); OpenAL's is right-handed with -z forward.
inline void ToAl(Vector3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // Flipping z converts between the two: (1, 2, 3) becomes (1, 2, -3), and forward (0, 0, 1)
  // becomes (0, 0, -1).
  out[2] = -v.z;
}

class OpenAlBackend final : public Backend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    MakeCurrent();
    // Rolloff and Doppler come from the engine (gain and pitch); OpenAL only pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    // Without this extension both pointers stay null and changes in a batch apply one by one.
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
      deferUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alDeferUpdatesSOFT"));
      processUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
  }

  ~OpenAlBackend() override {
    MakeCurrent();
    // Sources go before buffers, since OpenAL refuses to delete a buffer that is still attached.
    // The context is then released before it is destroyed, and the device is closed last.
    for (auto& source : sources_) {
      if (source.id) alDeleteSources(1, &source.id);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  BackendKind kind() const override { return BackendKind::OpenAL; }

  void AddVoice(std::uint32_t slot) override {
    MakeCurrent();
    if (slot >= sources_.size()) sources_.resize(slot + 1);
    Source& source = sources_[slot];
    source = Source{};
    // Clears any earlier error so that the check below sees only the result of alGenSources.
    alGetError();
    alGenSources(1, &source.id);
    if (alGetError() != AL_NO_ERROR) {
      source.id = 0;
      if (!warnedNoSources_) {
        log::Always(log::Level::Warning, "audio", "the sound device has no free sources; some sounds are silent");
        warnedNoSources_ = true;
      }
    }
  }

  void RemoveVoice(std::uint32_t slot) override {
    MakeCurrent();
    Source& source = sources_[slot];
    if (source.id) {
      alSourceStop(source.id);
      alDeleteSources(1, &source.id);
    }
    // Also resets `mixed`, so a voice that reuses this slot sends its full mix.
    source = Source{};
  }

  void SetClip(std::uint32_t slot, const ClipPtr& clip) override {
    MakeCurrent();
    Source& source = sources_[slot];
    if (!source.id) return;
    // OpenAL rejects a buffer change on a playing or paused source, so it is stopped first.
    // Detaching the old buffer also lets the sweep below delete it.
    alSourceStop(source.id);
    alSourcei(source.id, AL_BUFFER, 0);
    if (clip && !clip->empty()) alSourcei(source.id, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    ForgetUnusedBuffers();
  }

  void SetMix(std::uint32_t slot, const VoiceMix& mix) override {
    Source& source = sources_[slot];
    if (!source.id) return;
    MakeCurrent();
    if (!source.mixed || mix.gain != source.mix.gain) alSourcef(source.id, AL_GAIN, mix.gain);
    if (!source.mixed || mix.rate != source.mix.rate) alSourcef(source.id, AL_PITCH, mix.rate);
    if (!source.mixed || mix.loop != source.mix.loop) alSourcei(source.id, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    if (!source.mixed || mix.positional != source.mix.positional) {
      alSourcei(source.id, AL_SOURCE_RELATIVE, mix.positional ? AL_FALSE : AL_TRUE);
      // A relative position of zero puts the sound at the listener's ears.
      if (!mix.positional) alSource3f(source.id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    // Coming back from flat needs a resend even if the position is unchanged. A voice at (3, 0, 4)
    // that goes flat and returns has the same cached position, but OpenAL was left with (0, 0, 0).
    if (mix.positional && (!source.mixed || !source.mix.positional || !(mix.position == source.mix.position))) {
      ALfloat position[3];
      ToAl(mix.position, position);
      alSourcefv(source.id, AL_POSITION, position);
    }
    source.mix = mix;
    source.mixed = true;
  }

  void Start(std::uint32_t slot, float offset) override {
    Source& source = sources_[slot];
    if (!source.id) return;
    MakeCurrent();
    // An offset set on a stopped source takes effect at the next play. On a source still playing,
    // alSourcePlay would restart from the beginning and lose it.
    alSourceStop(source.id);
    alSourcef(source.id, AL_SEC_OFFSET, offset);
    alSourcePlay(source.id);
  }

  void Hold(std::uint32_t slot) override {
    if (!sources_[slot].id) return;
    MakeCurrent();
    alSourcePause(sources_[slot].id);
  }

  void Stop(std::uint32_t slot) override {
    if (!sources_[slot].id) return;
    MakeCurrent();
    alSourceStop(sources_[slot].id);
  }

  void Seek(std::uint32_t slot, float offset) override {
    if (!sources_[slot].id) return;
    MakeCurrent();
    alSourcef(sources_[slot].id, AL_SEC_OFFSET, offset);
  }

  void SetListener(const ListenerPose& pose) override {
    MakeCurrent();
    ALfloat position[3];
    ToAl(pose.position, position);
    alListenerfv(AL_POSITION, position);
    ALfloat orientation[6];
    ToAl(pose.forward, orientation);
    ToAl(pose.up, orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
    // The listener's velocity is not passed on, because Doppler already arrives within the voice's
    // rate.
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  }

  void BeginBatch() override {
    MakeCurrent();
    if (deferUpdates_) deferUpdates_();
  }

  // Must follow each BeginBatch, or deferred changes stay held back.
  void EndBatch() override {
    if (processUpdates_) processUpdates_();
  }

  std::optional<PlayState> deviceState(std::uint32_t slot) const override {
    // A slot without a source reports Stopped rather than empty, because empty means there is no
    // device.
    if (slot >= sources_.size() || !sources_[slot].id) return PlayState::Stopped;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[slot].id, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return PlayState::Playing;
    if (state == AL_PAUSED) return PlayState::Paused;
    return PlayState::Stopped;
  }

 private:
  struct Source {
    ALuint id = 0;
    bool mixed = false;  // `mix` holds what OpenAL has
    VoiceMix mix;
  };
  struct Buffer {
    // Weak, so the cache does not keep a clip alive; alBufferData has already copied its samples.
    std::weak_ptr<const Clip> clip;
    ALuint id = 0;
  };

  // OpenAL's current context is shared by the whole process, so another context may have become
  // current since the last call.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  ALuint BufferFor(const ClipPtr& clip) {
    auto found = buffers_.find(clip.get());
    // The key is a raw address, which a new clip can reuse after an old one is freed. Comparing
    // the locked pointer tells them apart; a stale entry is erased first, as emplace would not
    // replace it.
    if (found != buffers_.end() && found->second.clip.lock() == clip) return found->second.id;
    if (found != buffers_.end()) {
      alDeleteBuffers(1, &found->second.id);
      buffers_.erase(found);
    }
    Buffer buffer{clip, 0};
    alGenBuffers(1, &buffer.id);
    // OpenAL pans only mono buffers, so a stereo clip keeps its own two channels even when
    // positional.
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer.id, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t)), clip->sampleRate());
    buffers_.emplace(clip.get(), buffer);
    return buffer.id;
  }

  /// A clip nobody holds any more cannot be attached to a source: its buffer can go.
  void ForgetUnusedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<Source> sources_;
  std::unordered_map<const Clip*, Buffer> buffers_;
  void (*deferUpdates_)() = nullptr;
  void (*processUpdates_)() = nullptr;
  bool warnedNoSources_ = false;
};

// OpenAL tries its drivers in turn and ALSA prints a screenful on a machine without sound. When the
// driver is left to OpenAL and there is plainly nothing to play on (no sound card, no sound server),
// do not ask it.
bool NothingToPlayOn() {
  // Any of these variables means that a driver, configuration or server was chosen explicitly, so
  // OpenAL gets to try.
  if (std::getenv("ALSOFT_DRIVERS") || std::getenv("ALSOFT_CONF") || std::getenv("PULSE_SERVER")) return false;
  std::error_code error;
  for (const char* device : {"/dev/snd", "/dev/dsp"}) {
    if (std::filesystem::exists(device, error)) return false;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    for (const char* socket : {"pulse/native", "pipewire-0"}) {
      if (std::filesystem::exists(std::filesystem::path(runtime) / socket, error)) return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Backend> OpenOpenAlBackend(std::string& whyNot) {
  if (NothingToPlayOn()) {
    whyNot = "no sound card and no sound server found";
    return nullptr;
  }
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    whyNot = std::string("OpenAL could not open the default device") +
             (drivers ? std::string(" with ALSOFT_DRIVERS=") + drivers : std::string());
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // On failure the context, if there is one, is destroyed before its device is closed.
  if (!context || !alcMakeContextCurrent(context)) {
    whyNot = "OpenAL could not create a context on its device";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace platform::audio

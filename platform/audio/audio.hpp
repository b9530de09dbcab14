#pragma once
// The audio engine: voices that play clips, one listener, the master volume and pause-all.
//
// Play state and play position belong to the engine, not to the device. Every `Update(dt)` advances
// each playing voice by dt × its pitch × its Doppler shift, ends a non-looping voice at the end of its
// clip, and then mirrors the result to the backend. The silent backend (no device: the headless host,
// tests, a machine without a sound card) and the OpenAL backend therefore agree on `isPlaying()` and
// `time()` by construction. Distance rolloff and Doppler are computed here too (spatial.hpp); OpenAL
// only pans and mixes. Main thread only; nothing is locked.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/clip.hpp"
#include "platform/core/math.hpp"

namespace platform::audio {

enum class BackendKind { Silent, OpenAL };
enum class PlayState { Stopped, Playing, Paused };

/// A voice never plays faster than this (pitch × Doppler), whatever it is asked.
inline constexpr float kMaxPlaybackRate = 8.0f;

/// Where the listener is and how it faces, in world space (y up, +z forward).
struct ListenerPose {
  Vector3 position;
  Vector3 forward = Vector3::forward();
  Vector3 up = Vector3::up();
  Vector3 velocity;
};

class AudioEngine;
class Backend;

/// One sound source. Move-only: the voice is released when this object is destroyed. It keeps its
/// engine alive, so a voice may outlive the last other holder of the engine. A default-constructed or
/// moved-from voice is empty: reads give defaults and commands do nothing.
class Voice {
 public:
  Voice() = default;
  Voice(Voice&& other) noexcept;
  Voice& operator=(Voice&& other) noexcept;
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  ~Voice();

  explicit operator bool() const { return engine_ != nullptr; }

  /// Changing the clip stops the voice.
  void SetClip(ClipPtr clip);
  const ClipPtr& clip() const;
  /// Length of the clip in seconds at pitch 1; 0 without a clip.
  float length() const;

  /// All setters clamp: volume to [0, 1], pitch to [0, kMaxPlaybackRate], spatial blend to [0, 1],
  /// distances to >= 0, Doppler level to [0, 5].
  void SetVolume(float volume);
  float volume() const;
  void SetPitch(float pitch);
  float pitch() const;
  void SetLoop(bool loop);
  bool loop() const;
  /// 0 = flat 2D sound (no rolloff, no Doppler, no panning); 1 = fully positional. In between, rolloff
  /// and Doppler are blended and the sound is panned.
  void SetSpatialBlend(float blend);
  float spatialBlend() const;
  /// Full volume up to `minDistance` metres, silent from `maxDistance` on, linear in between.
  void SetMinDistance(float metres);
  float minDistance() const;
  void SetMaxDistance(float metres);
  float maxDistance() const;
  void SetDopplerLevel(float level);
  float dopplerLevel() const;
  /// Keeps playing while the listener is paused (UI sounds).
  void SetIgnoreListenerPause(bool ignore);
  bool ignoreListenerPause() const;
  /// Ignores the master volume (UI sounds).
  void SetIgnoreListenerVolume(bool ignore);
  bool ignoreListenerVolume() const;
  void SetPosition(Vector3 position);
  Vector3 position() const;
  /// Metres per second; only the Doppler shift uses it.
  void SetVelocity(Vector3 velocity);
  Vector3 velocity() const;

  /// Starts the clip from the beginning (a playing or paused voice restarts). A voice without a clip,
  /// or with an empty one, does not start.
  void Play();
  /// Stops and rewinds to 0.
  void Stop();
  /// Holds the position; `isPlaying()` reads false until `UnPause()` or `Play()`.
  void Pause();
  void UnPause();
  /// True from `Play()` until the clip ends, `Stop()` or `Pause()`; a looping voice never ends. It
  /// stays true while the listener's pause-all holds the voice.
  bool isPlaying() const;
  PlayState state() const;
  /// Play position in seconds within the clip.
  float time() const;
  /// Moves the play position, clamped to [0, length()].
  void SetTime(float seconds);
  /// The gain the voice is heard at: volume × master volume (unless ignored) × distance rolloff.
  /// Computed at `Play()` and at every `Update`.
  float gain() const;
  /// Rate at which the position advances: pitch × Doppler shift, as of the last `Update`.
  float playbackRate() const;

 private:
  friend class AudioEngine;
  Voice(std::shared_ptr<AudioEngine> engine, std::uint32_t slot) : engine_(std::move(engine)), slot_(slot) {}
  const auto& data() const;

  std::shared_ptr<AudioEngine> engine_;
  std::uint32_t slot_ = 0;
};

class AudioEngine {
 public:
  /// `requested` OpenAL opens OpenAL's default device (ALSOFT_DRIVERS picks its driver); when that
  /// fails, one warning line is logged and the engine plays silently. Silent never touches a device.
  static std::shared_ptr<AudioEngine> Create(BackendKind requested = BackendKind::Silent);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  /// The backend in use (Silent after a failed OpenAL open).
  BackendKind backend() const;

  Voice CreateVoice();
  std::size_t voiceCount() const;

  /// Advances every playing voice by `dt` real seconds (not scaled game time) and mirrors the result
  /// to the device. Called once per frame by whoever owns the engine.
  void Update(float dt);

  void SetListener(const ListenerPose& pose);
  const ListenerPose& listener() const { return listener_; }
  /// Master volume in [0, 1], applied to every voice that does not ignore it.
  void SetMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  /// Scales the playback rate of every voice that does not ignore the listener's pause (slow motion).
  void SetMasterPitch(float pitch);
  float masterPitch() const { return masterPitch_; }
  /// Pause-all: holds every voice that does not ignore the listener's pause; it takes effect at once.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  /// What the device itself says about a voice. The silent backend has no device and answers the
  /// engine's own state; the OpenAL backend asks OpenAL. For diagnostics and tests.
  PlayState deviceState(const Voice& voice) const;

 private:
  friend class Voice;
  /// What a device was last told about a voice.
  enum class DeviceCommand { Stopped, Playing, Held };
  struct Slot {
    bool inUse = false;
    ClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float dopplerLevel = 1.0f;
    bool loop = false;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    Vector3 position;
    Vector3 velocity;
    PlayState state = PlayState::Stopped;
    float time = 0.0f;
    float gain = 0.0f;
    float rate = 1.0f;
    DeviceCommand device = DeviceCommand::Stopped;
  };

  explicit AudioEngine(std::unique_ptr<Backend> backend);
  Slot& slot(std::uint32_t index) { return slots_[index]; }
  const Slot& slot(std::uint32_t index) const { return slots_[index]; }
  void Release(std::uint32_t index);
  /// Works out the gain and rate of a voice and hands them to the backend.
  void Mix(std::uint32_t index);
  /// Brings the device's state of a voice in line with the engine's; `restart` starts it afresh.
  void SyncDevice(std::uint32_t index, bool restart);
  bool HeldByListener(const Slot& s) const;

  std::unique_ptr<Backend> backend_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  ListenerPose listener_;
  float masterVolume_ = 1.0f;
  float masterPitch_ = 1.0f;
  bool paused_ = false;
  bool listenerChanged_ = true;
  std::weak_ptr<AudioEngine> self_;
};

}  // namespace platform::audio

// The OpenAL backend (on OpenAL Soft's null device) and the silent one run the same script and must
// agree step by step; the OpenAL device itself must be doing what the engine says.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "audio_test_support.hpp"
#include "platform/audio/audio.hpp"

namespace {

using namespace platform::audio;

const char* Name(PlayState s) {
  switch (s) {
    case PlayState::Stopped: return "stopped";
    case PlayState::Playing: return "playing";
    case PlayState::Paused: return "paused";
  }
  return "?";
}

// One engine with the voices of the script: a long one-shot, a short loop, a moving 3D one-shot and
// a UI sound that ignores the listener's pause and volume. Clips are long in simulated time so that
// OpenAL, which plays in real time, is still on them when the engine says so.
struct Rig {
  std::shared_ptr<AudioEngine> engine;
  std::vector<Voice> voices;

  explicit Rig(BackendKind kind) : engine(AudioEngine::Create(kind)) {
    auto longClip = audio_test::ToneClip(6.0f, 300.0f);
    auto shortClip = audio_test::ToneClip(0.75f, 500.0f);
    for (int i = 0; i < 4; ++i) voices.push_back(engine->CreateVoice());
    voices[0].SetClip(longClip);
    voices[1].SetClip(shortClip);
    voices[1].SetLoop(true);
    voices[2].SetClip(longClip);
    voices[2].SetSpatialBlend(1.0f);
    voices[2].SetMinDistance(5.0f);
    voices[2].SetMaxDistance(50.0f);
    voices[3].SetClip(longClip);
    voices[3].SetIgnoreListenerPause(true);
    voices[3].SetIgnoreListenerVolume(true);
  }
};

struct Step {
  const char* what;
  std::function<void(Rig&)> act;
  float dt;
};

const std::vector<Step>& Script() {
  static const std::vector<Step> script = {
      {"start all", [](Rig& r) { for (auto& v : r.voices) v.Play(); }, 0.5f},
      {"raise pitch of the one-shot", [](Rig& r) { r.voices[0].SetPitch(1.5f); }, 0.5f},
      {"move the 3D voice toward the listener", [](Rig& r) {
         r.voices[2].SetPosition({0, 0, -30});
         r.voices[2].SetVelocity({0, 0, 30});
       }, 0.5f},
      {"pause-all", [](Rig& r) { r.engine->SetPaused(true); }, 1.0f},
      {"master volume down while paused", [](Rig& r) { r.engine->SetMasterVolume(0.25f); }, 0.5f},
      {"play the one-shot again while paused", [](Rig& r) { r.voices[0].Play(); }, 0.5f},
      {"resume all", [](Rig& r) { r.engine->SetPaused(false); }, 0.5f},
      {"pause the loop", [](Rig& r) { r.voices[1].Pause(); }, 0.5f},
      {"seek the 3D voice", [](Rig& r) { r.voices[2].SetTime(4.0f); }, 0.25f},
      {"unpause the loop", [](Rig& r) { r.voices[1].UnPause(); }, 0.6f},
      {"let time pass", [](Rig&) {}, 1.0f},
      {"let time pass", [](Rig&) {}, 1.0f},
      {"stop the loop", [](Rig& r) { r.voices[1].Stop(); }, 0.5f},
      {"let the rest run out", [](Rig&) {}, 3.0f},
      {"restart the loop", [](Rig& r) { r.voices[1].Play(); }, 2.0f},
  };
  return script;
}

// What the device must report for a voice in a given engine state.
PlayState ExpectedOnDevice(const AudioEngine& engine, const Voice& voice) {
  if (voice.state() == PlayState::Playing) {
    return engine.paused() && !voice.ignoreListenerPause() ? PlayState::Paused : PlayState::Playing;
  }
  return voice.state();
}

TEST(BackendAgreement, NullDeviceAndSilentAgreeStepByStep) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  Rig silent(BackendKind::Silent);
  Rig openal(BackendKind::OpenAL);
  ASSERT_EQ(openal.engine->backend(), BackendKind::OpenAL) << "OpenAL Soft's null device should always open";

  int stepIndex = 0;
  for (const Step& step : Script()) {
    step.act(silent);
    step.act(openal);
    silent.engine->Update(step.dt);
    openal.engine->Update(step.dt);
    for (std::size_t i = 0; i < silent.voices.size(); ++i) {
      const Voice& s = silent.voices[i];
      const Voice& o = openal.voices[i];
      SCOPED_TRACE(::testing::Message() << "step " << stepIndex << " (" << step.what << "), voice " << i);
      EXPECT_EQ(s.isPlaying(), o.isPlaying());
      EXPECT_EQ(s.state(), o.state());
      EXPECT_FLOAT_EQ(s.time(), o.time());
      EXPECT_FLOAT_EQ(s.gain(), o.gain());
      EXPECT_FLOAT_EQ(s.playbackRate(), o.playbackRate());
      EXPECT_STREQ(Name(openal.engine->deviceState(o)), Name(ExpectedOnDevice(*openal.engine, o)));
    }
    ++stepIndex;
  }
  // The script must have exercised both ends: a voice that ran out and one that loops on.
  EXPECT_FALSE(openal.voices[0].isPlaying());
  EXPECT_TRUE(openal.voices[1].isPlaying());
}

}  // namespace

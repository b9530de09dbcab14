// Play state and play position as the engine computes them (the silent backend shows them bare).

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.hpp"
#include "platform/audio/audio.hpp"

namespace {

using platform::audio::BackendKind;
using platform::audio::AudioEngine;
using platform::audio::PlayState;
using platform::audio::Voice;

// A silent engine for each test, in which time passes just through Update(), so results don't
// depend on the real clock or a device.
struct Silent : ::testing::Test {
  std::shared_ptr<AudioEngine> engine = AudioEngine::Create(BackendKind::Silent);
  // Returns the voice with its clip set but not started; tests call Play() themselves.
  Voice VoiceWith(float clipSeconds) {
    Voice voice = engine->CreateVoice();
    voice.SetClip(audio_test::ToneClip(clipSeconds));
    return voice;
  }
};

// Update(dt) is called `updates` times, then the play state and position are compared with the
// last two fields.
struct AdvanceCase {
  const char* name;
  float clipSeconds;
  float pitch;
  bool loop;
  float dt;
  int updates;
  bool playingAfter;
  float timeAfter;
};

// Takes the parameter interface instead of TestWithParam, since Silent already derives from
// ::testing::Test and a second such base would be ambiguous.
class SilentAdvance : public Silent, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(SilentAdvance, PositionAndPlayingFollowElapsedTimeTimesPitch) {
  const AdvanceCase& c = GetParam();
  Voice voice = VoiceWith(c.clipSeconds);
  voice.SetPitch(c.pitch);
  voice.SetLoop(c.loop);
  voice.Play();
  for (int i = 0; i < c.updates; ++i) engine->Update(c.dt);
  EXPECT_EQ(voice.isPlaying(), c.playingAfter);
  // The tolerance leaves room for rounding that adds up over as many as 50 updates.
  EXPECT_NEAR(voice.time(), c.timeAfter, 1e-3f);
}

// The position is updates * dt * pitch, wrapped by the clip length for loops: LoopNeverEnds covers
// 50 * 0.7 * 1.5 = 52.5 s, which is 131 passes of 0.4 s plus 0.1. A one-shot that lands exactly on
// its end, as in ReachesEnd with 4 * 0.5 = 2.0, has finished and reads 0 again.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilentAdvance,
    ::testing::Values(
        //           name            clip  pitch  loop   dt   n  playing time
        AdvanceCase{"MidClip",        2.0f, 1.0f, false, 0.5f, 3, true,  1.5f},
        AdvanceCase{"JustBeforeEnd",  2.0f, 1.0f, false, 0.1f, 19, true, 1.9f},
        AdvanceCase{"ReachesEnd",     2.0f, 1.0f, false, 0.5f, 4, false, 0.0f},
        AdvanceCase{"DoublePitch",    2.0f, 2.0f, false, 0.25f, 3, true, 1.5f},
        AdvanceCase{"DoublePitchEnds", 2.0f, 2.0f, false, 0.25f, 4, false, 0.0f},
        AdvanceCase{"HalfPitch",      2.0f, 0.5f, false, 1.0f, 3, true,  1.5f},
        AdvanceCase{"HalfPitchEnds",  2.0f, 0.5f, false, 1.0f, 4, false, 0.0f},
        AdvanceCase{"ZeroPitchHolds", 2.0f, 0.0f, false, 1.0f, 10, true, 0.0f},
        AdvanceCase{"LoopWraps",      2.0f, 1.0f, true,  0.5f, 10, true, 1.0f},
        AdvanceCase{"LoopNeverEnds",  0.4f, 1.5f, true,  0.7f, 50, true, 0.1f},
        AdvanceCase{"OneBigStep",     2.0f, 1.0f, false, 30.0f, 1, false, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Silent, PauseHoldsThePositionAndUnPauseGoesOn) {
  Voice voice = VoiceWith(2.0f);
  voice.Play();
  engine->Update(0.5f);
  voice.Pause();
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(voice.state(), PlayState::Paused);
  // Longer than the whole clip, so any time counted during the pause would show.
  engine->Update(5.0f);
  EXPECT_FLOAT_EQ(voice.time(), 0.5f);
  voice.UnPause();
  engine->Update(0.5f);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_FLOAT_EQ(voice.time(), 1.0f);
}

TEST_F(Silent, PlayRestartsAndStopRewinds) {
  Voice voice = VoiceWith(2.0f);
  voice.Play();
  engine->Update(1.5f);
  // Play() on a voice that is already playing starts over instead of being ignored.
  voice.Play();
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  engine->Update(0.5f);
  EXPECT_FLOAT_EQ(voice.time(), 0.5f);
  voice.Stop();
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  // A stopped voice must not advance, so the position stays at 0.
  engine->Update(0.5f);
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  // A paused voice also starts again from the beginning.
  voice.Play();
  engine->Update(0.5f);
  voice.Pause();
  // Play() is not UnPause(): the position held at 0.5 s is dropped.
  voice.Play();
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
}

TEST_F(Silent, ListenerPauseHoldsVoicesButTheyStillCountAsPlaying) {
  Voice game = VoiceWith(2.0f);
  Voice ui = VoiceWith(2.0f);
  ui.SetIgnoreListenerPause(true);
  game.Play();
  ui.Play();
  engine->Update(0.5f);
  engine->SetPaused(true);
  engine->Update(1.0f);
  // The listener's pause leaves each voice's own state alone, unlike Voice::Pause(), after which
  // isPlaying() is false.
  EXPECT_TRUE(game.isPlaying());
  EXPECT_FLOAT_EQ(game.time(), 0.5f);
  EXPECT_FLOAT_EQ(ui.time(), 1.5f);
  // The UI voice stood at 1.5 s of 2 s, so this second takes it past its end while the game voice
  // is still held at 0.5 s.
  engine->Update(1.0f);
  EXPECT_FALSE(ui.isPlaying()) << "a voice that ignores the pause ends on time";
  EXPECT_TRUE(game.isPlaying());
  engine->SetPaused(false);
  engine->Update(1.0f);
  EXPECT_FLOAT_EQ(game.time(), 1.5f);
}

TEST_F(Silent, VoiceStartedDuringListenerPauseWaitsForTheEndOfThePause) {
  Voice voice = VoiceWith(1.0f);
  engine->SetPaused(true);
  voice.Play();
  // Five seconds would finish the 1 s clip many times over; the voice counts as started but has
  // not moved.
  engine->Update(5.0f);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  engine->SetPaused(false);
  engine->Update(0.25f);
  EXPECT_FLOAT_EQ(voice.time(), 0.25f);
}

// Covers a voice with no clip and one with a zero-length looping clip. Both must refuse Play() and
// stay stopped through an update.
TEST_F(Silent, NothingToPlayNeverStarts) {
  Voice noClip = engine->CreateVoice();
  Voice emptyClip = engine->CreateVoice();
  emptyClip.SetClip(audio_test::ToneClip(0.0f));
  emptyClip.SetLoop(true);
  for (Voice* voice : {&noClip, &emptyClip}) {
    voice->Play();
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FLOAT_EQ(voice->length(), 0.0f);
    engine->Update(0.1f);
    EXPECT_FALSE(voice->isPlaying());
  }
}

TEST_F(Silent, SetTimeClampsToTheClipAndChangingTheClipStops) {
  Voice voice = VoiceWith(2.0f);
  voice.Play();
  voice.SetTime(1.75f);
  // Playback goes on from the new position: 1.75 + 0.2 = 1.95.
  engine->Update(0.2f);
  EXPECT_NEAR(voice.time(), 1.95f, 1e-5f);
  // Out-of-range times are clamped, not wrapped: 99 becomes the clip length 2 and -1 becomes 0.
  voice.SetTime(99.0f);
  EXPECT_FLOAT_EQ(voice.time(), 2.0f);
  voice.SetTime(-1.0f);
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  voice.SetClip(audio_test::ToneClip(3.0f));
  // The voice was last started by Play() on the old clip; the new one needs its own Play().
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_FLOAT_EQ(voice.length(), 3.0f);
}

TEST_F(Silent, BadFrameTimesAdvanceNothing) {
  Voice voice = VoiceWith(2.0f);
  voice.Play();
  engine->Update(0.5f);
  engine->Update(-1.0f);
  // NaN compares false with everything, so a plain test for a negative step would not catch it.
  // Once added to the position, it would stay there for good.
  engine->Update(std::nanf(""));
  EXPECT_FLOAT_EQ(voice.time(), 0.5f);
  EXPECT_TRUE(voice.isPlaying());
}

TEST_F(Silent, VoicesReleaseTheirSlotsAndKeepTheirEngineAlive) {
  {
    Voice a = VoiceWith(1.0f);
    // Moving hands over the slot, so the count stays at one and the source becomes an empty voice
    // on which Play() must do nothing.
    Voice b = std::move(a);
    EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved-from voice reads empty
    EXPECT_EQ(engine->voiceCount(), 1u);
    a.Play();
    EXPECT_FALSE(a.isPlaying());
  }
  EXPECT_EQ(engine->voiceCount(), 0u);

  Voice survivor = VoiceWith(1.0f);
  std::weak_ptr<AudioEngine> weak = engine;
  // Drops the fixture's reference, which leaves the surviving voice as the engine's owner. The
  // fixture's engine pointer is null from here on.
  engine.reset();
  ASSERT_FALSE(weak.expired());
  survivor.Play();
  EXPECT_TRUE(survivor.isPlaying());
  // Assigning an empty voice gives up the last reference, and the engine must be destroyed at
  // once.
  survivor = Voice();
  EXPECT_TRUE(weak.expired());
}

}  // namespace

// Distance rolloff, Doppler and the master volume, as heard through a voice's gain and rate.

#include <gtest/gtest.h>

#include "audio_test_support.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/spatial.hpp"

namespace {

using platform::Vector3;
using namespace platform::audio;

// A row of inputs for LinearRolloff, with the expected gain last.
struct RolloffCase {
  float distance, minDistance, maxDistance, gain;
};

TEST(LinearRolloff, FallsFromOneAtMinimumToZeroAtMaximum) {
  // Between the limits the gain is (max - distance) / (max - min): 14 m in 5 to 50 gives 36 / 45 =
  // 0.8. In the last row the maximum lies below the minimum, and 6 m is still inside the 8 m
  // minimum, so the gain stays 1.
  const RolloffCase cases[] = {
      // distance  min   max   gain
      {0.0f, 5.0f, 50.0f, 1.0f},
      {5.0f, 5.0f, 50.0f, 1.0f},
      {14.0f, 5.0f, 50.0f, 0.8f},
      {27.5f, 5.0f, 50.0f, 0.5f},
      {45.5f, 5.0f, 50.0f, 0.1f},
      {50.0f, 5.0f, 50.0f, 0.0f},
      {80.0f, 5.0f, 50.0f, 0.0f},
      {1.0f, 0.0f, 2.0f, 0.5f},
      // A range with no width is a step at the minimum.
      {5.0f, 5.0f, 5.0f, 1.0f},
      {5.01f, 5.0f, 5.0f, 0.0f},
      {6.0f, 8.0f, 3.0f, 1.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(LinearRolloff(c.distance, c.minDistance, c.maxDistance), c.gain, 1e-6f)
        << "distance " << c.distance << " in [" << c.minDistance << ", " << c.maxDistance << "]";
  }
}

TEST(DopplerShift, RisesOnApproachFallsOnPartingAndScalesWithLevel) {
  // A tenth of the speed of sound turns the expected shifts into plain ratios such as 1 / 0.9 and
  // 1.1.
  const float v = kSpeedOfSound / 10.0f;
  // The listener is on the +z side, so a source moving along +z approaches while a listener moving
  // along +z parts.
  const Vector3 source{0, 0, 0}, listener{0, 0, 20};
  // The shift is (1 - listener part) / (1 - source part), with speeds along the line between them
  // as fractions of the speed of sound. Moving alike gives 0.9 / 0.9 = 1. At twice the speed of
  // sound the divisor would be -1, so the cap has to take over from the formula.
  struct Case {
    const char* what;
    Vector3 sourceVelocity, listenerVelocity;
    float level, shift;
  } cases[] = {
      {"still", {}, {}, 1.0f, 1.0f},
      {"source approaches", {0, 0, v}, {}, 1.0f, 1.0f / 0.9f},
      {"source parts", {0, 0, -v}, {}, 1.0f, 1.0f / 1.1f},
      {"listener approaches", {}, {0, 0, -v}, 1.0f, 1.1f},
      {"listener parts", {}, {0, 0, v}, 1.0f, 0.9f},
      {"both move alike", {0, 0, v}, {0, 0, v}, 1.0f, 1.0f},
      {"crossing at right angles", {v, 0, 0}, {}, 1.0f, 1.0f},
      {"half level halves the speed", {0, 0, v}, {}, 0.5f, 1.0f / 0.95f},
      {"level 0 is off", {0, 0, v}, {}, 0.0f, 1.0f},
      {"faster than sound is capped", {0, 0, 2 * kSpeedOfSound}, {}, 1.0f, kMaxDopplerShift},
      {"racing away is capped", {}, {0, 0, 5 * kSpeedOfSound}, 1.0f, kMinDopplerShift},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DopplerShift(source, c.sourceVelocity, listener, c.listenerVelocity, c.level), c.shift, 1e-4f)
        << c.what;
  }
}

// A playing voice at volume 0.8, fully spatial over 5 to 50 m. The engine is declared before the
// voice because the voice's initializer uses it.
struct SpatialVoice : ::testing::Test {
  std::shared_ptr<AudioEngine> engine = AudioEngine::Create(BackendKind::Silent);
  Voice voice = engine->CreateVoice();
  void SetUp() override {
    voice.SetClip(audio_test::ToneClip(10.0f));
    voice.SetMinDistance(5.0f);
    voice.SetMaxDistance(50.0f);
    voice.SetVolume(0.8f);
    voice.SetSpatialBlend(1.0f);
    voice.Play();
  }
};

TEST_F(SpatialVoice, GainFollowsDistanceBlendAndMasterVolume) {
  platform::audio::ListenerPose pose;
  pose.position = {0, 0, 0};
  engine->SetListener(pose);
  voice.SetPosition({0, 0, 27.5f});
  // An update of zero seconds recomputes the gain without moving the play position.
  engine->Update(0.0f);
  EXPECT_NEAR(voice.gain(), 0.8f * 0.5f, 1e-5f);

  voice.SetSpatialBlend(0.5f);
  engine->Update(0.0f);
  // Half blend lies midway between the flat gain 1 and the rolloff 0.5, giving 0.75 and a total of
  // 0.6.
  EXPECT_NEAR(voice.gain(), 0.8f * 0.75f, 1e-5f);

  voice.SetSpatialBlend(0.0f);
  voice.SetPosition({0, 0, 500});
  engine->Update(0.0f);
  EXPECT_NEAR(voice.gain(), 0.8f, 1e-5f) << "a flat sound ignores distance";

  engine->SetMasterVolume(0.5f);
  engine->Update(0.0f);
  // The blend is still 0 here, so volume and master volume are the factors left: 0.8 * 0.5 = 0.4.
  EXPECT_NEAR(voice.gain(), 0.4f, 1e-5f);
  voice.SetIgnoreListenerVolume(true);
  engine->Update(0.0f);
  EXPECT_NEAR(voice.gain(), 0.8f, 1e-5f);

  // Moving the listener moves the rolloff with it.
  voice.SetIgnoreListenerVolume(false);
  voice.SetSpatialBlend(1.0f);
  pose.position = {0, 0, 486};
  engine->SetListener(pose);
  engine->Update(0.0f);
  // The voice is still at z = 500, so the distance is 14 m and the rolloff 0.8; with volume 0.8
  // and master volume 0.5 the gain is 0.32.
  EXPECT_NEAR(voice.gain(), 0.4f * 0.8f, 1e-5f);
}

TEST_F(SpatialVoice, DopplerChangesTheRateThePositionAdvancesAt) {
  platform::audio::ListenerPose pose;
  pose.position = {0, 0, 40};
  engine->SetListener(pose);
  voice.SetPosition({0, 0, 0});
  // Points toward the listener at z = 40, so the rate must rise.
  voice.SetVelocity({0, 0, kSpeedOfSound / 10.0f});
  voice.SetPitch(1.5f);
  voice.SetDopplerLevel(1.0f);
  engine->Update(1.0f);
  EXPECT_NEAR(voice.playbackRate(), 1.5f / 0.9f, 1e-4f);
  // One second at a rate of 1.5 / 0.9 moves the position by about 1.667 s: Doppler shifts the
  // timing as well as the sound.
  EXPECT_NEAR(voice.time(), 1.5f / 0.9f, 1e-4f);

  voice.SetSpatialBlend(0.0f);
  engine->Update(1.0f);
  // Pitch still applies on its own; the velocity and Doppler level are unchanged and must have no
  // effect at blend 0.
  EXPECT_FLOAT_EQ(voice.playbackRate(), 1.5f) << "flat sounds have no Doppler";
}

}  // namespace

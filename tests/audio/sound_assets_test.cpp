// The game's own sounds under assets/sounds, as tools/soundgen writes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio_test_support.hpp"
#include "platform/audio/clip.hpp"

namespace {

// One row per sound file. The name serves as the file stem and as the test name suffix, so it may
// hold just letters, digits and underscores. The length limits are inclusive.
struct Expected {
  const char* name;
  // Picks the ending check: a loop is tested for a smooth seam, a one-shot for a quiet last
  // sample.
  bool loop;
  float minSeconds, maxSeconds;
};

// clang-format off
const Expected kSounds[] = {
    // name             loop   length range (s)
    {"engine_loop",     true,  0.8f, 1.5f},
    {"engine_start",    false, 0.8f, 2.5f},
    {"wind_loop",       true,  1.0f, 3.0f},
    {"boost_loop",      true,  1.0f, 3.0f},
    {"skid_loop",       true,  0.5f, 2.0f},
    {"crash_1",         false, 0.5f, 2.0f},
    {"crash_2",         false, 0.5f, 2.0f},
    {"crash_3",         false, 0.5f, 2.0f},
    {"crash_4",         false, 0.5f, 2.0f},
    {"button_click",    false, 0.02f, 0.2f},
    {"purchase",        false, 0.3f, 1.5f},
    {"counting_tick",   true,  0.03f, 0.3f},
    {"slide_whoosh",    false, 0.2f, 1.0f},
    {"upgrade",         false, 0.4f, 1.5f},
    {"level_complete",  false, 1.0f, 4.0f},
};
// clang-format on

std::string SoundPath(const std::string& name) { return std::string(CRASHGAME_SOURCE_ASSETS) + "/sounds/" + name + ".wav"; }

// Empty on purpose: it carries the table row, and each TEST_P below runs once for every entry of
// kSounds.
class SoundAsset : public ::testing::TestWithParam<Expected> {};

TEST_P(SoundAsset, Is16BitMonoOfTheRightLengthAndLevel) {
  const Expected& e = GetParam();
  // The file is read by hand as well as through LoadClip, because the loader mixes files with more
  // than two channels down to mono and so can't vouch for the format on disk.
  auto wav = audio_test::ReadWav(SoundPath(e.name));
  ASSERT_TRUE(wav.has_value()) << SoundPath(e.name);
  EXPECT_EQ(wav->formatTag, 1);
  EXPECT_EQ(wav->bitsPerSample, 16);
  EXPECT_EQ(wav->channels, 1);
  EXPECT_TRUE(wav->sampleRate == 22050 || wav->sampleRate == 44100) << wav->sampleRate;

  audio_test::LogCapture log;
  auto clip = platform::audio::LoadClip(SoundPath(e.name));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(clip->name(), e.name);
  EXPECT_GE(clip->length(), e.minSeconds);
  EXPECT_LE(clip->length(), e.maxSeconds);

  float peak = 0;
  for (float v : wav->samples) peak = std::max(peak, std::fabs(v));
  // Samples are scaled by 1/32768, so the limits are about 9830 and 32735 in 16-bit units. A file
  // that touches full scale, 32767, fails the upper one.
  EXPECT_GT(peak, 0.3f) << "too quiet";
  EXPECT_LT(peak, 0.999f) << "clipped";
}

TEST_P(SoundAsset, LoopsHaveNoSeamAndOneShotsEndInSilence) {
  const Expected& e = GetParam();
  auto wav = audio_test::ReadWav(SoundPath(e.name));
  // The size check also guards the code below, which takes the first and last samples and indexes
  // into the list of steps.
  ASSERT_TRUE(wav.has_value() && wav->samples.size() > 100);
  const auto& s = wav->samples;
  if (e.loop) {
    // The step from the last sample back to the first must look like any other step of the sound.
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile of the sorted steps: 22050 samples give 22049 steps and index 21828.
    // Using the maximum would let one sharp transient in the sound excuse a click at the seam.
    float typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(s.front() - s.back()), typical) << "audible click at the loop point";
  } else {
    // 0.01 of full scale is about 327 in 16-bit units.
    EXPECT_LT(std::fabs(s.back()), 0.01f) << "a one-shot must not end in a click";
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundAsset, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundAssets, StaySmallAndTheCrashesDiffer) {
  std::uintmax_t total = 0;
  // Looks at the folder's direct entries and counts every file there, including sounds missing
  // from the table.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(CRASHGAME_SOURCE_ASSETS) + "/sounds")) {
    total += entry.file_size();
  }
  EXPECT_LT(total, 3u * 1024u * 1024u);

  std::vector<std::vector<float>> crashes;
  for (const char* name : {"crash_1", "crash_2", "crash_3", "crash_4"}) {
    auto wav = audio_test::ReadWav(SoundPath(name));
    ASSERT_TRUE(wav.has_value());
    crashes.push_back(wav->samples);
  }
  for (std::size_t a = 0; a < crashes.size(); ++a) {
    // Starting b after a compares each pair once, six in all. Whole sample vectors are compared,
    // so a different length is enough to differ.
    for (std::size_t b = a + 1; b < crashes.size(); ++b) EXPECT_NE(crashes[a], crashes[b]);
  }
}

}  // namespace

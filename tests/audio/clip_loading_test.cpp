// Reading sound files: good files decode, bad ones give one error line and a silent clip.

#include <gtest/gtest.h>

#include <fstream>

#include "audio_test_support.hpp"
#include "platform/audio/audio.hpp"

namespace {

using namespace platform::audio;
using audio_test::LogCapture;
using audio_test::TempDir;

TEST(LoadClip, DecodesAMonoWavNamedAfterItsFile) {
  TempDir dir;
  std::vector<std::int16_t> samples(2205);
  // A ramp gives each sample its own value, so a shifted, dropped or swapped sample shows in the
  // comparison. 2205 samples at 22050 Hz last 0.1 s.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
  std::string path = dir.file("engine_loop.wav");
  audio_test::WriteWav16(path, 22050, 1, samples);
  LogCapture log;
  ClipPtr clip = LoadClip(path);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(clip->name(), "engine_loop");
  EXPECT_EQ(clip->path(), path);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  EXPECT_EQ(clip->samples(), samples);
}

TEST(LoadClip, KeepsStereoAndMixesMoreChannelsDownToMono) {
  TempDir dir;
  // Four interleaved values over two channels are two frames, which is what frames() must count.
  audio_test::WriteWav16(dir.file("stereo.wav"), 44100, 2, {100, -100, 200, -200});
  ClipPtr stereo = LoadClip(dir.file("stereo.wav"));
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(stereo->frames(), 2u);

  // Each frame of four is averaged into one sample: (100 + 200 + 300 + 400) / 4 = 250 and (-4 - 8
  // - 12 - 16) / 4 = -10. The length follows from the two frames left, not from the eight values.
  audio_test::WriteWav16(dir.file("quad.wav"), 44100, 4, {100, 200, 300, 400, -4, -8, -12, -16});
  ClipPtr quad = LoadClip(dir.file("quad.wav"));
  EXPECT_EQ(quad->channels(), 1);
  EXPECT_EQ(quad->samples(), (std::vector<std::int16_t>{250, -10}));
  EXPECT_FLOAT_EQ(quad->length(), 2.0f / 44100.0f);
}

TEST(LoadClip, UnreadableFilesGiveOneErrorLineAndASilentClip) {
  TempDir dir;
  std::ofstream(dir.file("garbage.wav")) << "this is not a sound file at all, just some words";
  std::ofstream(dir.file("empty.ogg"));
  std::string truncated;
  audio_test::WriteWav16(dir.file("full.wav"), 22050, 1, std::vector<std::int16_t>(100, 7));
  {
    std::ifstream in(dir.file("full.wav"), std::ios::binary);
    truncated.assign(std::istreambuf_iterator<char>(in), {});
  }
  // 30 bytes end inside the format chunk, which spans bytes 12 to 35, so the file starts like a
  // real WAV but has no data chunk.
  std::ofstream(dir.file("truncated.wav"), std::ios::binary) << truncated.substr(0, 30);

  const std::string paths[] = {
      dir.file("missing/crash_1.wav"), dir.file("garbage.wav"), dir.file("empty.ogg"),
      dir.file("truncated.wav"), dir.file(""),  // the folder itself
  };
  for (const std::string& path : paths) {
    // A fresh capture for each path, so the count of one line belongs to that file alone.
    LogCapture log;
    ClipPtr clip = LoadClip(path);
    // The clip is never null even on failure, which lets callers hand the result straight to a
    // voice.
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(log.lines.size(), 1u) << path;
    EXPECT_EQ(log.lines[0].level, platform::log::Level::Error);
    EXPECT_NE(log.lines[0].message.find(path), std::string::npos) << log.lines[0].message;
    EXPECT_TRUE(clip->empty());
    EXPECT_FLOAT_EQ(clip->length(), 0.0f);
  }
}

TEST(LoadClip, AMissingClipPlaysAsNothingOnEitherBackend) {
  // The final 0 keeps a value already set in the environment. This has to come before the OpenAL
  // engine is created, and lets the test run without sound hardware.
  setenv("ALSOFT_DRIVERS", "null", 0);
  for (BackendKind kind : {BackendKind::Silent, BackendKind::OpenAL}) {
    // Installed before the engine is created, so the single line checked below covers creation,
    // loading, playing and updating together.
    LogCapture log;
    auto engine = AudioEngine::Create(kind);
    Voice voice = engine->CreateVoice();
    voice.SetClip(LoadClip("/no/such/folder/engine_start.wav"));
    // Looping makes this the harder case: a loop with no length has nothing to wrap around and
    // must still not count as playing.
    voice.SetLoop(true);
    voice.Play();
    engine->Update(0.1f);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(engine->deviceState(voice), PlayState::Stopped);
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

}  // namespace

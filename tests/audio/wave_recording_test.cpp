// End to end through a real OpenAL Soft mixer: its `wave` backend records what the engine plays into a
// file, which is then measured. OpenAL reads its configuration once per process, so each recording is
// made by this test program run again as a child with its own ALSOFT_CONF.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.hpp"
#include "platform/audio/audio.hpp"

extern char** environ;

namespace {

using namespace platform::audio;

constexpr const char* kScenarioVariable = "CRASHGAME_AUDIO_WAVE_SCENARIO";

// The child's half: play one scenario on the wave device for a moment, then close the device.
TEST(WaveRecordingChild, PlaysTheScenario) {
  const char* scenario = std::getenv(kScenarioVariable);
  if (!scenario) GTEST_SKIP() << "runs only as the child of WaveRecording tests";
  std::string name = scenario;
  if (name == "no-device") {
    audio_test::LogCapture log;
    auto engine = AudioEngine::Create(BackendKind::OpenAL);
    EXPECT_EQ(engine->backend(), BackendKind::Silent);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find("no sound device"), std::string::npos) << log.lines[0].message;
    return;
  }
  auto engine = AudioEngine::Create(BackendKind::OpenAL);
  ASSERT_EQ(engine->backend(), BackendKind::OpenAL);
  Voice voice = engine->CreateVoice();
  voice.SetClip(audio_test::ToneClip(1.0f, 1000.0f));
  voice.SetLoop(true);
  ListenerPose listener;  // at the origin, facing +z
  engine->SetListener(listener);
  if (name == "right") {
    voice.SetSpatialBlend(1.0f);
    voice.SetPosition({3, 0, 0});
  } else if (name == "muted") {
    engine->SetMasterVolume(0.0f);
  } else if (name == "ui") {
    engine->SetMasterVolume(0.0f);
    voice.SetIgnoreListenerVolume(true);
  } else if (name == "pitched") {
    voice.SetPitch(1.5f);
  } else if (name == "far") {
    voice.SetSpatialBlend(1.0f);
    voice.SetMinDistance(5.0f);
    voice.SetMaxDistance(50.0f);
    voice.SetPosition({0, 0, 60});
  }
  voice.Play();
  for (int frame = 0; frame < 20; ++frame) {
    engine->Update(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

struct Recording {
  audio_test::Wav wav;
  float rms(int channel, std::size_t skipFrames) const {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t f = skipFrames; f < wav.frames(); ++f, ++n) {
      double v = wav.samples[f * static_cast<std::size_t>(wav.channels) + static_cast<std::size_t>(channel)];
      sum += v * v;
    }
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
  }
  /// Frequency of the loudest channel from its rising zero crossings.
  float frequency(int channel, std::size_t skipFrames) const {
    int crossings = 0;
    std::size_t first = 0, last = 0;
    auto at = [&](std::size_t f) { return wav.samples[f * static_cast<std::size_t>(wav.channels) + static_cast<std::size_t>(channel)]; };
    for (std::size_t f = skipFrames + 1; f < wav.frames(); ++f) {
      if (at(f - 1) < 0.0f && at(f) >= 0.0f) {
        if (crossings == 0) first = f;
        last = f;
        ++crossings;
      }
    }
    if (crossings < 2) return 0.0f;
    return static_cast<float>(crossings - 1) * static_cast<float>(wav.sampleRate) / static_cast<float>(last - first);
  }
};

class WaveRecording : public ::testing::Test {
 protected:
  audio_test::TempDir dir;

  /// Runs the child for `scenario` on OpenAL's `drivers`; false when the child failed.
  bool RunChild(const std::string& scenario, const std::string& drivers, const std::string& output) {
    std::string conf = dir.file(scenario + ".conf");
    std::ofstream(conf) << "[general]\ndrivers = " << drivers << "\nchannels = stereo\nsample-type = int16\n"
                           "frequency = 44100\nhrtf = false\n[wave]\nfile = "
                        << output << "\n";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("ALSOFT_", 0) != 0 && entry.rfind(kScenarioVariable, 0) != 0) env.push_back(entry);
    }
    env.push_back("ALSOFT_CONF=" + conf);
    env.push_back(std::string(kScenarioVariable) + "=" + scenario);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WaveRecordingChild.PlaysTheScenario";
    std::vector<char*> argv = {self.data(), filter.data(), nullptr};

    std::string childLog = dir.file(scenario + ".log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, childLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::ifstream log(childLog);
      ADD_FAILURE() << "child for '" << scenario << "' failed:\n" << std::string(std::istreambuf_iterator<char>(log), {});
      return false;
    }
    return true;
  }

  Recording Record(const std::string& scenario) {
    std::string output = dir.file(scenario + ".wav");
    RunChild(scenario, "wave", output);
    auto wav = audio_test::ReadWav(output);
    EXPECT_TRUE(wav.has_value()) << "no recording at " << output;
    Recording r;
    if (wav) r.wav = *wav;
    return r;
  }
};

// Skip the device's start-up: its first buffers may be silent.
constexpr std::size_t kSkip = 2205;

TEST_F(WaveRecording, PlaysTheToneAtItsPitch) {
  Recording plain = Record("ui");
  ASSERT_EQ(plain.wav.channels, 2);
  ASSERT_GT(plain.wav.frames(), kSkip * 2);
  EXPECT_GT(plain.rms(0, kSkip), 0.05f);
  EXPECT_NEAR(plain.frequency(0, kSkip), 1000.0f, 20.0f);

  Recording pitched = Record("pitched");
  EXPECT_NEAR(pitched.frequency(0, kSkip), 1500.0f, 30.0f);
}

TEST_F(WaveRecording, MasterVolumeSilencesAllButVoicesThatIgnoreIt) {
  Recording muted = Record("muted");
  ASSERT_GT(muted.wav.frames(), kSkip * 2);
  EXPECT_LT(muted.rms(0, kSkip), 1e-4f);
  EXPECT_LT(muted.rms(1, kSkip), 1e-4f);
  // "ui" is the same voice at master volume 0, ignoring it.
  Recording ui = Record("ui");
  EXPECT_GT(ui.rms(0, kSkip), 0.05f);
}

TEST_F(WaveRecording, PositionalSoundIsPannedAndFadesWithDistance) {
  Recording right = Record("right");
  ASSERT_GT(right.wav.frames(), kSkip * 2);
  EXPECT_GT(right.rms(1, kSkip), 4.0f * right.rms(0, kSkip)) << "+x is the listener's right";
  Recording far = Record("far");
  EXPECT_LT(far.rms(0, kSkip) + far.rms(1, kSkip), 1e-4f) << "beyond the maximum distance";
}

TEST_F(WaveRecording, NoDeviceFallsBackToSilentWithOneLine) {
  // No driver OpenAL knows: the device cannot open, the engine says so once and plays silently.
  EXPECT_TRUE(RunChild("no-device", "no-such-driver", dir.file("unused.wav")));
}

}  // namespace

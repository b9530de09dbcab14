// soundgen: writes the game's sounds (assets/sounds/*.wav, 16-bit mono) from their recipes.
// The output is the same, byte for byte, on every run.

#include <sndfile.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sounds.hpp"

namespace {

// Returns false after reporting the reason on stderr, so main can go on with the other sounds.
// Opening for writing replaces an existing file at the path.
bool WriteWav(const std::string& path, const soundgen::Signal& signal) {
  SF_INFO info{};
  info.samplerate = soundgen::kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "soundgen: cannot write '%s': %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  std::vector<std::int16_t> pcm(signal.size());
  // The clamp comes before the scaling because a louder sample would not fit 16 bits: 1.0 and 1.5
  // both become 32767, -1.0 becomes -32767, and 0.5 gives 16383.5, which rounds to 16384.
  std::transform(signal.begin(), signal.end(), pcm.begin(), [](float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  });
  // With one channel a frame is one sample, so the sample count serves as the frame count, and a
  // smaller result means the write failed.
  sf_count_t written = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  bool ok = written == static_cast<sf_count_t>(pcm.size());
  // The error text has to be fetched before sf_close, which invalidates the handle.
  if (!ok) std::fprintf(stderr, "soundgen: cannot write '%s': %s\n", path.c_str(), sf_strerror(file));
  sf_close(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Synthesises the game's sounds into WAV files."};
  std::string outDir = "assets/sounds";
  std::vector<std::string> only;
  bool list = false;
  app.add_option("-o,--out", outDir, "folder to write the .wav files into (created if missing)");
  app.add_option("--only", only, "make only these sounds (names as --list shows them)");
  app.add_flag("--list", list, "list the sounds and exit");
  CLI11_PARSE(app, argc, argv);

  const auto& recipes = soundgen::Recipes();
  if (list) {
    for (const auto& recipe : recipes) std::printf("%s%s\n", recipe.name.c_str(), recipe.loop ? " (loop)" : "");
    return 0;
  }
  // Names are checked before the folder is created, so a misspelt one exits with 2 and writes
  // nothing.
  for (const std::string& name : only) {
    bool known = std::any_of(recipes.begin(), recipes.end(), [&](const auto& r) { return r.name == name; });
    if (!known) {
      std::fprintf(stderr, "soundgen: no sound named '%s' (see --list)\n", name.c_str());
      return 2;
    }
  }

  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  if (error) {
    std::fprintf(stderr, "soundgen: cannot create '%s': %s\n", outDir.c_str(), error.message().c_str());
    return 1;
  }
  bool ok = true;
  // The loop walks the recipes rather than `only`: a name given twice is made once, and an empty
  // `only` selects every sound. A failed write is remembered for the exit code but does not stop
  // the rest.
  for (const auto& recipe : recipes) {
    if (!only.empty() && std::find(only.begin(), only.end(), recipe.name) == only.end()) continue;
    soundgen::Signal signal = recipe.make();
    std::string path = (std::filesystem::path(outDir) / (recipe.name + ".wav")).string();
    if (!WriteWav(path, signal)) {
      ok = false;
      continue;
    }
    std::printf("%-16s %6.3f s%s\n", recipe.name.c_str(), soundgen::Seconds(signal.size()),
                recipe.loop ? "  loop" : "");
  }
  return ok ? 0 : 1;
}

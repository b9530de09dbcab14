// Launch to an interactive main menu through the start-up scene, beyond the delays the game keeps
// on purpose: 3 s in the start-up scene (waiting for the configuration), 1 s before the level
// scene opens its main menu, and the 0.26 s page switch.
//   - headless, whole process: `crashgame --headless` on a fresh data folder until the main menu
//     shows; headless frames do not wait for game time, so the wall time is all cost;
//   - in the window (needs DISPLAY, e.g. under xvfb-run): the same in real time; the figure is the
//     wall time less the 4.26 s of delays;
//   - headless in process: the engine booted on the game's assets and ticked at 1/60 s.
// Counter `beyond_delays_ms` is the figure; the targets are 150 ms headless and 400 ms in the window.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/boot.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/scene.hpp"
#include "session/game_manager.hpp"

namespace {

namespace fs = std::filesystem;
constexpr double kDelaySeconds = 3.0 + 1.0 + 0.26;

struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "crashgame-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
    std::ofstream(dir / "menu.txt") << "until visible @C_GameManager.mainMenu timeout 30\n";
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

/// Seconds of wall time for one launch of the game until its main menu shows.
double LaunchOnce(const Scratch& s, const std::string& mode) {
  fs::remove_all(s.dir / "data");
  const std::string command = "XDG_CONFIG_HOME=" + (s.dir / "config").string() + " ALSOFT_DRIVERS=null " +
                              CRASHGAME_BINARY + " " + mode + " --data-dir " + (s.dir / "data").string() +
                              " --script " + (s.dir / "menu.txt").string() + " >/dev/null 2>&1";
  auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

void Launch(benchmark::State& state, const std::string& mode, double delays) {
  Scratch scratch;
  double beyond = 0;
  int runs = 0;
  for (auto _ : state) {
    const double seconds = LaunchOnce(scratch, mode);
    if (seconds < 0) {
      state.SkipWithError("the game did not reach its main menu");
      return;
    }
    beyond += seconds - delays;
    ++runs;
  }
  state.counters["beyond_delays_ms"] = runs ? 1000.0 * beyond / runs : 0;
}

void BM_LaunchHeadlessProcess(benchmark::State& state) { Launch(state, "--headless", 0); }
BENCHMARK(BM_LaunchHeadlessProcess)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LaunchInTheWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under xvfb-run");
    return;
  }
  Launch(state, "--windowed --width 1280 --height 720", kDelaySeconds);
}
BENCHMARK(BM_LaunchInTheWindow)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LaunchHeadlessInProcess(benchmark::State& state) {
  Scratch scratch;
  int frames = 0;
  for (auto _ : state) {
    fs::remove_all(scratch.dir / "data");
    platform::PrefsStore store;
    {
      platform::Engine engine;
      crashgame::app::BootConfig boot{CRASHGAME_SOURCE_ASSETS, (scratch.dir / "prefs.sqlite").string(), 1};
      std::ostringstream err;
      if (!crashgame::app::Boot(engine, boot, store, err)) {
        state.SkipWithError("the game did not boot");
        break;
      }
      frames = 0;
      for (;;) {
        engine.Tick(1.0f / 60.0f);
        ++frames;
        C_GameManager* g = C_GameManager::Instance();
        if ((g && g->mainMenu && g->mainMenu->activeSelf()) || frames > 60 * 30) break;
      }
    }
    platform::PlayerPrefs::Install(nullptr);
    platform::Resources::Clear();
    fs::remove(scratch.dir / "prefs.sqlite");
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchHeadlessInProcess)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

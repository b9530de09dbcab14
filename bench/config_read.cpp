// Parsing the shipped main configuration document and reading it into the ad layer's values, and
// the loader's merge of the app's own document (the target is well under 1 ms per launch); and the
// start-up to the first level's main menu with the configuration from three places.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/data_handler.hpp"
#include "config/remote_documents.hpp"
#include "platform/core/log.hpp"

namespace {

std::string ReadShipped(const std::string& relative) {
  std::ifstream in(std::string(CRASHGAME_SOURCE_ASSETS) + "/remote/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ParseAndReadMainDocument(benchmark::State& state) {
  const std::string text = ReadShipped("config/ads2018/allcomman.xml");
  platform::log::SetEnabled(false);
  for (auto _ : state) {
    std::string error;
    auto doc = config::ParseDocument(text, "GameData", error);
    config::MainConfig values;
    config::ReadMainConfig(doc->root(), values);
    benchmark::DoNotOptimize(values);
  }
  platform::log::SetEnabled(true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseAndReadMainDocument);

void MergeAppDocument(benchmark::State& state) {
  const std::string main = ReadShipped("config/ads2018/allcomman.xml");
  const std::string perApp = ReadShipped("perapp/com.crashgame.stuntcrash.xml");
  platform::log::SetEnabled(false);
  for (auto _ : state) {
    std::string error;
    int ipCheck = 0;
    auto merged = DataHandler::Merge(config::ParseDocument(main, "GameData", error),
                                     config::ParseDocument(perApp, "GameData", error), false, ipCheck);
    benchmark::DoNotOptimize(merged);
  }
  platform::log::SetEnabled(true);
}
BENCHMARK(MergeAppDocument);

}  // namespace

// ---- start-up to the first level's main menu, with the configuration from the assets, from a
// static server on loopback, and with no network: counter `menu_game_s` is the game time at which
// the main menu shows (the same in all three when serving the configuration costs the player
// nothing), `wall_ms` the whole headless process.

namespace {

namespace fs = std::filesystem;

/// Game seconds to the main menu printed by one headless launch, or a negative number on failure.
double LaunchToMenu(const fs::path& scratch, const std::string& extra, double& wallSeconds) {
  fs::remove_all(scratch / "data");
  const std::string command = "XDG_CONFIG_HOME=" + (scratch / "config").string() + " ALSOFT_DRIVERS=null " +
                              CRASHGAME_BINARY + " --headless --seed 1 --data-dir " + (scratch / "data").string() +
                              " --script " + (scratch / "menu.txt").string() + " " + extra + " 2>/dev/null";
  const auto start = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[256] = {};
  double menuAt = -1;
  while (std::fgets(line, sizeof line, pipe))
    if (std::sscanf(line, "time = %lf", &menuAt) == 1) break;
  while (std::fgets(line, sizeof line, pipe)) {
  }
  const int status = pclose(pipe);
  wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? menuAt : -1;
}

void StartUpToMenu(benchmark::State& state, const std::string& how) {
  std::string pattern = (fs::temp_directory_path() / "crashgame-config-bench-XXXXXX").string();
  const fs::path scratch = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
  std::ofstream(scratch / "menu.txt") << "until visible @C_GameManager.mainMenu timeout 60\nprint time\n";
  httplib::Server server;
  server.set_mount_point("/", std::string(CRASHGAME_SOURCE_ASSETS) + "/remote");
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  std::string extra;
  if (how == "loopback") {
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    extra = "--set configServer=" + base + "config/ --set promotionServer=" + base + "promotion/ --set perAppServer=" +
            base + "perapp/ --set geoIpService=" + base + "geoip/json";
  } else if (how == "offline") {
    extra = "--set network=none";
  }
  double menu = 0, wall = 0;
  int runs = 0;
  for (auto _ : state) {
    double seconds = 0;
    const double at = LaunchToMenu(scratch, extra, seconds);
    if (at < 0) {
      state.SkipWithError("the game did not reach its main menu");
      break;
    }
    menu += at;
    wall += seconds;
    ++runs;
  }
  server.stop();
  thread.join();
  fs::remove_all(scratch);
  state.counters["menu_game_s"] = runs ? menu / runs : 0;
  state.counters["wall_ms"] = runs ? 1000.0 * wall / runs : 0;
}

void StartUpWithShippedDocuments(benchmark::State& state) { StartUpToMenu(state, "assets"); }
void StartUpWithDocumentsFromLoopback(benchmark::State& state) { StartUpToMenu(state, "loopback"); }
void StartUpOffline(benchmark::State& state) { StartUpToMenu(state, "offline"); }
BENCHMARK(StartUpWithShippedDocuments)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpWithDocumentsFromLoopback)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpOffline)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The saved-settings store: how long a durable write takes (median and 99th percentile, including the
// write-ahead log checkpoints that come every ~1000 writes) and how many reads per second memory answers.

#include "platform/prefs/prefs_store.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::PrefsStore;

constexpr int kGameSizedKeys = 256;  // about what the game keeps: levels, vehicles, upgrades, counters

/// A scratch directory on the same disk as the temporary directory, removed at the end of the run.
class ScratchDir {
 public:
  ScratchDir() {
    std::string path = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own buffer; path_ is
    // set only if the directory was made.
    if (::mkdtemp(path.data())) path_ = path;
  }
  ~ScratchDir() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file() const { return (path_ / "prefs.sqlite").string(); }

 private:
  fs::path path_;
};

// Four name patterns take turns, 64 keys each. The index at the end keeps all 256 distinct: 5
// gives "Vehicle_Sedan_5", 6 gives "EngineUpgradeLevel6".
std::vector<std::string> GameLikeKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kGameSizedKeys; ++i) {
    switch (i % 4) {
      case 0: keys.push_back("Theme" + std::to_string(i)); break;
      case 1: keys.push_back("Vehicle_Sedan_" + std::to_string(i)); break;
      case 2: keys.push_back("EngineUpgradeLevel" + std::to_string(i)); break;
      default: keys.push_back("BestDistance" + std::to_string(i)); break;
    }
  }
  return keys;
}

void FillGameSized(PrefsStore& store, const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<std::int32_t>(i));
}

// Needs ascending input. The index is rounded down without interpolation: for 1000 samples, 0.99 ×
// 999 = 989.01 picks element 989. No samples give 0.
double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
  return sorted[index];
}

// Arg 0: synchronous=NORMAL (the default), 1: synchronous=FULL (an fsync per write).
void BM_DurableWrite(benchmark::State& state) {
  const auto durability =
      state.range(0) == 0 ? PrefsStore::Durability::ProcessCrash : PrefsStore::Durability::PowerLoss;
  // Declared before the store, so it is destroyed after it and the directory goes only once the
  // store is closed.
  ScratchDir dir;
  PrefsStore store;
  if (!store.Open(dir.file(), durability)) {
    state.SkipWithError("cannot open a store file");
    return;
  }
  FillGameSized(store, GameLikeKeys());
  std::vector<double> micros;
  // Room for 65,536 samples up front, so the vector seldom has to grow while the benchmark runs.
  micros.reserve(1 << 16);
  std::int32_t coins = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Counting up makes each write change the stored value. Only this call lies between the two
    // clock readings; storing the sample does not.
    store.SetInt("Currency", ++coins);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  // Both percentiles and the maximum, taken from the last element, rely on this sort.
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = Percentile(micros, 0.50);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
  state.SetItemsProcessed(state.iterations());
}
// Real time is used because a write waiting for the disk spends little CPU time. Two seconds at
// least give the tail figures more samples.
BENCHMARK(BM_DurableWrite)->ArgName("full_sync")->Arg(0)->Arg(1)->MinTime(2.0)->UseRealTime();

void BM_ReadIntFromMemory(benchmark::State& state) {
  ScratchDir dir;
  PrefsStore store;
  store.Open(dir.file());
  const std::vector<std::string> keys = GameLikeKeys();
  FillGameSized(store, keys);
  std::size_t next = 0;
  std::int64_t sum = 0;
  for (auto _ : state) {
    sum += store.GetInt(keys[next], -1);
    // Walks the keys in turn and wraps after the last, so the reads are spread over the whole
    // store.
    next = (next + 1) % keys.size();
  }
  // Using the sum keeps the compiler from dropping the reads.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadIntFromMemory);

void BM_ReadStringFromMemory(benchmark::State& state) {
  // Never opened, unlike in the integer benchmark, so no file is involved.
  PrefsStore store;
  const std::vector<std::string> keys = GameLikeKeys();
  for (const std::string& key : keys) store.SetString(key, "false");
  std::size_t next = 0;
  for (auto _ : state) {
    // The stored "false" differs from the default "true", so a hit and a miss would give different
    // strings.
    benchmark::DoNotOptimize(store.GetString(keys[next], "true"));
    next = (next + 1) % keys.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadStringFromMemory);

// Start-up: open and load a game-sized store.
void BM_OpenGameSizedStore(benchmark::State& state) {
  ScratchDir dir;
  {
    // The inner scope closes the filled store before timing starts, so each pass below opens a
    // finished file.
    PrefsStore store;
    store.Open(dir.file());
    FillGameSized(store, GameLikeKeys());
  }
  for (auto _ : state) {
    // Constructed and destroyed in each pass, so the figure includes closing the store as well as
    // opening it.
    PrefsStore store;
    benchmark::DoNotOptimize(store.Open(dir.file()));
  }
}
BENCHMARK(BM_OpenGameSizedStore)->Unit(benchmark::kMicrosecond);

}  // namespace

// A whole run simulated headless, from the play press to the finish page, at 60 frames per second
// of game time: how many seconds of game time pass per second of wall time.

#include <benchmark/benchmark.h>

#include "tools/balance/run_driver.hpp"

namespace {

void BM_WholeRun(benchmark::State& state) {
  run_driver::SessionWorld world(CRASHGAME_SOURCE_ASSETS);
  run_driver::RunSetup setup;
  setup.level = static_cast<int>(state.range(0));
  setup.vehicle = static_cast<int>(state.range(1));
  setup.boost = 3 * setup.level;
  double gameSeconds = 0;
  for (auto _ : state) {
    run_driver::RunResult r = world.Play(setup);
    // The run itself and the menu's wait before it.
    gameSeconds += r.runSeconds + 1.27;
    if (!r.finishPage) state.SkipWithError("the run did not end");
  }
  state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRun)->Args({1, 0})->Args({5, 1})->Args({10, 5})->Unit(benchmark::kMillisecond);

}  // namespace

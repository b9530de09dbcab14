// Loading a level scene: parse, instantiate and the first physics step (the vehicles spawned and
// every body in the world); and a launch up to the interactive main menu.

#include <benchmark/benchmark.h>

#include <chrono>

#include "tools/balance/run_driver.hpp"

namespace {

// Level scene `range(0)`: LoadSceneNow (parse and instantiate), then one 20 ms frame (Start: the six
// vehicle copies; the first fixed step: the physics world built).
void BM_LoadLevelScene(benchmark::State& state) {
  run_driver::SessionWorld world(CRASHGAME_SOURCE_ASSETS);
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    world.LoadLevel(level);
    world.Frame(0.02f);
  }
}
BENCHMARK(BM_LoadLevelScene)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

// From nothing to the main menu taking touches: the engine, the assets' layer table and build list,
// the first level scene, and the frames up to the menu. The menu opens 1 s (and a 0.26 s page
// switch) of game time after the scene starts; headless frames run as fast as they can, so the
// figure is what the launch costs beyond that wait.
void BM_LaunchToMainMenu(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    run_driver::SessionWorld world(CRASHGAME_SOURCE_ASSETS);
    platform::PlayerPrefs::DeleteAll();
    world.LoadLevel(1);
    frames = 0;
    for (;;) {
      world.Frame(1.0f / 60.0f);
      ++frames;
      C_GameManager* g = C_GameManager::Instance();
      if (g && g->mainMenu && g->mainMenu->activeSelf()) break;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchToMainMenu)->Unit(benchmark::kMillisecond);

// The same launch up to the first frame of the level scene (before the menu's wait begins).
void BM_LaunchToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    run_driver::SessionWorld world(CRASHGAME_SOURCE_ASSETS);
    platform::PlayerPrefs::DeleteAll();
    world.LoadLevel(1);
    world.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// Frames per second and draw calls of the game in a real 1280×720 window (Xvfb and Mesa llvmpipe
// on CI: `xvfb-run -a -s "-screen 0 1280x720x24" BUILD/bench/bench_window_fps`).
//
// Each benchmark plays one scripted run through the automation runner, on a host that renders
// every frame into the window without a frame cap or vsync and advances the game by a fixed 1/60 s
// per frame, so every run sees the same game and only the wall time of a frame (engine tick with
// its render, then the swap) is measured. Frames are sorted by what is on screen at the time;
// for each part the counters give
//   fps_<part>      frames per second over that part (1 / mean frame time)
//   worst_ms_<part> the slowest frame of that part, milliseconds
//   draws_<part>    mean draw calls per frame (3D and UI), draws_max_<part> the most in one frame
// and `load1` the machine's one-minute load average when the run began (other work on the machine
// takes CPU from llvmpipe).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "app/boot.hpp"
#include "app/host.hpp"
#include "app/paths.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/device/device.hpp"
#include "platform/device/settings_table.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/render/render_device.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/window.hpp"
#include "platform/scene/scene.hpp"
#include "economy/player_vehicles.hpp"
#include "platform/core/input.hpp"
#include "session/game_manager.hpp"
#include "vehicle/c_settings.hpp"
#include "vehicle/car_controller.hpp"

namespace {
namespace fs = std::filesystem;
using crashgame::app::CanvasSize;
using crashgame::app::FrameResult;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrameSeconds = 1.0f / 60.0f;

struct PartFigures {
  double seconds = 0;
  double worstSeconds = 0;
  long frames = 0;
  long draws = 0;
  int maxDraws = 0;
};

/// Renders every frame into the window as fast as it can and keeps the figures of each part.
class MeasuringHost : public crashgame::app::Host {
 public:
  MeasuringHost(platform::Engine& engine, platform::render::Window& window, std::function<std::string()> partNow)
      : engine_(engine), window_(window), partNow_(std::move(partNow)) {
    watched_ = &engine;
  }

  FrameResult Frame() override {
    using Clock = std::chrono::steady_clock;
    for (const auto& e : window_.PollEvents())
      if (e.type == platform::render::InputEventType::Quit) return {FrameResult::Status::Ended, 0, {}};
    auto start = Clock::now();
    FrameResult result = Tick(engine_, kFrameSeconds);
    window_.SwapBuffers();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::string part = partNow_();
    if (!part.empty()) {
      PartFigures& f = parts_[part];
      int draws = engine_.System<platform::RenderSystem>().lastFrameStats().drawCalls;
      f.seconds += seconds;
      f.worstSeconds = std::max(f.worstSeconds, seconds);
      ++f.frames;
      f.draws += draws;
      f.maxDraws = std::max(f.maxDraws, draws);
    }
    return result;
  }
  bool Screenshot(const std::string&, std::string& error) override {
    error = "no screenshots while measuring";
    return false;
  }
  bool headless() const override { return false; }
  CanvasSize canvasSize() const override { return {window_.drawableWidth(), window_.drawableHeight()}; }

  const std::map<std::string, PartFigures>& parts() const { return parts_; }

 private:
  platform::Engine& engine_;
  platform::render::Window& window_;
  std::function<std::string()> partNow_;
  std::map<std::string, PartFigures> parts_;
};

std::string GameAssets() {
  std::vector<std::string> tried;
  return crashgame::app::FindGameAssets(tried);
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

/// What the player sees of the vehicle: on the run-up, in the air, crashed.
std::string VehiclePart(const C_CarController* car) {
  if (!car) return {};
  if (car->isCrashed) return "crash";
  return car->Islaunched ? "flight" : "runup";
}

/// Drops what the game keeps for the life of the process (the catalogue and settings assets, loaded
/// files and prefab templates, held keys), so that each run starts as a fresh launch would.
void ForgetCachedAssets() {
  C_PlayerVehicles::Reset();
  C_Settings::Reset();
  platform::Resources::Clear();
  platform::Input::Reset();
}

bool Visible(const platform::Handle<platform::GameObject>& page) { return page && page->activeInHierarchy(); }

/// Plays `scene` of the game's assets with `scriptText` in a fresh window and engine, and reports
/// the figures of each part that `partNow` names.
void PlayAndMeasure(benchmark::State& state, const std::string& scene, const std::string& scriptText,
                    const std::function<std::string()>& partNow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
    return;
  }
  const std::string assets = GameAssets();
  if (assets.empty() || !fs::exists(assets + "/scenes/" + scene + ".json")) {
    state.SkipWithError(("the scene " + scene + " is not among the game's assets").c_str());
    return;
  }
  crashgame::app::Script script;
  std::string error;
  std::istringstream scriptIn(scriptText);
  if (!crashgame::app::ParseScript(scene + " benchmark", scriptIn, script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }

  platform::render::WindowSettings ws;
  ws.title = "crashgame frame rate";
  ws.width = kWidth;
  ws.height = kHeight;
  ws.vsync = false;
  ws.resizable = false;
  auto window = platform::render::Window::Create(ws, error);
  auto device = window ? platform::render::RenderDevice::Create() : nullptr;
  if (!device) {
    state.SkipWithError(("no window or GL context: " + error).c_str());
    return;
  }

  platform::SettingsTable settings;
  settings.ResolveFileAddresses(assets);
  platform::SettingsTable::Install(settings);
  platform::Device::Reset();
  platform::AudioSystem::SetBackend(platform::audio::BackendKind::Silent);
  platform::PlayerPrefs::DeleteAll();
  state.counters["load1"] = LoadAverage();

  std::map<std::string, PartFigures> parts;
  int status = -1;
  std::ostringstream out, err;
  {
    ForgetCachedAssets();
    platform::Engine engine;
    platform::Resources::SetRoot(assets);
    platform::Layers::Load(platform::Resources::FullPath("layers.json"));
    engine.SetBuildList({scene});
    engine.System<platform::RenderSystem>().AttachDevice(device.get());
    crashgame::app::SetScreenSize(engine, {window->drawableWidth(), window->drawableHeight()});
    if (engine.LoadSceneNow(scene)) {
      MeasuringHost host(engine, *window, partNow);
      crashgame::app::ScriptRunner runner(host, out, err);
      for (auto _ : state) status = runner.Run(script);
      parts = host.parts();
    }
    engine.System<platform::RenderSystem>().AttachDevice(nullptr);
  }
  ForgetCachedAssets();
  if (status != 0) {
    state.SkipWithError(("the run failed: " + err.str()).c_str());
    return;
  }
  for (const auto& [part, f] : parts) {
    if (!f.frames) continue;
    state.counters["fps_" + part] = static_cast<double>(f.frames) / f.seconds;
    state.counters["worst_ms_" + part] = f.worstSeconds * 1000.0;
    state.counters["draws_" + part] = static_cast<double>(f.draws) / static_cast<double>(f.frames);
    state.counters["draws_max_" + part] = f.maxDraws;
  }
}

// The physics test course as it ships (its autopilot drives, boosts and crashes), then five
// seconds of the wreck: sparks, dust, skid marks, dents, loose parts, props falling.
void BM_PhysicsCourseCrash(benchmark::State& state) {
  PlayAndMeasure(state, "PhysicsCourse",
                 "until @C_CarController.isCrashed == true timeout 60\n"
                 "wait 5\n",
                 [] { return VehiclePart(platform::Objects::FindObjectOfType<C_CarController>()); });
}
BENCHMARK(BM_PhysicsCourseCrash)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A level with its pages (the argument is the level's number): the main menu, Play, the run-up
// with the throttle held, the flight with the boost held, the crash, and the finish page over the
// circling camera.
void BM_LevelWithItsPages(benchmark::State& state) {
  PlayAndMeasure(state, "Theme" + std::to_string(state.range(0)),
                 "until visible /Canvas/MainMenu timeout 30\n"
                 "wait 2\n"
                 "click /Canvas/MainMenu/Play\n"
                 "until @C_GameManager.gameStarted == true timeout 30\n"
                 "key up down\n"
                 "until @C_GameManager.playerVehicle.Islaunched == true timeout 60\n"
                 "key up up\n"
                 "hold\n"
                 "until @C_GameManager.playerVehicle.isCrashed == true timeout 60\n"
                 "until visible /Canvas/Finish timeout 60\n"
                 "release\n"
                 "wait 3\n",
                 [] {
                   C_GameManager* session = platform::Objects::FindObjectOfType<C_GameManager>();
                   if (!session) return std::string();
                   if (Visible(session->finishMenu)) return std::string("finish");
                   if (Visible(session->mainMenu)) return std::string("menu");
                   if (!session->gameStarted) return std::string();
                   return VehiclePart(session->playerVehicle.get());
                 });
}
BENCHMARK(BM_LevelWithItsPages)->DenseRange(1, 10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

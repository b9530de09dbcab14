// The physics step of the test course during the crash: the vehicle sliding into the obstacles with
// every piece of the breakable props loose (50 pieces), stepped as the game steps it (a frame of one
// 0.02 s physics step: the game's per-step and per-frame work, the component sync, Bullet, the
// collision calls) beside Bullet alone stepping the same world.
//
// Each iteration loads the course and drives the run up to the crash untimed, wakes every piece,
// then times 100 steps (2 s of crash).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/physics/physics_components.hpp"
#include "platform/scene/scene.hpp"
#include "vehicle/car_controller.hpp"

namespace {
using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kTimedSteps = 100;

/// A loaded course with the vehicle just short of the obstacles and every piece loose.
struct CrashingCourse {
  std::unique_ptr<Engine> engine;
  C_CarController* car = nullptr;
  int loosePieces = 0;

  bool Build(benchmark::State& state) {
    log::SetEnabled(false);
    Layers::Load(std::string(CRASHGAME_SOURCE_ASSETS) + "/layers.json");
    Resources::SetRoot(CRASHGAME_SOURCE_ASSETS);
    C_Settings::Reset();
    C_CarController::isvehiclelaunchedevent.Clear();
    Random::InitState(1);
    engine = std::make_unique<Engine>();
    if (!engine->LoadSceneNow("PhysicsCourse")) {
      state.SkipWithError("assets/scenes/PhysicsCourse.json does not load");
      return false;
    }
    GameObject* vehicle = Objects::Find("Vehicle");
    car = vehicle ? vehicle->GetComponent<C_CarController>() : nullptr;
    if (!car) {
      state.SkipWithError("the course has no vehicle");
      return false;
    }
    // Run up, fly, land and slide until the first obstacles are just ahead.
    for (int i = 0; i < 60 * 50 && !(car->Isonground && car->transform().position().z > 147.0f); ++i)
      engine->Tick(kStep);
    for (C_Fragments* piece : Objects::FindObjectsOfType<C_Fragments>()) {
      if (!piece->rigid) continue;
      piece->rigid->SetIsKinematic(false);
      piece->rigid->WakeUp();
      ++loosePieces;
    }
    for (Rigidbody* body : Objects::FindObjectsOfType<Rigidbody>()) body->WakeUp();
    return true;
  }
  ~CrashingCourse() {
    engine.reset();
    Input::SetKey("up", false);
    Resources::Clear();
    C_Settings::Reset();
    Layers::ResetDefaults();
    log::SetEnabled(true);
  }
};

void Report(benchmark::State& state, const CrashingCourse& course) {
  state.counters["loose_pieces"] = course.loosePieces;
  state.counters["bodies"] = static_cast<double>(PhysicsSystem::Get().world().bodies().size());
}

/// A frame of one physics step, as the game runs it.
void BM_CourseCrashGameStep(benchmark::State& state) {
  for (auto _ : state) {
    CrashingCourse course;
    if (!course.Build(state)) return;
    auto start = Clock::now();
    for (int i = 0; i < kTimedSteps; ++i) course.engine->Tick(kStep);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / kTimedSteps);
    Report(state, course);
  }
}
BENCHMARK(BM_CourseCrashGameStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(8);

/// Bullet alone: the same world from the same moment, stepped directly.
void BM_CourseCrashBulletStep(benchmark::State& state) {
  for (auto _ : state) {
    CrashingCourse course;
    if (!course.Build(state)) return;
    physics::PhysicsWorld& world = PhysicsSystem::Get().world();
    PhysicsSystem::Get().FixedStep(kStep);  // hand the woken pieces to Bullet
    auto start = Clock::now();
    for (int i = 0; i < kTimedSteps; ++i) world.Step(kStep);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / kTimedSteps);
    Report(state, course);
  }
}
BENCHMARK(BM_CourseCrashBulletStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(8);

}  // namespace

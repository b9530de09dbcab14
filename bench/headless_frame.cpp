// One frame of the headless host with 1,000 scene objects, each carrying a component that works
// every frame: moving its object (the frame machinery's own cost), or also turning it from Euler
// angles (what the rotation maths adds).

#include <benchmark/benchmark.h>

#include "app/host.hpp"
#include "platform/scene/scene.hpp"

namespace {

/// Drifts its object along, as a prop or a traffic car does.
class BenchMover : public platform::Component {
 public:
  platform::Vector3 velocity{0, 0, 2};
  void Update() override {
    transform().setLocalPosition(transform().localPosition() + velocity * platform::Time::deltaTime());
  }
  static void Reflect(platform::TypeBuilder<BenchMover>& t) { t.Field("velocity", &BenchMover::velocity); }
};
PLATFORM_REGISTER_TYPE(BenchMover);

/// Also turns its object about y every frame (a wheel, a spinning coin).
class BenchSpinner : public BenchMover {
 public:
  float angle = 0;
  void Update() override {
    BenchMover::Update();
    angle += 90.0f * platform::Time::deltaTime();
    transform().setLocalEulerAngles({0, angle, 0});
  }
  static void Reflect(platform::TypeBuilder<BenchSpinner>& t) {
    t.Base<BenchMover>().Field("angle", &BenchSpinner::angle);
  }
};
PLATFORM_REGISTER_TYPE(BenchSpinner);

template <class Behaviour>
void BM_HeadlessFrame(benchmark::State& state) {
  platform::Engine engine;
  engine.NewEmptyScene("Bench");
  for (int i = 0; i < state.range(0); ++i) {
    platform::GameObject* o = platform::Objects::Create("Object " + std::to_string(i));
    o->transform().setPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    o->AddComponent<Behaviour>();
  }
  crashgame::app::HeadlessHost host(engine, 1.0f / 60.0f, {1280, 720});
  host.Frame();  // the Start calls
  for (auto _ : state) {
    auto result = host.Frame();
    benchmark::DoNotOptimize(result.status);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_HeadlessFrame, BenchMover)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_HeadlessFrame, BenchSpinner)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

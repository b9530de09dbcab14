// The skid-mark mesh rebuilt from a full ring of 1,024 marks (four trails, 1,020 quads).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/render/mesh_filter.hpp"
#include "platform/scene/scene.hpp"
#include "vehicle/c_skidmarks.hpp"

namespace {
using namespace platform;

void BM_SkidmarksRebuildFullRing(benchmark::State& state) {
  Engine engine;
  engine.NewEmptyScene();
  GameObject* o = Objects::Create("Skidmarks");
  o->AddComponent<MeshFilter>();
  auto* marks = o->AddComponent<C_Skidmarks>();
  // Index of the last mark in each wheel's trail, passed back so the next mark joins it; -1 means
  // no predecessor, so the first four marks each start a trail.
  int last[4] = {-1, -1, -1, -1};
  for (int i = 0; i < marks->maxMarks; ++i) {
    const int wheel = i % 4;
    // Integer division gives the four wheels the same distance per round: i = 9 is wheel 1 at 0.6
    // m, its third mark.
    const float along = 0.3f * static_cast<float>(i / 4);
    last[wheel] = marks->AddSkidMark({-0.8f + 0.53f * static_cast<float>(wheel), 0, along}, {0, 1, 0}, 0.7f, last[wheel]);
  }
  for (auto _ : state) {
    marks->Rebuild();
    benchmark::DoNotOptimize(marks->mesh()->vertices().data());
  }
  state.counters["quads"] = marks->mesh()->vertexCount() / 4;
}
BENCHMARK(BM_SkidmarksRebuildFullRing)->Unit(benchmark::kMicrosecond);

}  // namespace

// Parsing the OBJ text of a garage vehicle's body (5,034 vertices), as every launch does six times.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "platform/mesh/obj.hpp"

namespace {

void BM_ParseVehicleBody(benchmark::State& state) {
  std::ifstream in(CRASHGAME_SOURCE_ASSETS "/meshes/sedan.obj", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string obj = text.str();
  for (auto _ : state) {
    std::optional<platform::Mesh> mesh = platform::ParseObj(obj, "sedan.obj");
    if (!mesh) state.SkipWithError("the body did not parse");
    benchmark::DoNotOptimize(mesh);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(obj.size()));
}
BENCHMARK(BM_ParseVehicleBody)->Unit(benchmark::kMillisecond);

}  // namespace

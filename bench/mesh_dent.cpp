// One qualifying dent of a 5,000-vertex car body at 4 contact points, normals and bounds included:
// the grid-filtered MeshDenter against the plain loop over every vertex. The body is the sedan of
// assets/meshes (5,034 vertices, 10,064 triangles).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/mesh/dent.hpp"
#include "platform/mesh/obj.hpp"
#include "tests/mesh/dent_reference.hpp"

namespace {
using namespace platform;

Mesh Body() {
  std::optional<Mesh> body = LoadObj(CRASHGAME_SOURCE_ASSETS "/meshes/sedan.obj");
  return body ? std::move(*body) : Mesh();
}

// A front-corner hit: the body points nearest to four spots 10 to 30 cm apart on the front left.
std::vector<Vector3> Contacts(const Mesh& body) {
  std::vector<Vector3> contacts;
  for (Vector3 spot : {Vector3{-0.75f, 0.55f, 2.25f}, Vector3{-0.6f, 0.65f, 2.3f}, Vector3{-0.85f, 0.6f, 2.0f},
                       Vector3{-0.5f, 0.45f, 2.35f}}) {
    Vector3 nearest = body.vertices().empty() ? spot : body.vertices()[0];
    for (Vector3 v : body.vertices())
      if (Vector3::Distance(v, spot) < Vector3::Distance(nearest, spot)) nearest = v;
    contacts.push_back(nearest);
  }
  return contacts;
}

DentSettings Hit() {
  DentSettings s;
  s.push = Vector3{-0.1f, 0.0f, -0.4f};  // a 20 m/s hit, × 1/50
  s.impactCosine = 0.9f;
  return s;
}

// Every iteration dents a fresh, undented body; only the dent itself is timed (manual timing, so
// making and freeing the bodies and denters stays out of the figures).
using Clock = std::chrono::steady_clock;

void BM_DentAllVertices(benchmark::State& state) {
  const Mesh fresh = Body();
  if (fresh.vertexCount() == 0) return state.SkipWithError("assets/meshes/sedan.obj is missing; run meshgen");
  const std::vector<Vector3> undented = fresh.vertices();
  const auto contacts = Contacts(fresh);
  for (auto _ : state) {
    Mesh mesh = fresh;
    auto start = Clock::now();
    testing::ReferenceDent(mesh, undented, contacts, Hit());
    benchmark::DoNotOptimize(mesh.vertices().data());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["vertices"] = fresh.vertexCount();
}
BENCHMARK(BM_DentAllVertices)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DentGrid(benchmark::State& state) {
  const Mesh fresh = Body();
  if (fresh.vertexCount() == 0) return state.SkipWithError("assets/meshes/sedan.obj is missing; run meshgen");
  const auto contacts = Contacts(fresh);
  const float cellSize = static_cast<float>(state.range(0)) / 100.0f;
  int moved = 0;
  for (auto _ : state) {
    Mesh mesh = fresh;
    MeshDenter denter(mesh, cellSize);
    auto start = Clock::now();
    moved = denter.Dent(mesh, contacts, Hit());
    benchmark::DoNotOptimize(mesh.vertices().data());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["vertices"] = fresh.vertexCount();
  state.counters["moved"] = moved;
}
// Cell size in centimetres.
BENCHMARK(BM_DentGrid)->Arg(25)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// One qualifying dent of the sedan's 5,034-vertex body at 4 contact points, end to end through the
// vehicle's collision handler (the cut of sideways speed, the obstacle lookup, the dent, normals and
// bounds), beside the straightforward dent: every contact against every vertex, then a full
// recalculation of normals and bounds. Both dent the same spots in the same order; the check below
// the figures says whether their vertices and normals came out bit-identical.
//
// The hits walk over the body (64 spots, 4 contacts each, 0.3 m apart at most), so every timed dent
// is a first dent of its spot on a body already dented elsewhere, as in a crash.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/mesh/dent.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/scene/scene.hpp"
#include "tests/mesh/dent_reference.hpp"
#include "vehicle/car_controller.hpp"

namespace {
using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr int kSpots = 64;
const Vector3 kHitVelocity{0, 0, -20};  // the other body comes at the car at 20 m/s
const Vector3 kNormal{0, 0, -1};

/// A sedan standing at the origin in a world without gravity, and the hits to dent it with.
struct DentBench {
  std::unique_ptr<Engine> engine;
  C_CarController* car = nullptr;
  MeshFilter* body = nullptr;
  GameObject* wall = nullptr;
  Mesh undented;
  std::vector<std::vector<Vector3>> spots;  // contact points, mesh space = world space here

  bool Build(benchmark::State& state) {
    log::SetEnabled(false);
    Layers::Load(std::string(CRASHGAME_SOURCE_ASSETS) + "/layers.json");
    Resources::SetRoot(CRASHGAME_SOURCE_ASSETS);
    C_Settings::Reset();
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
    GameObject* prefab = Resources::LoadPrefab("prefabs/vehicles/Sedan");
    GameObject* copy = prefab ? Objects::Instantiate(*prefab, Vector3::zero(), Quaternion::identity()) : nullptr;
    car = copy ? copy->GetComponent<C_CarController>() : nullptr;
    if (!car || car->deformableMeshFilters.empty() || !car->deformableMeshFilters[0]) {
      state.SkipWithError("assets/prefabs/vehicles/Sedan.json is missing or has no body; run assemble_vehicle");
      return false;
    }
    body = car->deformableMeshFilters[0].get();
    undented = *body->sharedMesh();
    wall = Objects::Create("Wall");
    // Spots spread over the body: a vertex and three others near it.
    const auto& v = undented.vertices();
    for (int s = 0; s < kSpots; ++s) {
      const Vector3 centre = v[static_cast<std::size_t>(s) * v.size() / kSpots];
      std::vector<Vector3> contacts{centre};
      for (std::size_t k = 0; k < v.size() && contacts.size() < 4; k += 7) {
        float d = Vector3::Distance(v[k], centre);
        if (d > 0.05f && d < 0.3f) contacts.push_back(v[k]);
      }
      while (contacts.size() < 4) contacts.push_back(centre + Vector3{0.05f, 0.02f, 0} * static_cast<float>(contacts.size()));
      spots.push_back(std::move(contacts));
    }
    return true;
  }
  Collision Hit(int spot) const {
    Collision c;
    c.gameObject = wall;
    for (const Vector3& p : spots[static_cast<std::size_t>(spot % kSpots)]) c.contacts.push_back({p, kNormal});
    c.relativeVelocity = kHitVelocity;
    return c;
  }
  /// The settings the controller dents with for these hits.
  DentSettings Settings() const {
    DentSettings s;
    s.push = car->transform().InverseTransformDirection(kHitVelocity) * car->damageMultiplier / 50.0f;
    s.radius = car->damageRadius;
    s.impactCosine = 1.0f;
    s.randomize = car->randomizeVertices;
    return s;
  }
  ~DentBench() {
    engine.reset();
    Resources::Clear();
    C_Settings::Reset();
    Layers::ResetDefaults();
    log::SetEnabled(true);
  }
};

bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0;
}

void BM_ControllerDent(benchmark::State& state) {
  DentBench bench;
  if (!bench.Build(state)) return;
  bench.car->OnCollisionEnter(bench.Hit(kSpots - 1));  // the first dent copies and indexes the body
  int spot = 0;
  for (auto _ : state) {
    Collision hit = bench.Hit(spot++);
    auto start = Clock::now();
    bench.car->OnCollisionEnter(hit);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["vertices"] = bench.undented.vertexCount();
}
BENCHMARK(BM_ControllerDent)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FirstDentWithIndexing(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DentBench bench;
    if (!bench.Build(state)) return;
    Collision hit = bench.Hit(0);
    auto start = Clock::now();
    bench.car->OnCollisionEnter(hit);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstDentWithIndexing)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_StraightforwardDent(benchmark::State& state) {
  DentBench bench;
  if (!bench.Build(state)) return;
  Mesh mesh = bench.undented;
  const std::vector<Vector3> undented = bench.undented.vertices();
  const DentSettings settings = bench.Settings();
  testing::ReferenceDent(mesh, undented, bench.spots[kSpots - 1], settings);
  int spot = 0;
  for (auto _ : state) {
    const auto& contacts = bench.spots[static_cast<std::size_t>(spot++ % kSpots)];
    auto start = Clock::now();
    testing::ReferenceDent(mesh, undented, contacts, settings);
    benchmark::DoNotOptimize(mesh.vertices().data());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_StraightforwardDent)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// Not a timing: 300 dents both ways, then the vertices and normals compared bit for bit.
void BM_IdenticalResults(benchmark::State& state) {
  for (auto _ : state) {
    DentBench bench;
    if (!bench.Build(state)) return;
    Mesh reference = bench.undented;
    const std::vector<Vector3> undented = bench.undented.vertices();
    const DentSettings settings = bench.Settings();
    long moved = 0;
    for (int i = 0; i < 300; ++i) {
      bench.car->OnCollisionEnter(bench.Hit(i));
      const std::vector<Vector3> before = reference.vertices();
      testing::ReferenceDent(reference, undented, bench.spots[static_cast<std::size_t>(i % kSpots)], settings);
      for (std::size_t k = 0; k < before.size(); ++k) moved += before[k] == reference.vertices()[k] ? 0 : 1;
    }
    state.counters["moved_per_dent"] = static_cast<double>(moved) / 300.0;
    const Mesh& dented = *bench.body->mesh();
    state.counters["identical_vertices"] = SameBits(dented.vertices(), reference.vertices()) ? 1 : 0;
    state.counters["identical_normals"] = SameBits(dented.normals(), reference.normals()) ? 1 : 0;
    state.counters["identical_bounds"] = dented.bounds() == reference.bounds() ? 1 : 0;
  }
}
BENCHMARK(BM_IdenticalResults)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

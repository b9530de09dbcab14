// Cost of one 0.02 s physics step in a crash-like world: a car on four wheels drives at 15 m/s into a
// wall of 50 loose boxes between static obstacles on a triangle-mesh ground. The same world is stepped
// by the engine's PhysicsWorld (wheels, events, layers, caps) and by a plain btDiscreteDynamicsWorld
// whose wheels are four bare ray casts with a spring and a drive force. Each iteration runs the same
// 200-step script from a freshly built world; building is not timed. Counter `ms_per_step` is the
// mean step time; the engine run also reports `ratio_vs_bullet` once the plain run has measured.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace {

using namespace platform;
using namespace platform::physics;

// Copies one shared Layout into two scene types, EngineScene and BulletScene, and times 200 calls
// of each one's Step(). RunScript asks a scene type only for a default constructor and Step(). The
// car, box and wheel numbers are written out in both scenes, so a change to one must be carried
// over to the other to keep the comparison fair. The plain run leaves its mean in gBulletMsPerStep
// for the engine run, so it has to be registered first.
constexpr int kScriptSteps = 200;
constexpr float kStep = 0.02f;

struct Layout {
  std::vector<Vector3> groundPoints;
  std::vector<uint32_t> groundIndices;
  std::vector<Vector3> boxPositions;  // 1 m boxes, 40 kg
  struct Obstacle {
    // Centre and full edge lengths; BulletScene halves size for its box shapes.
    Vector3 position, size;
  };
  std::vector<Obstacle> obstacles;
};

Layout MakeLayout() {
  Layout l;
  // Ground: 40 × 200 m of 2 m cells, gently rolling.
  const int nx = 20, nz = 100;
  for (int z = 0; z <= nz; ++z) {
    for (int x = 0; x <= nx; ++x) {
      float wx = -20.0f + 2.0f * float(x), wz = -20.0f + 2.0f * float(z);
      l.groundPoints.push_back({wx, 0.05f * std::sin(wx * 0.7f) * std::cos(wz * 0.3f), wz});
    }
  }
  for (int z = 0; z < nz; ++z) {
    for (int x = 0; x < nx; ++x) {
      // Points are stored row by row, so the next row starts nx + 1 = 21 further on. Cell (0, 0)
      // has a = 0, b = 1, c = 21, d = 22 and gives 0-21-1 and 1-21-22, an order in which both
      // triangles face up.
      uint32_t a = uint32_t(z * (nx + 1) + x), b = a + 1, c = a + uint32_t(nx + 1), d = c + 1;
      l.groundIndices.insert(l.groundIndices.end(), {a, c, b, b, c, d});
    }
  }
  // A wall of 50 boxes, 5 wide, 5 high, 2 deep, across the course.
  for (int depth = 0; depth < 2; ++depth) {
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 5; ++col) {
        // Small gaps keep the boxes from starting in contact. The lowest row is centred at 0.55,
        // so its underside starts at 0.05, the highest the ground can rise.
        l.boxPositions.push_back({float(col) * 1.05f - 2.1f, 0.55f + float(row) * 1.02f, 25.0f + float(depth) * 1.05f});
      }
    }
  }
  l.obstacles = {{{-6, 1, 30}, {1, 2, 20}}, {{6, 1, 30}, {1, 2, 20}}, {{0, 1.5f, 45}, {12, 3, 1}},
                 {{-3, 0.5f, 15}, {1, 1, 1}}, {{3, 0.5f, 15}, {1, 1, 1}}, {{0, 0.25f, 35}, {6, 0.5f, 2}}};
  return l;
}

const Layout& TheLayout() {
  static const Layout layout = MakeLayout();
  return layout;
}

// ---------------------------------------------------------------------------------------------------

struct EngineScene {
  std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
  std::vector<WheelCollider*> wheels;
  size_t events = 0;

  EngineScene() {
    const Layout& l = TheLayout();
    ColliderDesc ground;
    ground.type = ShapeType::TriangleMesh;
    ground.points = l.groundPoints;
    ground.indices = l.groundIndices;
    world->CreateCollider(ground);
    for (const Layout::Obstacle& o : l.obstacles) {
      ColliderDesc c;
      c.size = o.size;
      c.layer = 10;
      world->CreateCollider(c, nullptr, {o.position, Quaternion::identity()});
    }
    for (Vector3 p : l.boxPositions) {
      BodyDesc d;
      d.pose = {p, Quaternion::identity()};
      d.mass = 40;
      Body* box = world->CreateBody(d);
      ColliderDesc c;
      c.layer = 11;
      world->CreateCollider(c, box);
    }
    ColliderDesc launch;
    launch.isTrigger = true;
    launch.size = {10, 4, 1};
    // The near face is at z 9.5 and the car's nose starts at 2.1. At 15 m/s the car covers 0.3 m a
    // step, so it gets here after about 25 steps and to the wall, at z 24.5, after about 75.
    world->CreateCollider(launch, nullptr, {{0, 2, 10}, Quaternion::identity()});

    BodyDesc carDesc;
    carDesc.pose = {{0, 0.35f, 0}, Quaternion::identity()};
    carDesc.mass = 1500;
    carDesc.maxAngularVelocity = 10;
    Body* car = world->CreateBody(carDesc);
    ColliderDesc shell;
    shell.size = {1.8f, 0.7f, 4.2f};
    shell.center = {0, 0.75f, 0};
    shell.layer = 9;
    world->CreateCollider(shell, car);
    // Puts the centre of mass at 0.35 + 0.35 = 0.7 m and leaves the shell's centre at 0.35 + 0.75
    // = 1.1 m; BulletScene has to match both heights.
    car->SetCenterOfMass({0, 0.35f, 0});
    car->SetVelocity({0, 0, 15});
    for (float x : {-0.8f, 0.8f}) {
      for (float z : {1.35f, -1.35f}) {
        WheelDesc w;
        w.center = {x, 0.45f, z};
        w.radius = 0.35f;
        w.mass = 100;
        w.layer = 12;
        WheelCollider* wheel = world->CreateWheel(car, w);
        wheel->ConfigureVehicleSubsteps(10, 5, 5);
        wheel->motorTorque = 1000;
        wheels.push_back(wheel);
      }
    }
    world->SetLayerCollision(12, 11, false);  // wheel rays pass loose boxes, as a layer table might say
  }

  void Step() {
    world->Step(kStep);
    events += world->collisionEnters().size() + world->triggerEnters().size();
  }
};

// ---------------------------------------------------------------------------------------------------

struct BulletScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btTriangleMesh mesh;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btRigidBody* car = nullptr;

  btRigidBody* AddBody(btCollisionShape* shape, float mass, const btVector3& position) {
    btVector3 inertia(0, 0, 0);
    // Mass 0 makes a static body, which needs no inertia. The ground depends on this guard,
    // because Bullet's triangle mesh shapes do not support computing one.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(position);
    auto body = std::make_unique<btRigidBody>(info);
    btRigidBody* raw = body.get();
    world.addRigidBody(raw);
    objects.push_back(std::move(body));
    return raw;
  }

  BulletScene() {
    world.setGravity({0, -9.81f, 0});
    const Layout& l = TheLayout();
    for (size_t i = 0; i < l.groundIndices.size(); i += 3) {
      auto v = [&](size_t k) {
        Vector3 p = l.groundPoints[l.groundIndices[k]];
        return btVector3(p.x, p.y, p.z);
      };
      mesh.addTriangle(v(i), v(i + 1), v(i + 2));
    }
    // The constructor builds its tree from the triangles and the shape keeps pointing at the mesh,
    // so all triangles must be added before this.
    shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(&mesh, true));
    AddBody(shapes.back().get(), 0, {0, 0, 0});
    for (const Layout::Obstacle& o : l.obstacles) {
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(o.size.x, o.size.y, o.size.z) * 0.5f));
      AddBody(shapes.back().get(), 0, {o.position.x, o.position.y, o.position.z});
    }
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    btCollisionShape* cube = shapes.back().get();
    for (Vector3 p : l.boxPositions) AddBody(cube, 40, {p.x, p.y, p.z});

    auto compound = std::make_unique<btCompoundShape>();
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.35f, 2.1f)));
    // Bullet uses a body's origin as its centre of mass, so the shell is raised inside a compound:
    // 0.7 + 0.4 = 1.1 m. The compound does not own its child, so the box stays in shapes too. The
    // compound is pushed last because the car is built from shapes.back().
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.4f, 0}), shapes.back().get());
    shapes.push_back(std::move(compound));
    car = AddBody(shapes.back().get(), 1500, {0, 0.7f, 0});
    car->setLinearVelocity({0, 0, 15});
    // applyForce does not wake a sleeping body, so a car that had dozed off would ignore its
    // wheels.
    car->setActivationState(DISABLE_DEACTIVATION);
  }

  // Four bare suspension rays: spring, damper and a forward drive force at each contact.
  void Wheels() {
    const btTransform& t = car->getWorldTransform();
    for (float x : {-0.8f, 0.8f}) {
      for (float z : {1.35f, -1.35f}) {
        btVector3 top = t * btVector3(x, 0.1f, z);
        btVector3 down = t.getBasis() * btVector3(0, -1, 0);
        btVector3 bottom = top + down * 0.65f;
        btCollisionWorld::ClosestRayResultCallback ray(top, bottom);
        world.rayTest(top, bottom, ray);
        if (!ray.hasHit() || ray.m_collisionObject == car) continue;
        // Both getVelocityInLocalPoint and applyForce expect an offset from the centre of mass in
        // world axes, not a world position.
        btVector3 arm = ray.m_hitPointWorld - car->getCenterOfMassPosition();
        float compression = 0.65f * (1.0f - ray.m_closestHitFraction);
        float speed = -car->getVelocityInLocalPoint(arm).dot(down);
        // A hit at fraction 0.8 leaves 0.65 × 0.2 = 0.13 m of compression, so with no vertical
        // speed the load is 4550 + 3679 = 8229 N; the last term is a quarter of the car's weight.
        // A rising contact point has positive speed and lowers the load, and the clamp keeps the
        // spring from pulling the car down.
        float load = std::max(0.0f, 35000.0f * compression - 4500.0f * speed + 1500 * 9.81f / 4);
        btVector3 forward = t.getBasis() * btVector3(0, 0, 1);
        car->applyForce(-down * load + forward * (1000.0f / 0.35f), arm);
      }
    }
  }

  void Step() {
    // Forces gather on the body until the step uses and clears them, so the wheels must run first.
    Wheels();
    // With 0 substeps allowed, Bullet advances by exactly the given time in a single step.
    world.stepSimulation(kStep, 0, kStep);
  }
};

double gBulletMsPerStep = 0;

template <typename Scene>
double RunScript(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScriptSteps; ++i) scene->Step();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    benchmark::DoNotOptimize(scene.get());
    scene.reset();
    // The next iteration begins by pausing, so the timer must be left running.
    state.ResumeTiming();
  }
  // For example, 1200 ms over 3 iterations gives 1200 / 3 / 200 = 2 ms.
  double perStep = total / double(state.iterations()) / kScriptSteps;
  state.counters["ms_per_step"] = perStep;
  return perStep;
}

void BM_PlainBulletStep(benchmark::State& state) { gBulletMsPerStep = RunScript<BulletScene>(state); }

void BM_PhysicsWorldStep(benchmark::State& state) {
  double perStep = RunScript<EngineScene>(state);
  // The value is still 0 when the plain benchmark was filtered out; the ratio is then left out.
  if (gBulletMsPerStep > 0) state.counters["ratio_vs_bullet"] = perStep / gBulletMsPerStep;
}

BENCHMARK(BM_PlainBulletStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

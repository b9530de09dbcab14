// Particle systems on scene objects: emission switched and rated by the game through the frame loop,
// bursts at a moved emitter, stop and clear, the same particles for the same seed, scene files.

#include <gtest/gtest.h>

#include "platform/core/random.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/render/particle_renderer.hpp"
#include "platform/scene/loader.hpp"
#include "platform/scene/scene.hpp"

using namespace platform;

namespace {

// 50 frames of this length make one second of game time, the unit behind the counts below.
constexpr float kFrame = 0.02f;

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before a scene is loaded by name, because the scene files are looked up below this
    // folder.
    Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/particles");
    Random::InitState(7);
    engine_ = std::make_unique<Engine>();
    engine_->NewEmptyScene("Effects");
  }
  void TearDown() override {
    // The scene's objects go first, then the resources they may have used.
    engine_.reset();
    Resources::Clear();
  }

  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine_->Tick(dt);
  }
  /// An emitter whose particles outlive the test unless it says otherwise.
  ParticleSystem* Emitter(const std::string& name, Vector3 position = {}) {
    GameObject* o = Objects::Create(name);
    o->transform().setPosition(position);
    auto* system = o->AddComponent<ParticleSystem>();
    system->startLifetime = 100.0f;
    return system;
  }
  /// Particles that stay exactly where they are emitted.
  static void Still(ParticleSystem& system) {
    // Zero speed and a box without size pin the particles to the emitter's position, and world
    // space keeps them there when the emitter moves on.
    system.startSpeed = 0.0f;
    system.shape.shapeType = EmitterShape::Box;
    system.shape.boxSize = Vector3::zero();
    system.simulationSpace = SimulationSpace::World;
  }

  std::unique_ptr<Engine> engine_;
};

TEST_F(ParticleSystemTest, EmissionSwitchAndRateDriveTheCountFrameByFrame) {
  ParticleSystem* smoke = Emitter("Smoke");
  smoke->emission.rateOverTime = 10.0f;
  ASSERT_TRUE(smoke->isPlaying()) << "plays on awake";
  // One second at 10 per second gives the 10 particles expected next.
  Frames(50);
  EXPECT_EQ(smoke->particleCount(), 10);

  smoke->emission.enabled = false;
  Frames(50);
  EXPECT_EQ(smoke->particleCount(), 10) << "emission off";

  // The speed streaks: rate = lerp(0, 50, speed / 200), set every frame by the vehicle.
  struct Case {
    float speedKmh;
    int addedPerSecond;
  };
  // 100 km/h gives 50 × 0.5 = 25 per second. 400 km/h asks for twice the full range and still gets
  // 50, since Lerp holds its factor at 1.
  for (Case c : {Case{200, 50}, Case{100, 25}, Case{0, 0}, Case{400, 50}}) {
    ParticleSystem* streaks = Emitter("Streaks");
    for (int frame = 0; frame < 50; ++frame) {
      // Written before the frame runs, so the new rate already applies to that frame.
      streaks->emission.rateOverTime = mathf::Lerp(0.0f, 50.0f, c.speedKmh / 200.0f);
      Frames(1);
    }
    EXPECT_EQ(streaks->particleCount(), c.addedPerSecond) << c.speedKmh << " km/h";
  }

  smoke->emission.enabled = true;
  smoke->emission.rateOverTime = 50.0f;
  // Half a second at 50 per second adds 25 to the 10 still alive. The seconds spent switched off
  // while the streaks ran add nothing.
  Frames(25);
  EXPECT_EQ(smoke->particleCount(), 35) << "switched back on at the new rate";

  // One second at this rate would add 50, but there is room for 5 more.
  smoke->maxParticles = 40;
  Frames(50);
  EXPECT_EQ(smoke->particleCount(), 40) << "held at maxParticles";

  Time::setTimeScale(0.0f);
  smoke->Clear();
  Frames(50);
  // The time scale is global, not part of the engine, so it is put back before the check;
  // otherwise later tests would run with time standing still.
  Time::setTimeScale(1.0f);
  EXPECT_EQ(smoke->particleCount(), 0) << "paused game time emits nothing";
}

TEST_F(ParticleSystemTest, EmitPutsTheBurstWhereTheEmitterWasMovedTo) {
  // Contact sparks: moved to the contact point, then 10 at once, with emission off.
  ParticleSystem* sparks = Emitter("Sparks");
  Still(*sparks);
  sparks->emission.enabled = false;
  auto* renderer = sparks->gameObject().AddComponent<ParticleSystemRenderer>();
  sparks->startSize = 0.5f;
  Frames(5);
  EXPECT_EQ(sparks->particleCount(), 0);

  const Vector3 contact{3.0f, 0.5f, 42.0f};
  sparks->transform().setPosition(contact);
  // Emit reads the transform at the moment of the call; no frame has to pass between the move and
  // the burst.
  sparks->Emit(10);
  ASSERT_EQ(sparks->particleCount(), 10);
  for (const Particle& p : sparks->particles()) EXPECT_EQ(sparks->WorldPosition(p), contact);
  // All ten particles sit on one point with size 0.5, so the box is centred there and 0.5 wide on
  // each axis.
  EXPECT_EQ(renderer->bounds(), Bounds(contact, {0.5f, 0.5f, 0.5f})) << "the renderer's box holds the burst";

  // The next collision elsewhere: the first sparks stay in the world where they were made.
  const Vector3 next{-2.0f, 0.0f, 50.0f};
  sparks->transform().setPosition(next);
  Json ten = 10;
  // Calls Emit by component and method name, with the count as JSON. The argument holds a pointer
  // to ten, so that variable has to outlive the call.
  ASSERT_TRUE(InvokeOperation(sparks->gameObject(), "ParticleSystem", "Emit", OperationArgument{&ten, nullptr}));
  Frames(10);
  ASSERT_EQ(sparks->particleCount(), 20);
  int atContact = 0, atNext = 0;
  for (const Particle& p : sparks->particles()) {
    // Each comparison adds 0 or 1. Ten at both places shows that the move took none of the first
    // burst along.
    atContact += sparks->WorldPosition(p) == contact;
    atNext += sparks->WorldPosition(p) == next;
  }
  EXPECT_EQ(atContact, 10);
  EXPECT_EQ(atNext, 10);

  // A cone of radius 0.1 along the emitter's forward axis starts them on its disc around the point.
  sparks->shape = {EmitterShape::Cone, 20.0f, 0.1f, {}};
  sparks->startSpeed = 4.0f;
  // A quarter turn about y takes the forward axis from +z to +x, which is why the velocities are
  // compared with right.
  sparks->transform().setRotation(Quaternion::Euler(0, 90, 0));
  sparks->Clear();
  sparks->Emit(10);
  for (const Particle& p : sparks->particles()) {
    // The system simulates in world space, so the stored position can be compared with the contact
    // point directly.
    EXPECT_LE(Vector3::Distance(p.position, next), 0.1f + 1e-5f);
    EXPECT_LE(Vector3::Angle(p.velocity, Vector3::right()), 20.01f) << "along the turned forward axis";
  }
}

TEST_F(ParticleSystemTest, StopEndsEmissionClearRemovesAndActivationReplays) {
  ParticleSystem* boost = Emitter("Boost");
  boost->emission.rateOverTime = 50.0f;
  boost->startLifetime = 1.0f;
  // Half a second at 50 per second gives 25, and none of them is old enough to expire.
  Frames(25);
  const int alive = boost->particleCount();
  EXPECT_EQ(alive, 25);

  boost->Stop();
  EXPECT_FALSE(boost->isPlaying());
  EXPECT_EQ(boost->particleCount(), alive) << "stopping keeps the particles alive";
  // 0.7 s after the stop the particles from the first 0.2 s have passed their lifetime of 1 s,
  // while the later ones still live.
  Frames(35);
  EXPECT_GT(boost->particleCount(), 0);
  EXPECT_LT(boost->particleCount(), alive) << "no new ones, the old ones expire";
  // Together 61 frames, or 1.22 s, since the stop: longer than the lifetime, so even the youngest
  // particle is gone.
  Frames(26);
  EXPECT_EQ(boost->particleCount(), 0);
  EXPECT_FALSE(boost->isAlive());

  boost->Play();
  Frames(10);
  EXPECT_EQ(boost->particleCount(), 10);
  boost->Clear();
  EXPECT_EQ(boost->particleCount(), 0);
  EXPECT_TRUE(boost->isPlaying()) << "clearing does not stop";

  // Play on awake plays again whenever the object comes back; without it, only Play does.
  boost->Stop();
  boost->gameObject().SetActive(false);
  // The object becoming active again is what starts the system here; Play is not called.
  boost->gameObject().SetActive(true);
  EXPECT_TRUE(boost->isPlaying());
  boost->playOnAwake = false;
  boost->Stop();
  boost->gameObject().SetActive(false);
  boost->gameObject().SetActive(true);
  EXPECT_FALSE(boost->isPlaying());
  Frames(10);
  EXPECT_EQ(boost->particleCount(), 0);
}

TEST_F(ParticleSystemTest, WithoutLoopingItEmitsForItsDurationAndStopsWhenEmpty) {
  ParticleSystem* puff = Emitter("Puff");
  puff->looping = false;
  puff->duration = 1.0f;
  puff->emission.rateOverTime = 10.0f;
  // Three seconds pass, but emission ends with the duration after the first one.
  Frames(150);
  EXPECT_EQ(puff->particleCount(), 10) << "1 s of emission at 10 per second";
  EXPECT_TRUE(puff->isPlaying()) << "still playing while particles live";
  puff->Clear();
  // Clear itself does not end the playing state. The next frame finds the duration over and no
  // particles left, and stops the system then.
  Frames(1);
  EXPECT_FALSE(puff->isPlaying());

  puff->Play();
  // Two more seconds, of which the first emits again, so the count is 10 and not 20.
  Frames(100);
  EXPECT_EQ(puff->particleCount(), 10) << "Play starts the duration again";
}

// A scripted run: a moving, turning emitter with ranges, switches and a burst.
std::vector<Particle> ScriptedRun(std::uint32_t seed) {
  // Seeds the global generator before the engine and the emitter exist, so nothing left over from
  // an earlier run can enter this one.
  Random::InitState(seed);
  Engine engine;
  engine.NewEmptyScene("Run");
  auto* flame = Objects::Create("Flame")->AddComponent<ParticleSystem>();
  flame->startLifetime = {0.5f, 2.0f};
  flame->startSpeed = {1.0f, 8.0f};
  flame->startSize = {0.1f, 0.4f};
  flame->startRotation = {0.0f, 360.0f};
  flame->startColor = {Color(1, 0.2f, 0), Color(1, 0.9f, 0.2f)};
  flame->gravityModifier = 0.3f;
  flame->simulationSpace = SimulationSpace::World;
  flame->emission.rateOverTime = 40.0f;
  for (int frame = 0; frame < 120; ++frame) {
    // Moved before the tick, so the particles born in this frame start from this frame's pose.
    flame->transform().SetPositionAndRotation({0, 0, 0.3f * frame}, Quaternion::Euler(0, 2.0f * frame, 0));
    // Emission is off for frames 40 to 79, and the burst at frame 60 falls into that gap, so both
    // ways of emitting are covered.
    if (frame == 40) flame->emission.enabled = false;
    if (frame == 60) flame->Emit(10);
    if (frame == 80) flame->emission.enabled = true;
    engine.Tick(1.0f / 60.0f);
  }
  // Returned by value: the emitter is destroyed with the local engine at the end of the function.
  return flame->particles();
}

// A plain TEST without the fixture, because ScriptedRun makes an engine of its own for each run.
TEST(ParticleSystemDeterminism, TheSameSeedMakesTheSameParticles) {
  const std::vector<Particle> a = ScriptedRun(42), b = ScriptedRun(42), c = ScriptedRun(43);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position) << i;
    EXPECT_EQ(a[i].velocity, b[i].velocity) << i;
    EXPECT_EQ(a[i].color, b[i].color) << i;
    EXPECT_EQ(a[i].size, b[i].size) << i;
    EXPECT_EQ(a[i].rotation, b[i].rotation) << i;
  }
  EXPECT_NE(a.front().position, c.front().position) << "another seed, other particles";
}

TEST_F(ParticleSystemTest, SceneFilesSetEveryField) {
  ASSERT_TRUE(engine_->LoadSceneNow("Effects")) << engine_->lastLoadError();
  GameObject* sparksObject = Objects::Find("Sparks");
  ASSERT_NE(sparksObject, nullptr);
  auto* sparks = sparksObject->GetComponent<ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_FALSE(sparks->playOnAwake);
  // Loading a scene does not start a system whose playOnAwake is false.
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_FALSE(sparks->looping);
  EXPECT_FLOAT_EQ(sparks->duration, 0.5f);
  EXPECT_FLOAT_EQ(sparks->startLifetime.min, 0.3f);
  EXPECT_FLOAT_EQ(sparks->startLifetime.max, 0.6f);
  EXPECT_FLOAT_EQ(sparks->startSpeed.min, 6.0f);
  // Equal ends make the range a constant: the speed is 6 for each particle.
  EXPECT_FLOAT_EQ(sparks->startSpeed.max, 6.0f);
  EXPECT_FLOAT_EQ(sparks->startRotation.max, 360.0f);
  // 208 of 255 is about 0.816, so this value is checked with a small tolerance.
  EXPECT_NEAR(sparks->startColor.min.g, 208.0f / 255.0f, 1e-4f);
  EXPECT_EQ(sparks->startColor.max, Color(1, 0.4f, 0.1f, 1));
  EXPECT_EQ(sparks->endColorFactor, Color(1, 1, 1, 0));
  EXPECT_FLOAT_EQ(sparks->endSizeFactor, 0.5f);
  EXPECT_FLOAT_EQ(sparks->gravityModifier, 1.0f);
  EXPECT_EQ(sparks->simulationSpace, SimulationSpace::World);
  EXPECT_EQ(sparks->maxParticles, 200);
  EXPECT_FALSE(sparks->emission.enabled);
  EXPECT_EQ(sparks->shape.shapeType, EmitterShape::Sphere);
  EXPECT_FLOAT_EQ(sparks->shape.radius, 0.2f);
  auto* renderer = sparksObject->GetComponent<ParticleSystemRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->material.renderMode, Material::RenderMode::Additive);

  auto* smoke = Objects::Find("Smoke")->GetComponent<ParticleSystem>();
  EXPECT_TRUE(smoke->isPlaying());
  EXPECT_TRUE(smoke->emission.enabled) << "fields not given keep their defaults";
  EXPECT_FLOAT_EQ(smoke->emission.rateOverTime, 5.0f);
  EXPECT_FLOAT_EQ(smoke->shape.angle, 15.0f);
  EXPECT_EQ(smoke->startColor.min, smoke->startColor.max);

  // The wheel dust way: a copy of a template carries its settings, not its particles.
  sparks->Emit(5);
  GameObject* copy = Objects::Instantiate(*sparksObject, Vector3{0, 0, 9}, Quaternion::identity());
  auto* copied = copy->GetComponent<ParticleSystem>();
  // The original has five particles at the moment of copying, so zero here shows that they were
  // left behind.
  EXPECT_EQ(copied->particleCount(), 0);
  EXPECT_FLOAT_EQ(copied->startLifetime.max, 0.6f);
  EXPECT_EQ(copied->startColor.max, sparks->startColor.max);
  EXPECT_EQ(copied->shape.shapeType, EmitterShape::Sphere);
  copied->Emit(3);
  EXPECT_EQ(copied->particleCount(), 3);
  // The burst of the copy did not reach the original: the two keep separate particles.
  EXPECT_EQ(sparks->particleCount(), 5);
}

TEST_F(ParticleSystemTest, BadFieldsNameTheFileAndTheField) {
  struct Case {
    const char* scene;
    const char* pointer;
    const char* message;
  };
  // The pointer is the path to the faulty value, with places counted from 0: the first component
  // of the first object, and in the second case the upper end of the colour range.
  for (Case c : {Case{"Broken", "/objects/0/components/0/startLifetime", "expected a number or [min, max]"},
                 Case{"BrokenColor", "/objects/0/components/0/startColor/1", ""}}) {
    // A bad field makes the whole load fail, and the message is then read from the engine.
    EXPECT_FALSE(engine_->LoadSceneNow(c.scene));
    const std::string& error = engine_->lastLoadError();
    EXPECT_NE(error.find(std::string(c.scene) + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.pointer), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace

// Particle emitters: how many particles, for how long, where, and the same ones for the same seed.

#include <gtest/gtest.h>

#include <random>

#include "platform/particles/particle_emitter.hpp"

namespace platform {
namespace {

// No run that uses these settings comes near 100 s, so nothing expires and the particle count
// equals the number emitted.
EmitterSettings LongLived(float rate) {
  EmitterSettings s;
  s.startLifetime = 100.0f;
  s.rateOverTime = rate;
  return s;
}

// Drives an emitter with a fixed seed and a pose that tests may change between runs. The order of
// the members matters: random is built from engine, so engine has to be declared, and thereby
// initialised, first.
struct Stepper {
  std::mt19937 engine{1};
  UniformRandom random = UniformFrom(engine);
  Pose pose;
  void Run(ParticleEmitter& emitter, float seconds, float dt) {
    // The quotient is rounded, not cut off, because a float division such as 1 / 0.02 may land
    // just below 50 and would lose a step.
    for (int i = 0, steps = static_cast<int>(std::lround(seconds / dt)); i < steps; ++i)
      emitter.Update(dt, pose, random);
  }
};

TEST(ParticleEmitter, RateOverTimeEmitsItsCountPerSecond) {
  struct Case {
    float rate, seconds, dt;
    int expected;
  };
  // At 25 per second a step of 1/60 s owes about 0.42 of a particle, so many steps emit nothing,
  // while 100 per second at 0.1 s owes 10 in one step. Both must reach the same count as the plain
  // product of rate and time.
  const Case cases[] = {
      // rate  time   step        count
      {10.0f, 1.0f, 0.02f, 10},
      {25.0f, 1.0f, 1.0f / 60.0f, 25},  // the speed streaks at 100 km/h
      {50.0f, 2.0f, 0.02f, 100},
      {5.0f, 0.3f, 0.02f, 1},  // fractions carry over: 1.5 owed, 1 due
      {0.0f, 1.0f, 0.02f, 0},
      {100.0f, 0.5f, 0.1f, 50},  // several per step
  };
  for (const Case& c : cases) {
    // A new emitter for each case, so no owed fraction carries over from the case before.
    ParticleEmitter emitter(LongLived(c.rate));
    Stepper stepper;
    stepper.Run(emitter, c.seconds, c.dt);
    EXPECT_EQ(emitter.particleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
  }
}

TEST(ParticleEmitter, EmitAddsAtOnceWhateverTheEmissionSays) {
  EmitterSettings s = LongLived(0.0f);
  s.maxParticles = 25;
  s.playOnAwake = false;
  ParticleEmitter emitter(s);
  Stepper stepper;
  EXPECT_FALSE(emitter.isPlaying());
  // A burst needs neither a playing emitter nor a rate: this one is stopped and its rate is zero.
  emitter.Emit(10, stepper.pose, stepper.random);
  EXPECT_EQ(emitter.particleCount(), 10);
  emitter.Emit(10, stepper.pose, stepper.random);
  // 20 particles are alive and the limit is 25, so this burst adds 5 of its 10.
  emitter.Emit(10, stepper.pose, stepper.random);
  EXPECT_EQ(emitter.particleCount(), 25) << "never beyond maxParticles";
  // Alive means that particles exist; the emitter itself has not been playing at any point here.
  EXPECT_TRUE(emitter.isAlive());
}

TEST(ParticleEmitter, ParticlesExpireAtTheEndOfTheirLifetime) {
  EmitterSettings s;
  s.startLifetime = 1.0f;
  s.playOnAwake = false;
  ParticleEmitter emitter(s);
  Stepper stepper;
  emitter.Emit(5, stepper.pose, stepper.random);
  // One step of 0.5 s. Two of them add up to exactly 1.0 in binary, so the second run tests the
  // moment when age equals lifetime, and by then the particle is gone.
  stepper.Run(emitter, 0.5f, 0.5f);
  EXPECT_EQ(emitter.particleCount(), 5);
  stepper.Run(emitter, 0.5f, 0.5f);
  EXPECT_EQ(emitter.particleCount(), 0);
  EXPECT_FALSE(emitter.isAlive());

  // Lifetimes drawn from a range: each particle lives its own.
  s.startLifetime = {0.5f, 1.5f};
  ParticleEmitter ranged(s);
  ranged.Emit(200, stepper.pose, stepper.random);
  stepper.Run(ranged, 1.0f, 0.01f);
  // After 1 s about half of the lifetimes between 0.5 and 1.5 have ended, so some 100 of 200
  // remain. The limits lie more than five standard deviations (about 7 each) away from that.
  EXPECT_GT(ranged.particleCount(), 60);
  EXPECT_LT(ranged.particleCount(), 140);
  for (const Particle& p : ranged.particles()) EXPECT_GT(p.lifetime, p.age);
}

TEST(ParticleEmitter, StopEndsEmissionAndClearRemoves) {
  ParticleEmitter emitter(LongLived(50.0f));
  Stepper stepper;
  stepper.Run(emitter, 1.0f, 0.02f);
  EXPECT_EQ(emitter.particleCount(), 50);
  // The settings can be changed on a live emitter and take effect from the next update.
  emitter.settings().emissionEnabled = false;
  stepper.Run(emitter, 1.0f, 0.02f);
  EXPECT_EQ(emitter.particleCount(), 50) << "emission off";
  emitter.settings().emissionEnabled = true;
  emitter.Stop();
  stepper.Run(emitter, 1.0f, 0.02f);
  EXPECT_EQ(emitter.particleCount(), 50) << "stopped: the alive ones stay";
  EXPECT_FALSE(emitter.isPlaying());
  EXPECT_TRUE(emitter.isAlive());
  emitter.Play();
  stepper.Run(emitter, 0.2f, 0.02f);
  // 0.2 s at 50 per second adds 10. The two seconds spent switched off and stopped are not made up
  // for.
  EXPECT_EQ(emitter.particleCount(), 60);
  // With true, Stop also removes the living particles, which the plain call above left alone.
  emitter.Stop(true);
  EXPECT_EQ(emitter.particleCount(), 0);
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  EmitterSettings s;
  s.startSpeed = {1.0f, 8.0f};
  s.startSize = {0.1f, 0.5f};
  s.startColor = {Color(1, 0, 0), Color(1, 1, 0)};
  s.startLifetime = {1.0f, 3.0f};
  s.gravityModifier = 0.5f;
  s.simulationSpace = SimulationSpace::World;
  s.rateOverTime = 40.0f;
  // Each run builds its own emitter and engine, so nothing carries over but the seed. The
  // particles are returned as a copy, because the emitter ends with the call.
  auto run = [&](unsigned seed) {
    ParticleEmitter emitter(s);
    std::mt19937 engine(seed);
    UniformRandom random = UniformFrom(engine);
    for (int i = 0; i < 100; ++i) {
      // The emitter moves 0.3 and turns 2 degrees per step, so a particle's result also depends on
      // the step in which it was born.
      Pose pose{{0.0f, 0.0f, 0.3f * i}, Quaternion::Euler(0.0f, 2.0f * i, 0.0f)};
      // The burst draws from the same random stream as the regular emission, so its place in the
      // sequence affects what follows.
      if (i == 50) emitter.Emit(10, pose, random);
      emitter.Update(0.02f, pose, random);
    }
    return emitter.particles();
  };
  const std::vector<Particle> a = run(42), b = run(42), c = run(43);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared without a tolerance: the same draws in the same order must give identical values.
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_EQ(a[i].color, b[i].color);
    EXPECT_EQ(a[i].size, b[i].size);
  }
  EXPECT_NE(a.front().position, c.front().position) << "another seed, other particles";
}

TEST(ParticleEmitter, WorldParticlesStayBehindLocalOnesFollow) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    EmitterSettings s;
    s.startSpeed = 0.0f;
    s.shape = EmitterShape::Box;
    // A box without size and a speed of zero put the particle exactly on the emitter, whatever the
    // random numbers are.
    s.boxSize = Vector3::zero();
    s.playOnAwake = false;
    s.simulationSpace = space;
    ParticleEmitter emitter(s);
    Stepper stepper;
    emitter.Emit(1, stepper.pose, stepper.random);
    stepper.pose.position = {10.0f, 0.0f, 0.0f};
    stepper.Run(emitter, 0.1f, 0.1f);
    // The pose has moved since the particle was emitted. In world space the stored position stands
    // by itself; in local space the present pose is applied, which gives x = 10.
    Vector3 world = emitter.WorldPosition(emitter.particles()[0], stepper.pose);
    EXPECT_EQ(world, space == SimulationSpace::World ? Vector3::zero() : Vector3(10.0f, 0.0f, 0.0f));
  }
}

TEST(ParticleEmitter, GravityAndEndOfLifeFactors) {
  EmitterSettings s;
  s.startSpeed = 0.0f;
  s.startLifetime = 2.0f;
  s.startSize = 2.0f;
  s.endSizeFactor = 0.0f;
  s.endColorFactor = Color(1, 1, 1, 0);
  s.gravityModifier = 2.0f;
  s.playOnAwake = false;
  ParticleEmitter emitter(s);
  Stepper stepper;
  emitter.Emit(1, stepper.pose, stepper.random);
  stepper.Run(emitter, 1.0f, 0.01f);
  const Particle& p = emitter.particles()[0];
  // 100 steps of 0.01 s make 1 s, so the speed is 9.81 × 2 = 19.62 downwards; the tolerance covers
  // the rounding of the many additions.
  EXPECT_NEAR(p.velocity.y, -9.81f * 2.0f * 1.0f, 1e-3f);
  // At age 1 of 2 the factors are halfway to zero: the size goes from 2 to 1 and the alpha from 1
  // to 0.5. The particle holds these current values, not the ones it started with.
  EXPECT_NEAR(p.size, 1.0f, 1e-4f) << "half way through its life";
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

TEST(ParticleEmitter, ShapesEmitWhereTheySay) {
  struct Case {
    EmitterShape shape;
    const char* name;
  };
  for (Case c : {Case{EmitterShape::Cone, "cone"}, Case{EmitterShape::Sphere, "sphere"}, Case{EmitterShape::Box, "box"}}) {
    EmitterSettings s;
    // The settings are filled in for all three shapes; the checks below show which of them matter
    // to which shape.
    s.shape = c.shape;
    s.angle = 20.0f;
    s.radius = 0.5f;
    s.boxSize = {1.0f, 2.0f, 0.5f};
    s.direction = Vector3::up();
    s.startSpeed = 1.0f;
    s.playOnAwake = false;
    ParticleEmitter emitter(s);
    Stepper stepper;
    emitter.Emit(300, stepper.pose, stepper.random);
    for (const Particle& p : emitter.particles()) {
      switch (c.shape) {
        case EmitterShape::Cone:
          EXPECT_LE(Vector3::Angle(p.velocity, Vector3::up()), 20.01f);
          EXPECT_NEAR(p.position.y, 0.0f, 1e-6f) << "on the disc across the direction";
          EXPECT_LE(p.position.magnitude(), 0.5f + 1e-6f);
          break;
        case EmitterShape::Sphere:
          EXPECT_LE(p.position.magnitude(), 0.5f + 1e-6f);
          EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-5f);
          break;
        case EmitterShape::Box:
          // The box is centred on the emitter, so the limits are half of boxSize: 0.5, 1 and 0.25.
          EXPECT_LE(std::fabs(p.position.x), 0.5f);
          EXPECT_LE(std::fabs(p.position.y), 1.0f);
          EXPECT_LE(std::fabs(p.position.z), 0.25f);
          EXPECT_EQ(p.velocity, Vector3::up());
          break;
      }
    }
  }
}

}  // namespace
}  // namespace platform

// Effects of the crash: the slow-motion moment at the first big impact (time and the sounds' pitch
// slow for half a real second, once per run; gentle crashes and headless runs that did not ask for
// it change nothing), and the wheels' dust in the ground's colour.

#include "platform/audio/audio_system.hpp"
#include "platform/device/device.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/render/particle_renderer.hpp"
#include "vehicle/c_ground_dust.hpp"
#include "vehicle/c_slow_motion.hpp"
#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

class SlowMotionTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    wasHeadless = Device::headless();
    Time::setTimeScale(1);
  }
  void TearDown() override {
    Time::setTimeScale(1);
    Device::SetHeadless(wasHeadless);
    VehicleWorld::TearDown();
  }
  float Pitch() { return engine->System<AudioSystem>().engine().masterPitch(); }
  bool wasHeadless = false;
};

TEST_F(SlowMotionTest, TheFirstBigImpactSlowsTimeAndPitchForHalfARealSecondOnce) {
  struct Case {
    const char* name;
    float speedBeforeImpact;
    bool headless, playInHeadless;
    bool slows;
  };
  const Case cases[] = {
      {"a big impact in a window", 80, false, false, true},
      {"a gentle crash", 20, false, false, false},
      {"headless, not asked", 80, true, false, false},
      {"headless, asked", 80, true, true, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Device::SetHeadless(c.headless);
    GameObject* car = Objects::Create("Car");
    C_CarController* controller = car->AddComponent<C_CarController>();
    C_SlowMotion* slow = Objects::Create("SlowMotion")->AddComponent<C_SlowMotion>();
    slow->playInHeadless = c.playInHeadless;
    controller->speed = c.speedBeforeImpact;
    Steps(2);
    controller->isCrashed = true;
    controller->speed = 5;  // the impact took the speed
    Steps(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.slows ? 0.3f : 1.0f) << c.name;
    EXPECT_FLOAT_EQ(Pitch(), c.slows ? 0.3f : 1.0f) << c.name;
    // Still slow after 0.4 s of real time; half a second later (frames of 0.02 s unscaled) time runs as before.
    Steps(20);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.slows ? 0.3f : 1.0f) << c.name;
    Steps(6);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << c.name;
    EXPECT_FLOAT_EQ(Pitch(), 1.0f) << c.name;
    if (!c.slows) continue;
    // A second big impact in the same run does not slow again.
    controller->isCrashed = false;
    controller->speed = 90;
    Steps(1);
    controller->isCrashed = true;
    Steps(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << c.name << ": a second impact";
  }
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

TEST_F(VehicleWorld, WheelDustTakesTheLevelsGroundColour) {
  C_CarController* car = Objects::Create("Car")->AddComponent<C_CarController>();
  GameObject* dust = Objects::Create("Dust");
  dust->AddComponent<ParticleSystem>();
  auto* renderer = dust->AddComponent<ParticleSystemRenderer>();
  car->wheels.resize(2);
  car->wheels[1].particles = dust->GetComponent<ParticleSystem>();
  const Color sand{0.9f, 0.8f, 0.6f, 1};
  Objects::Create("GroundDust")->AddComponent<C_GroundDust>()->color = sand;
  Steps(1);
  EXPECT_EQ(renderer->material.color, sand);
}

}  // namespace
}  // namespace vehicle_test

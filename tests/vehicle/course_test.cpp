// One whole launch on the physics test course, headless: the car accelerates under throttle, leaves
// the ramp through the launch trigger, flies, lands, slides with skid marks and comes to rest crashed.

#include <algorithm>
#include <cstdio>

#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

// Runs the PhysicsCourse scene from the run-up to standstill in one loop over physics steps. Until
// Islaunched is set, the loop only tracks the top speed; afterwards it records the launch point,
// peak height, last position before landing and how long the car has been slow on the ground. The
// checks at the end judge these records, while launches are counted separately by a static
// listener whose counter is cleared in SetUp.
class CourseTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    Resources::SetRoot(CRASHGAME_SOURCE_ASSETS);
    C_Settings::Reset();
    C_CarController::isvehiclelaunchedevent.Add(&CourseTest::CountLaunch);
    launches = 0;
  }
  void TearDown() override {
    Input::SetKey("up", false);
    VehicleWorld::TearDown();
  }
  static void CountLaunch() { ++launches; }
  static inline int launches = 0;
};

TEST_F(CourseTest, ACarRunsUpLaunchesFliesLandsSlidesAndComesToRestCrashed) {
  LogCapture log;
  ASSERT_TRUE(engine->LoadSceneNow("PhysicsCourse")) << engine->lastLoadError();
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  GameObject* vehicle = Objects::Find("Vehicle");
  ASSERT_NE(vehicle, nullptr);
  C_CarController* car = vehicle->GetComponent<C_CarController>();
  ASSERT_NE(car, nullptr);

  float topRunUpKmh = 0, launchKmh = 0, launchZ = 0, peakY = 0, landZ = 0;
  int airborneSteps = 0, restSteps = 0;
  bool sawBoost = false;
  // At most 3000 steps, one minute at 0.02 s; 100 restful steps in a row end the loop sooner.
  for (int step = 0; step < 60 * 50 && restSteps < 100; ++step) {
    Steps(1);
    const Vector3 p = car->transform().position();
    if (!car->Islaunched) {
      topRunUpKmh = std::max(topRunUpKmh, car->speed);
      continue;
    }
    // Zero means not recorded yet, which works because the launch lies near z = 105.
    if (launchZ == 0) {
      launchZ = p.z;
      launchKmh = car->speed;
    }
    sawBoost = sawBoost || car->Isboosterapplied;
    bool grounded = false;
    for (const Wheel& w : car->wheels) grounded = grounded || w.wheelCollider->isGrounded();
    if (!car->Isonground) {
      peakY = std::max(peakY, p.y);
      if (!grounded) ++airborneSteps;
      // Overwritten until Isonground is set, so it ends as the last position before landing.
      landZ = p.z;
    }
    // One faster or airborne step starts the count again, so a brief pause does not pass for rest.
    restSteps = car->Isonground && car->speed < 1.0f ? restSteps + 1 : 0;
    if (step % 25 == 0)
      std::printf("t=%5.2f z=%7.2f y=%6.2f v=%6.1f km/h ground=%d crashed=%d marks=%d drag=%.1f score=%d\n",
                  step * kStep, p.z, p.y, car->speed, car->Isonground, car->isCrashed,
                  car->skidmarks ? car->skidmarks->numMarks : -1, car->Dragvalue, car->crashScore);
  }
  std::printf("run-up top %.1f km/h, launch at z=%.1f with %.1f km/h, peak y %.1f, landed at z=%.1f, %d steps airborne\n",
              topRunUpKmh, launchZ, launchKmh, peakY, landZ, airborneSteps);
  EXPECT_GT(topRunUpKmh, 50.0f) << "the throttle drives the run-up (engine level 0)";
  EXPECT_EQ(launches, 1);
  EXPECT_NEAR(launchZ, 105.0f, 3.0f) << "launched just past the ramp's lip";
  EXPECT_TRUE(sawBoost);
  EXPECT_GT(airborneSteps, 25) << "at least half a second in the air";
  EXPECT_GT(peakY, 4.0f);
  EXPECT_GT(landZ, launchZ + 12.0f);
  EXPECT_TRUE(car->Isonground);
  EXPECT_EQ(car->rigid->constraints, RigidbodyConstraints::None);
  EXPECT_GT(car->skidmarks->numMarks, 20) << "it slid with skid marks";
  EXPECT_GT(car->Dragvalue, 0.0f);
  EXPECT_TRUE(car->isCrashed);
  EXPECT_GT(car->crashScore, 0) << "it ran into obstacles";
  EXPECT_EQ(restSteps, 100) << "at rest";
}

}  // namespace
}  // namespace vehicle_test

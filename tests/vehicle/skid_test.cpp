// The skid step: when a wheel leaves a mark, how trails end, the drag value and its event, and the
// landing that a sliding wheel reports.

#include <vector>

#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

std::vector<int> g_dragReports;
void RecordDrag(int score) { g_dragReports.push_back(score); }

class SkidTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    g_dragReports.clear();
    MakeFloor();
    car = SpawnCar({0, 0.3f, 0});
    ASSERT_NE(car, nullptr);
    Seconds(1.5f);  // settle on the springs: every wheel touches the floor
    ASSERT_NE(car->skidmarks.get(), nullptr) << "the settings' template made the scene's skid-mark builder";
    for (const Wheel& w : car->wheels) ASSERT_TRUE(w.wheelCollider->isGrounded());
  }
  /// One skid step with every wheel at `slip` and the body at `velocity` (the physics stays still).
  void SkidStep(float slip, Vector3 velocity) {
    for (Wheel& w : car->wheels) w.slip = slip;
    car->rigid->SetVelocity(velocity);
    car->FixedUpdate();
  }
  C_CarController* car = nullptr;
};

TEST_F(SkidTest, MarksNeedMoreThanAQuarterSlipAndMoreThanOneMetrePerSecond) {
  struct Case {
    float slip;
    Vector3 velocity;
    bool marks;
  };
  const Case cases[] = {
      {0.25f, {0, 0, 10}, false},   // slip at the threshold
      {0.26f, {0, 0, 10}, true},
      {0.9f, {0, 0, 1}, false},     // exactly 1 m/s
      {0.9f, {0, 0, 1.01f}, true},
      {0.9f, {0.8f, 0, 0.7f}, true},  // the speed, not one component, counts
  };
  for (const Case& c : cases) {
    const int before = car->skidmarks->numMarks;
    for (Wheel& w : car->wheels) w.lastSkidmark = 5;  // an open trail
    SkidStep(c.slip, c.velocity);
    const int added = car->skidmarks->numMarks - before;
    EXPECT_EQ(added, c.marks ? 4 : 0) << "slip " << c.slip << ", speed " << c.velocity.magnitude();
    for (const Wheel& w : car->wheels) {
      if (c.marks) EXPECT_GE(w.lastSkidmark, before);
      else EXPECT_EQ(w.lastSkidmark, -1) << "the trail ends";
    }
  }
}

TEST_F(SkidTest, TrailsLinkEachWheelsMarksAndSitAheadOfTheContactByTwoSteps) {
  SkidStep(0.6f, {0, 0, 10});
  std::vector<int> first;
  for (const Wheel& w : car->wheels) first.push_back(w.lastSkidmark);
  SkidStep(0.6f, {0, 0, 10});
  for (std::size_t i = 0; i < car->wheels.size(); ++i) {
    const Wheel& w = car->wheels[i];
    const markSection& mark = car->skidmarks->skidmarks[static_cast<std::size_t>(w.lastSkidmark)];
    EXPECT_EQ(mark.lastIndex, first[i]);
    WheelHit contact;
    ASSERT_TRUE(w.wheelCollider->GetGroundHit(contact));
    // contact + velocity × 2 steps, lifted by the builder's ground offset
    EXPECT_NEAR(mark.pos.z, contact.point.z + 10 * 2 * kStep, 1e-3f);
    EXPECT_NEAR(mark.pos.y, contact.point.y + 0.02f, 1e-3f);
    EXPECT_FLOAT_EQ(mark.intensity, 0.6f);
  }
}

TEST_F(SkidTest, NoDragDuringTheRunUp) {
  car->isControllable = true;
  SkidStep(0.6f, {0, 0, 10});
  EXPECT_EQ(car->Dragvalue, 0.0f);
  EXPECT_FALSE(car->Isonground);
}

TEST_F(SkidTest, DragEventFirstFiresOnTheTwoHundredFiftiethIncrementWithFifty) {
  car->isControllable = false;
  C_GameManager::_checkdragowevent.Add(&RecordDrag);
  int firstStep = -1;
  std::size_t reportsInFirstStep = 0;
  for (int step = 1; step <= 70; ++step) {
    std::size_t before = g_dragReports.size();
    SkidStep(0.6f, {0, 0, 10});
    if (firstStep < 0 && g_dragReports.size() > before) {
      firstStep = step;
      reportsInFirstStep = g_dragReports.size() - before;
    }
  }
  // In single precision the 250th 0.2 (the second wheel of step 63) first passes 50.
  EXPECT_EQ(firstStep, 63);
  EXPECT_EQ(reportsInFirstStep, 3u);
  ASSERT_FALSE(g_dragReports.empty());
  EXPECT_EQ(g_dragReports.front(), 50);
  // Then every sliding wheel-step reports the rounded running value: 8 steps × 4 wheels after step 62.
  EXPECT_EQ(g_dragReports.size(), 3u + 7 * 4);
  EXPECT_EQ(g_dragReports.back(), 56);
  EXPECT_NEAR(car->Dragvalue, 70 * 0.8f, 1e-3f);
}

TEST_F(SkidTest, FirstMarkAfterTheLaunchLandsTheVehicleAndFreesItsBody) {
  car->isControllable = false;
  car->Islaunched = true;
  car->rigid->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                             RigidbodyConstraints::FreezeRotationZ);
  SkidStep(0.2f, {0, 0, 10});
  EXPECT_FALSE(car->Isonground);
  EXPECT_EQ(car->rigid->constraints, kCourseHold);
  SkidStep(0.6f, {0, 0, 10});
  EXPECT_TRUE(car->Isonground);
  EXPECT_EQ(car->rigid->constraints, RigidbodyConstraints::None);
}

TEST_F(SkidTest, AWheelInTheAirLeavesNoMarkWhateverItsLastSlip) {
  car->rigid->SetPosition(car->transform().position() + Vector3{0, 5, 0});
  PhysicsSystem::Get().FixedStep(kStep);
  for (const Wheel& w : car->wheels) ASSERT_FALSE(w.wheelCollider->isGrounded());
  car->isControllable = false;
  const int before = car->skidmarks->numMarks;
  SkidStep(0.9f, {0, 0, 10});
  EXPECT_EQ(car->skidmarks->numMarks, before);
  EXPECT_FALSE(car->Isonground);
  EXPECT_EQ(car->Dragvalue, 0.0f);
}

TEST_F(SkidTest, WithoutABuilderTheSkidStepIsSkipped) {
  Objects::Destroy(&car->skidmarks->gameObject());
  car->isControllable = false;
  SkidStep(0.9f, {0, 0, 10});
  EXPECT_EQ(car->Dragvalue, 0.0f);
  for (const Wheel& w : car->wheels) EXPECT_FLOAT_EQ(w.wheelCollider->brakeTorque, 1000.0f);
}

}  // namespace
}  // namespace vehicle_test

// The flip counter: half turns from the reported Euler angles, the shared count of both axes, and
// what a real backflip gives through the platform's decomposition.

#include <vector>

#include "vehicle/checkrotation.hpp"
#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

std::vector<int> g_flipReports;
void RecordFlip(int score) { g_flipReports.push_back(score); }

class FlipTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    g_flipReports.clear();
    C_GameManager::_checkflipnowevent.Add(&RecordFlip);
    counter = Objects::Create("Car")->AddComponent<Checkrotation>();
  }
  Checkrotation* counter = nullptr;
};

TEST_F(FlipTest, FallingPitchReportsEachHalfTurnAndRisingPitchNothing) {
  counter->Count(0, 0);  // the first step only lifts the threshold
  EXPECT_FLOAT_EQ(counter->fliptest, 1.0f);
  float pitch = 0;
  std::vector<std::pair<int, int>> reports;  // (step, score)
  for (int step = 1; step <= 36; ++step) {
    pitch = pitch - 10 < 0 ? pitch + 350 : pitch - 10;
    std::size_t before = g_flipReports.size();
    counter->Count(pitch, 0);
    if (g_flipReports.size() > before) reports.push_back({step, g_flipReports.back()});
  }
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{18, 1000}, {36, 2000}}));
  // Rising pitch adds nothing.
  for (int step = 0; step < 36; ++step) counter->Count(static_cast<float>((step * 10) % 360), 0);
  EXPECT_FLOAT_EQ(counter->WindupRotation, 360.0f);
  EXPECT_EQ(g_flipReports.size(), 2u);
}

TEST_F(FlipTest, WrapAroundCountsTheShortWayDownOnly) {
  struct Case {
    float from, to, counted;
  };
  const Case cases[] = {{5, 355, 10}, {355, 5, 0}, {180, 0, 180}, {0, 180, 0}, {90, 80, 10}};
  for (const Case& c : cases) {
    Checkrotation fresh;
    fresh.currentRotation = c.from;
    fresh.Count(c.to, 0);
    EXPECT_FLOAT_EQ(fresh.WindupRotation, c.counted) << c.from << " -> " << c.to;
  }
}

TEST_F(FlipTest, RollHalfTurnReportsOneHundred) {
  counter->Count(0, 0);
  float roll = 0;
  for (int step = 0; step < 18; ++step) {
    roll = roll - 10 < 0 ? roll + 350 : roll - 10;
    counter->Count(0, roll);
  }
  EXPECT_EQ(g_flipReports, (std::vector<int>{100}));
}

TEST_F(FlipTest, BothAxesShareOneCount) {
  counter->Count(0, 0);
  counter->Count(0, 180);  // roll rising from 0: nothing
  counter->Count(0, 0);    // roll falling 180 → 0: a half turn
  EXPECT_EQ(g_flipReports, (std::vector<int>{100}));
  // The first pitch half turn meets the threshold the roll already lifted: no report; the second does.
  counter->Count(180, 0);
  counter->Count(0, 0);
  EXPECT_EQ(g_flipReports, (std::vector<int>{100}));
  counter->Count(180, 0);
  counter->Count(0, 0);
  EXPECT_EQ(g_flipReports, (std::vector<int>{100, 2000}));
}

TEST_F(FlipTest, ABackflipThroughTheEulerDecompositionCountsHalfTurnsOfPitchAndRoll) {
  // Nose up and over, 10° a step. The decomposition keeps pitch within ±90°: past the vertical it
  // turns yaw and roll by 180°, so a full backflip counts 180° of pitch (the two quarters where the
  // reported pitch falls) and 180° of roll (the jump back from 180° to 0° at three quarters).
  Transform& t = counter->transform();
  std::vector<std::pair<int, int>> reports;
  for (int degrees = 0; degrees <= 720; degrees += 10) {
    t.setRotation(Quaternion::Euler(-static_cast<float>(degrees), 0, 0));
    std::size_t before = g_flipReports.size();
    counter->FixedUpdate();
    if (g_flipReports.size() > before) reports.push_back({degrees, g_flipReports.back()});
  }
  EXPECT_NEAR(counter->WindupRotation, 360.0f, 0.1f);  // the decomposition rounds near the vertical
  EXPECT_NEAR(counter->WindupRotationz, 360.0f, 0.1f);
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{270, 100}, {630, 200}}));
}

TEST_F(FlipTest, WithoutSubscribersTheCounterStillCounts) {
  C_GameManager::_checkflipnowevent.Clear();
  counter->Count(0, 0);
  counter->Count(180, 0);
  counter->Count(0, 0);
  EXPECT_FLOAT_EQ(counter->WindupRotation, 180.0f);
  EXPECT_FLOAT_EQ(counter->fliptest, 2.0f);
  EXPECT_TRUE(g_flipReports.empty());
}

}  // namespace
}  // namespace vehicle_test

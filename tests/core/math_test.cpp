// Euler angles in the game's convention, interpolation and spring smoothing.

#include <gtest/gtest.h>

#include "platform/core/input.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"

using namespace platform;

namespace {

// Checks the math, random and input helpers against values worked out by hand, mostly within a
// tolerance because the results are rounded floats. The Euler cases rotate known axes or turn
// angles into a quaternion and back, while the smoothing and input cases step a value frame by
// frame. Random and Input keep static state between calls, so their tests seed or reset it first.
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EulerTest, RollThenPitchThenYaw) {
  // Roll 90 about z takes +x to +y; then yaw 90 about y leaves +y alone.
  ExpectVec(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up());
  // Yaw 90 turns forward (+z) to +x; a negative pitch raises the nose.
  ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  EXPECT_GT((Quaternion::Euler(-30, 0, 0) * Vector3::forward()).y, 0.4f);
}

TEST(EulerTest, DecompositionStaysInRangeWithPitchWithinNinety) {
  // Angles are in degrees as pitch, yaw, roll. Each reading is brought into [0, 360), so -10 comes
  // back as 350 and 370 as 10; in the last case 280 stands for a pitch of -80.
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},
      // Pitch past the vertical comes back as pitch 80 with yaw and roll turned half way round.
      {{100, 0, 0}, {80, 180, 180}},
      {{-100, 0, 0}, {280, 180, 180}},
  };
  for (auto& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    ExpectVec(e, c.out, 2e-3f);
    // Whatever the angles, they describe the same rotation.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), Quaternion::Euler(c.in)), 0.05f);
  }
}

// At pitch 90 yaw and roll turn about the same axis, so 30 and 40 cannot be told apart again. Only
// the pitch and the rotation as a whole are compared.
TEST(EulerTest, GimbalLockStillRoundTrips) {
  Quaternion q = Quaternion::Euler(90, 30, 40);
  Vector3 e = q.eulerAngles();
  EXPECT_NEAR(e.x, 90, 1e-2f);
  EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 0.1f);
}

TEST(InterpolationTest, ClampsItsParameter) {
  EXPECT_FLOAT_EQ(mathf::Lerp(1, 10, 2.0f), 10);
  EXPECT_FLOAT_EQ(mathf::Lerp(1, 10, -1.0f), 1);
  EXPECT_FLOAT_EQ(mathf::Lerp(0, -275, 130.0f / 260.0f), -137.5f);
  ExpectVec(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), {2, 4, 6});
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.5f), a), 45, 1e-2f);
  // Both halves are needed: rounding up would give 3 and 4, cutting off the fraction 2 and 3.
  EXPECT_EQ(mathf::RoundToInt(2.5f), 2) << "halves round to even";
  EXPECT_EQ(mathf::RoundToInt(3.5f), 4);
}

TEST(InterpolationTest, SpringSmoothingRemembersVelocityAndSettles) {
  float v = 0, x = 0;
  std::vector<float> path;
  // 120 steps of 1/60 s make 2 s, well over six times the 0.3 s smoothing time. The call updates
  // v, which must be handed back in each step.
  for (int i = 0; i < 120; ++i) {
    x = mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
    path.push_back(x);
  }
  EXPECT_TRUE(std::is_sorted(path.begin(), path.end())) << "critically damped: no overshoot";
  EXPECT_NEAR(x, 10, 0.05f);
  EXPECT_GT(path[10], 0.5f);
  float v2 = 0;
  float once = mathf::SmoothDamp(0, 10, v2, 0.3f, 1.0f / 60.0f);
  EXPECT_GT(v2, 0) << "velocity carries to the next call";
  EXPECT_FLOAT_EQ(once, path[0]);
}

TEST(RandomTest, SeededAndIntRangeExcludesTheTop) {
  Random::InitState(7);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 3));
  Random::InitState(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 3), a[static_cast<std::size_t>(i)]);
  EXPECT_EQ(*std::max_element(a.begin(), a.end()), 2);
  // An empty range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
}

TEST(InputTest, VerticalAxisMovesTowardThePressedValue) {
  Input::Reset();
  Input::SetKey("up", true);
  Input::BeginFrame(0.1f);
  // One frame of 0.1 s gives 0.3, a rate of 3 per second; ten more would reach 3.3, so the axis
  // must stop at 1.
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);
  EXPECT_TRUE(Input::GetKeyDown("up"));
  for (int i = 0; i < 10; ++i) Input::BeginFrame(0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  EXPECT_FALSE(Input::GetKeyDown("up"));
  Input::SetKey("up", false);
  Input::SetKey("s", true);
  Input::BeginFrame(0.1f);
  // Without the snap the axis would only have come down from 1 to 0.7.
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5f) << "snaps through zero when reversed";
  Input::SetKey("s", false);
  for (int i = 0; i < 10; ++i) Input::BeginFrame(0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
  Input::Reset();
}

}  // namespace

// Tweens: timing, delay, eases, loop types, callbacks, cancellation and real-time tweens.

#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

using namespace platform;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  // The engine is a member, so each test has its own, and the empty scene gives the object a place
  // to live.
  void SetUp() override {
    engine.NewEmptyScene();
    obj = Objects::Create("t");
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.Tick(dt);
  }
  Engine engine;
  GameObject* obj = nullptr;
};

TEST_F(TweenTest, MovesOverItsTimeAfterItsDelayAndCompletesOnce) {
  int completed = 0;
  // At 0.1 s a frame the first five frames use up the delay and the next five reach half of the
  // second, x = 5. The last six go one frame past the end, so rounding in the summed time cannot
  // leave the tween unfinished.
  Tween::MoveLocal(obj, {10, 0, 0}, 1.0f).setDelay(0.5f).setOnComplete([&] { ++completed; });
  Frames(5);
  EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 0.0f) << "still waiting out the delay";
  Frames(5);
  EXPECT_NEAR(obj->transform().localPosition().x, 5.0f, 1e-4f);
  Frames(6);
  EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, PingPongGoesThereAndBackAndLoopRestarts) {
  std::vector<float> values;
  Tween::Value(obj, 0, 1, 0.5f).setLoopType(LoopType::PingPong, 2).setOnUpdate([&](float v) { values.push_back(v); });
  Frames(12);
  // Two cycles of 0.5 s make ten updates; the two frames beyond them deliver none. Index 4 is the
  // far end and index 9 the return to the start.
  ASSERT_EQ(values.size(), 10u);
  EXPECT_NEAR(values[4], 1.0f, 1e-5f);
  EXPECT_NEAR(values[9], 0.0f, 1e-5f) << "the second cycle comes back";
  Tween::Scale(obj, {2, 2, 2}, 0.2f).setFrom(Vector3{1, 1, 1}).setLoopType(LoopType::Loop);
  Frames(3);
  // After 0.1, 0.2 and 0.3 s the scale is 1.5, 2 and, one step into the second cycle, 1.5 again.
  // This tween has no cycle count and stays alive, while the value tween above is gone, hence a
  // count of 1.
  EXPECT_NEAR(obj->transform().localScale().x, 1.5f, 1e-4f) << "restarted from the start";
  EXPECT_EQ(Tween::Count(), 1u);
}

TEST_F(TweenTest, CancelStopsWithoutCompletingAndDestroyStopsToo) {
  bool completed = false;
  Tween::Move(obj, {0, 5, 0}, 1.0f).setOnComplete([&] { completed = true; });
  Frames(2);
  EXPECT_TRUE(Tween::IsTweening(obj));
  Tween::Cancel(obj);
  Frames(20);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(Tween::IsTweening(obj));
  Tween::Move(obj, {0, 5, 0}, 1.0f);
  // Destroying the target ends its tween without a call to Cancel.
  Objects::Destroy(obj);
  Frames(2);
  EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeStands) {
  Time::setTimeScale(0);
  Tween::MoveLocal(obj, {1, 0, 0}, 1.0f).setIgnoreTimeScale(true);
  GameObject* other = Objects::Create("game time");
  Tween::MoveLocal(other, {1, 0, 0}, 1.0f);
  Frames(5);
  EXPECT_NEAR(obj->transform().localPosition().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(other->transform().localPosition().x, 0.0f);
  // The time scale is static and would otherwise stay at 0 for the tests that follow.
  Time::setTimeScale(1);
}

TEST(EaseTest, SpringOvershootsAndSettles) {
  EXPECT_FLOAT_EQ(EaseValue(Ease::Spring, 0), 0);
  EXPECT_NEAR(EaseValue(Ease::Spring, 1), 1, 1e-6f);
  float peak = 0;
  // The curve is sampled at 101 points: it has to rise above 1.05 somewhere and still end at 1.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseValue(Ease::Spring, i / 100.0f));
  EXPECT_GT(peak, 1.05f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
  // Input beyond 1 is held at the end value.
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 2.0f), 1.0f);
}

}  // namespace

// Animation controllers: named triggers, clips played once or looping, and the switch.

#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"

using namespace platform;

namespace {

// Builds a page with an Animator and a child pin for each test, so one controller can be seen
// moving both its own object and a child.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(CRASHGAME_TEST_FIXTURES);
    engine.NewEmptyScene();
    page = Objects::Create("Page");
    pin = Objects::Create("Pin");
    pin->transform().SetParent(&page->transform());
    anim = page->AddComponent<Animator>();
    anim->controller.ptr = Resources::Load<AnimatorController>("anim/Page");
    ASSERT_TRUE(anim->controller);
    // The hook is static and captures this fixture, so TearDown has to clear it before the fixture
    // is destroyed.
    Animator::applyOpacity = [this](GameObject&, float a) { alpha = a; };
  }
  void TearDown() override {
    Animator::applyOpacity = nullptr;
    Resources::Clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.05f);
  }
  Engine engine;
  GameObject *page = nullptr, *pin = nullptr;
  Animator* anim = nullptr;
  // Starts outside the opacity range, so a test can tell that the hook really ran.
  float alpha = -1;
};

TEST_F(AnimatorTest, TriggerPlaysTheClipOnceThenMovesOn) {
  // One frame lets the controller enter its starting state before a trigger is set.
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Shown");
  anim->SetTrigger("Out");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Out");
  EXPECT_FALSE(anim->HasTrigger("Out")) << "the transition took the trigger";
  // Checks the clip partway, where scale and opacity are both 0.6; four more frames, 0.2 s, carry
  // it past its end.
  Frames(2);
  EXPECT_NEAR(page->transform().localScale().x, 0.6f, 1e-4f);
  EXPECT_NEAR(pin->transform().localEulerAngles().z, 36.0f, 1e-2f);
  EXPECT_NEAR(alpha, 0.6f, 1e-4f);
  Frames(4);
  EXPECT_EQ(anim->currentState(), "Hidden");
  EXPECT_NEAR(page->transform().localScale().x, 0.0f, 1e-5f) << "the clip's last pose stays";
}

TEST_F(AnimatorTest, UnusedTriggerWaitsAndLoopingClipWrapsAndSwitchFreezes) {
  Frames(1);
  anim->SetTrigger("Spin");  // no transition from "Shown"
  Frames(2);
  EXPECT_EQ(anim->currentState(), "Shown");
  EXPECT_TRUE(anim->HasTrigger("Spin"));
  anim->Play("Hidden");
  Frames(1);
  EXPECT_EQ(anim->currentState(), "Swing") << "the waiting trigger fires once its state is reached";
  Frames(30);  // 1.5 s into a 1 s loop
  // Half a cycle into the second pass. DeltaAngle gives a signed difference, so it doesn't matter
  // on which side of 360 the stored angle lies.
  EXPECT_NEAR(mathf::DeltaAngle(0, pin->transform().localEulerAngles().z), 60.0f, 0.5f);
  anim->setEnabled(false);
  float frozen = pin->transform().localEulerAngles().z;
  // Another 0.25 s would turn the swinging pin if the disabled animator still ran.
  Frames(5);
  EXPECT_FLOAT_EQ(pin->transform().localEulerAngles().z, frozen);
}

}  // namespace

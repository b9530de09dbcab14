// The pages' animation components on small scenes, stepped in fixed frames of game time: slides
// and counts keep to their speeds in unscaled time, chains come in one after another, pop-ins,
// slide-ins, fades and self-hiding follow their showings.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "ui/ui_shell.hpp"

using namespace platform;

namespace {

// One step of game time. Seconds turns durations into whole numbers of these, so a test sees the
// same frames on a fast or a slow machine.
constexpr float kFrame = 1.0f / 60.0f;

// Gives a test its own engine with an empty scene and gathers the lines logged at Error level.
// Tests that expect a complaint count those lines; the chain test expects none.
class ShellAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink is set before the scene is made, so errors from its creation are gathered too. It
    // captures the fixture, which is why TearDown must take it away before the fixture is
    // destroyed.
    log::SetSink([this](log::Level level, std::string_view, std::string_view line) {
      if (level == log::Level::Error) errors.emplace_back(line);
    });
    engine.NewEmptyScene();
  }
  void TearDown() override {
    // The time scale is shared state, and two tests set it to 0. Left there, it would hold the
    // game for whichever test runs next.
    Time::setTimeScale(1);
    log::SetSink(nullptr);
  }
  void Seconds(float s) {
    // Adding a half rounds to the nearest frame: 0.08 s is 4.8 frames and runs 5, 0.03 s is 1.8
    // and runs 2. It also keeps a quotient such as 29.9999 from losing a frame.
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) engine.Tick(kFrame);
  }
  /// An inactive UI object at anchored position `at`; `setUp` adds its components, then it is shown.
  GameObject* Label(const std::string& name, Vector2 at, const std::function<void(GameObject&)>& setUp,
                    const std::string& text = "") {
    GameObject* o = Objects::Create(name);
    // Inactive while setUp fills in fields, so that components are first enabled with their
    // settings in place. The object is returned still inactive; activating it is the caller's
    // part, and counts as its first showing.
    o->SetActive(false);
    o->AddComponent<RectTransform>()->setAnchoredPosition(at);
    o->AddComponent<Text>()->text = text;
    setUp(*o);
    return o;
  }
  static float X(GameObject* o) { return o->GetComponent<RectTransform>()->anchoredPosition().x; }
  static std::string TextOf(GameObject* o) { return o->GetComponent<Text>()->text; }

  Engine engine;
  std::vector<std::string> errors;
};

// From 3000 to the resting place at 40 is 2960 units, at 5000 a second 0.592 s. After 30 frames x
// is near 500; the vertical position must not change at all.
TEST_F(ShellAnimation, ASlideMovesAtMostFiveThousandUnitsASecondOfRealTimeAndSnapsAtRest) {
  GameObject* o = Label("Figure", {40, 10}, [](GameObject& g) {
    g.AddComponent<SC_ButtonSlideAnimation>()->slideFrom = SC_ButtonSlideAnimation::SlideFrom::Right;
  });
  o->SetActive(true);
  auto* slide = o->GetComponent<SC_ButtonSlideAnimation>();
  EXPECT_FLOAT_EQ(X(o), 3000) << "off-screen from its creation";
  slide->Animate();
  Time::setTimeScale(0);  // the game is held: the slide still runs on real time
  Seconds(0.5f);
  EXPECT_NEAR(X(o), 3000 - 2500, 1.0f);
  // Five more frames make 35, or 0.583 s: x is about 83, still short of rest. The next two reach
  // 0.617 s, where an unclamped step would have carried the label past 40.
  Seconds(0.08f);
  EXPECT_GT(X(o), 40.0f) << "2960 units take 0.592 s";
  Seconds(0.03f);
  EXPECT_FLOAT_EQ(X(o), 40);
  EXPECT_FLOAT_EQ(o->GetComponent<RectTransform>()->anchoredPosition().y, 10);
  EXPECT_TRUE(slide->endedAnimation);
  EXPECT_FALSE(slide->enabled()) << "a slide that does not repeat switches itself off";
}

struct CountCase {
  const char* shown;
  float seconds;     // how long the count takes
  const char* last;  // what it ends on
  // Whether the text is reported, as exactly one Error line.
  bool error;
};

class CountCases : public ShellAnimation, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountCases, ANumberCountsUpAtThreeThousandASecondFromZero) {
  const CountCase c = GetParam();
  GameObject* o = Label(
      "Score", {0, 0}, [](GameObject& g) { g.AddComponent<SC_CountAnimation>(); }, c.shown);
  // Showing the label already replaces its text by "0", before Count is called. The final figure
  // therefore has to be read from the text at this moment or earlier.
  o->SetActive(true);
  EXPECT_EQ(TextOf(o), "0");
  auto* count = o->GetComponent<SC_CountAnimation>();
  count->Count();
  Time::setTimeScale(0);
  // A timed count is looked at 0.05 s before its end: for 1500 that is 27 frames or 0.45 s, so the
  // text must read 1350. The last three frames finish it. A count to zero gets a single frame to
  // end.
  if (c.seconds > 0.1f) {
    Seconds(c.seconds - 0.05f);
    EXPECT_FALSE(count->endedAnimation);
    EXPECT_EQ(TextOf(o), std::to_string(static_cast<int>((c.seconds - 0.05f) * 3000 + 0.5f)));
    Seconds(0.05f);
  } else {
    Seconds(kFrame);
  }
  EXPECT_TRUE(count->endedAnimation);
  EXPECT_EQ(TextOf(o), c.last);
  EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
  Seconds(0.5f);
  EXPECT_EQ(TextOf(o), c.last) << "a number counts once";
}

// The grouping comma is accepted but not put back at the end. Text without a number counts as zero
// and is the one case that logs an error.
INSTANTIATE_TEST_SUITE_P(Texts, CountCases,
                         ::testing::Values(CountCase{"1500", 0.5f, "1500", false},
                                           CountCase{"1,500", 0.5f, "1500", false}, CountCase{"0", 0, "0", false},
                                           CountCase{"lots", 0, "0", true}));

// A label takes 0.6 s to slide 3000 units and 0.5 s to count to 1500, so the second may start at
// 1.1 s and be done at 2.2 s. The checks fall at 1.05 s, 1.15 s and 2.3 s, the last leaving a few
// frames for the handovers.
TEST_F(ShellAnimation, ChainedLabelsComeInOneAfterAnotherEachAfterThePreviousHasCounted) {
  auto figure = [&](const std::string& name, GameObject* after) {
    return Label(
        name, {0, 0},
        [after](GameObject& g) {
          auto* s = g.AddComponent<SC_ButtonSlideAnimation>();
          // Nothing here calls Animate or Count: being enabled starts the slide, and the end of
          // the slide starts the count on the same object.
          s->actWhenEnabled = true;
          // The link names the previous label's slide, yet the wait must also cover the count
          // beside it, as the check at 1.05 s shows.
          if (after) s->playWhenThisEnds.reset(after->GetComponent<SC_ButtonSlideAnimation>());
          g.AddComponent<SC_CountAnimation>();
        },
        "1500");
  };
  GameObject* first = figure("Distance", nullptr);
  GameObject* second = figure("Score", first);
  first->SetActive(true);
  second->SetActive(true);
  Seconds(0.6f + 0.45f);  // the first has slid in and is still counting
  EXPECT_FLOAT_EQ(X(first), 0);
  EXPECT_FLOAT_EQ(X(second), -3000) << "waits for the count above it";
  EXPECT_EQ(TextOf(second), "0");
  Seconds(0.1f);
  EXPECT_EQ(TextOf(first), "1500");
  EXPECT_LT(X(second), -3000 + 5000 * 0.1f);
  Seconds(0.6f + 0.55f);
  EXPECT_FLOAT_EQ(X(second), 0);
  EXPECT_EQ(TextOf(second), "1500");
  EXPECT_TRUE(errors.empty());
}

TEST_F(ShellAnimation, AChainThatLoopsIsReportedOnceByNameAndHoldsNoLabelBack) {
  GameObject* a = Label("Left", {0, 0}, [](GameObject& g) { g.AddComponent<SC_ButtonSlideAnimation>(); });
  GameObject* b = Label("Right", {0, 0}, [](GameObject& g) { g.AddComponent<SC_ButtonSlideAnimation>(); });
  auto* sa = a->GetComponent<SC_ButtonSlideAnimation>();
  auto* sb = b->GetComponent<SC_ButtonSlideAnimation>();
  // Both links are set while the labels are inactive, so the loop is complete before either slide
  // starts. If each waited for the other, neither would move; instead both must be at rest within
  // 0.7 s, with a single error for the pair.
  sa->playWhenThisEnds.reset(sb);
  sb->playWhenThisEnds.reset(sa);
  a->SetActive(true);
  b->SetActive(true);
  sa->Animate();
  sb->Animate();
  Seconds(0.7f);
  EXPECT_FLOAT_EQ(X(a), 0);
  EXPECT_FLOAT_EQ(X(b), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Left'"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("'Right'"), std::string::npos) << errors[0];
}

// At rest x is -270 and the slide begins 1000 to the right, at 730. Cut off half-way the object
// stands near 230; taking that for the resting place would start the second slide at 1230 and
// leave the object in the wrong spot.
TEST_F(ShellAnimation, ASecondSlideInStartsAgainFromTheRestingPlaceOfTheFirst) {
  GameObject* o = Label("Wheel", {-270, 10}, [](GameObject& g) {
    auto* m = g.AddComponent<MoveTweenAnim>();
    m->_moveMode = MoveTweenAnim::eMOVE_MODE::Right;
    // A linear ease makes the half-way check plain arithmetic: half the time, half the distance.
    m->tweenType = Ease::Linear;
  });
  o->SetActive(true);
  EXPECT_FLOAT_EQ(X(o), -270 + 1000) << "starts on its side at once";
  Seconds(0.25f);
  EXPECT_NEAR(X(o), -270 + 500, 1.0f);
  o->SetActive(false);  // cut off half-way
  o->SetActive(true);
  EXPECT_FLOAT_EQ(X(o), -270 + 1000);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(X(o), -270);
}

TEST_F(ShellAnimation, APopInOncePerScenePopsOnlyAtItsFirstShowing) {
  GameObject* o = Label("Box", {0, 0}, [](GameObject& g) {
    auto* s = g.AddComponent<ScaleTweenAnim>();
    s->IsAnimOncePerSceneActive = true;
    s->AnimDelay = 0.1f;
  });
  for (int showing = 1; showing <= 3; ++showing) {
    o->SetActive(true);
    // This falls inside the 0.1 s delay, the moment that tells the showings apart: a pop-in still
    // waits at scale 0, while a later showing must be at full size already. Animcount stays at 1
    // through all three.
    Seconds(0.05f);
    const float x = o->transform().localScale().x;
    if (showing == 1)
      EXPECT_FLOAT_EQ(x, 0) << "at zero during its delay";
    else
      EXPECT_FLOAT_EQ(x, 1) << "showing " << showing;
    Seconds(0.7f);
    EXPECT_NEAR(o->transform().localScale().x, 1, 1e-3f);
    o->SetActive(false);
  }
  EXPECT_EQ(o->GetComponent<ScaleTweenAnim>()->Animcount, 1);
}

// The delay ends at 0.2 s and the fade at 0.7 s, so 0.45 s is its middle. One frame changes alpha
// by about 0.033, which the tolerance of 0.05 covers.
TEST_F(ShellAnimation, AFadeInIsInvisibleDuringItsDelayAndOpaqueAtItsEnd) {
  GameObject* o = Label("Glow", {0, 0}, [](GameObject& g) {
    auto* f = g.AddComponent<FadeEffectHandler>();
    f->fadeAmount = 1;
    f->fadeTime = 0.5f;
    f->fadeDelay = 0.2f;
  });
  o->SetActive(true);
  auto alpha = [&] { return o->GetComponent<Text>()->color.a; };
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(alpha(), 0);
  Seconds(0.25f);
  EXPECT_NEAR(alpha(), 0.5f, 0.05f);
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(ShellAnimation, ASelfHideRestartsItsTimeWhenShownAgain) {
  // The component keeps its default time, which the checks place between 0.9 s and 1.05 s after a
  // showing.
  GameObject* o = Label("Toast", {0, 0}, [](GameObject& g) { g.AddComponent<Disableit>(); });
  o->SetActive(true);
  Seconds(0.8f);
  o->SetActive(false);
  o->SetActive(true);
  Seconds(0.9f);
  EXPECT_TRUE(o->activeSelf()) << "1.7 s after the first showing, 0.9 s after the second";
  Seconds(0.15f);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(ShellAnimation, APulseGoesBetweenOneAndItsTargetScaleForEver) {
  GameObject* o = Label("Play", {0, 0}, [](GameObject& g) { g.AddComponent<LoopScaleTweenAnim>(); });
  o->SetActive(true);
  // Both start outside the expected range, so the first sample replaces them. The scale is sampled
  // after each of 180 frames, 3 s in all, and the tolerance allows for a peak that falls between
  // two frames.
  float low = 2, high = 0;
  for (int i = 0; i < 180; ++i) {
    Seconds(kFrame);
    low = std::min(low, o->transform().localScale().x);
    high = std::max(high, o->transform().localScale().x);
    EXPECT_FLOAT_EQ(o->transform().localScale().z, 1);
  }
  EXPECT_NEAR(low, 1.0f, 0.01f);
  EXPECT_NEAR(high, 1.1f, 0.01f);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, o->transform().localScale().y);
}

}  // namespace

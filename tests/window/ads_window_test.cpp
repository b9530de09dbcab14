// House ads in a real window: the interstitial's close button and a rewarded video watched to its
// end and one skipped, pressed with X pointer events, checked by the frames and by what the player
// got. The game is held (its time stands still) while a full-screen ad shows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/window/game_window.hpp"

using namespace windowtest;
using platform::render::Image;
using platform::render::Rgba8;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kStepLimit = 60;

/// The close button's red and the progress bar's green.
bool CloseRed(Rgba8 p) { return p.r > 150 && p.g < 70 && p.b < 70; }
bool BarGreen(Rgba8 p) { return p.g > 150 && p.r < 90 && p.b < 130; }
/// The opaque backdrop of a full-screen ad: nothing of the level shows through at its edges.
bool Backdrop(Rgba8 p) { return p.r < 20 && p.g < 20 && p.b < 25; }

/// The progress bar's row band, and how far along its fill has come (0..1).
constexpr Region kBar{0.1f, 0.935f, 0.9f, 0.955f};
double BarShare(const Image& shot) { return Share(shot, kBar, BarGreen) / 0.94; }

nlohmann::json Printed(const std::string& out, const std::string& name) {
  std::stringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + " = ", 0) == 0) return nlohmann::json::parse(line.substr(name.size() + 3), nullptr, false);
  return "(missing)";
}

void Click(const std::string& window, int x, int y) {
  EXPECT_TRUE(Xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}));
  EXPECT_TRUE(Xdo({"click", "1"}));
}

TEST(AdsWindowTest, TheInterstitialClosesWithItsXAndAWatchedVideoPaysButASkippedOneDoesNot) {
  if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run (scripts/test.sh does)";
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  WorkDir dir;
  const std::string title = "crashgame ads window test " + std::to_string(getpid());
  GameProcess game(dir, {"--windowed", "--script", Fixture("ads.txt"), "--data-dir", dir / "data", "--seed", "7",
                         "--width", std::to_string(kWidth), "--height", std::to_string(kHeight), "--set",
                         "productName=" + title, "--set", "adNetwork=desktop",
                         // no remote configuration: its launch ad and menu promotion would come first
                         "--set", "configServer=file:none/", "--set", "promotionServer=file:none/"});
  unsigned long window = game.WaitForWindow(title, kStepLimit);
  ASSERT_NE(window, 0u) << game.Wait(1).Describe();
  const std::string id = std::to_string(window);

  // The interstitial: a full-screen card with its X in the top right corner after 2 s.
  ASSERT_TRUE(game.WaitForFile("interstitial.json", kStepLimit)) << game.Wait(1).Describe();
  Image card = LoadShot(dir / "interstitial.png");
  auto close = LargestPatch(card, CloseRed);
  ASSERT_TRUE(close) << "no red close button on the interstitial";
  EXPECT_GT(close->x0, kWidth * 3 / 4);
  EXPECT_LT(close->y1, kHeight / 4);
  EXPECT_GE(Share(card, {0, 0, 0.05f, 1}, Backdrop), 0.9) << "the level shows through the interstitial";
  Click(id, (close->x0 + close->x1) / 2, (close->y0 + close->y1) / 2);

  // A video watched to its end: the bar is partly full midway, full when rewarded; CLOSE ends it.
  ASSERT_TRUE(game.WaitForFile("rewarded.json", kStepLimit)) << game.Wait(1).Describe();
  Image midway = LoadShot(dir / "video_midway.png");
  Image rewarded = LoadShot(dir / "video_rewarded.png");
  EXPECT_GT(BarShare(midway), 0.2);
  EXPECT_LT(BarShare(midway), 0.8);
  EXPECT_GT(BarShare(rewarded), 0.95);
  Click(id, kWidth - 110, 50);

  // A video skipped after a second.
  ASSERT_TRUE(game.WaitForFile("skippable.json", kStepLimit)) << game.Wait(1).Describe();
  Click(id, kWidth - 110, 50);

  Finished run = game.Wait(kStepLimit);
  ASSERT_EQ(run.status, 0) << run.Describe();
  EXPECT_LT(Printed(run.out, "after").get<double>() - Printed(run.out, "before").get<double>(), 0.5)
      << "game time ran on behind the interstitial";
  EXPECT_EQ(Printed(run.out, "engine"), 1) << "the watched video gave its free upgrade";
  EXPECT_EQ(Printed(run.out, "boost"), nlohmann::json()) << "the skipped video gave nothing";
  EXPECT_EQ(Printed(run.out, "coins"), 0);
  if (HasFailure()) dir.Keep();
}

}  // namespace

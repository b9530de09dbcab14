// The shell in a real window (Xvfb and Mesa on CI), driven with real X key and pointer events: the
// first-run screen, Escape opening and closing the exit confirmation, the settings page's sound
// button clicked to mute, and the finish figures counting up. Checked in the game's own frames.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/window/game_window.hpp"

using namespace windowtest;
using platform::render::Image;
using platform::render::Rgba8;

namespace {

constexpr double kStepLimit = 60;
constexpr double kRunLimit = 180;

/// The bright red of the exit confirmation's YES button.
bool ExitRed(Rgba8 p) { return p.r > 170 && p.g < 80 && p.b < 80; }
/// The bright green of a sound-on or play button, not darkened by a backdrop.
bool BrightGreen(Rgba8 p) { return p.r < 80 && p.g > 150 && p.b < 120; }

std::string Printed(const std::string& out, const std::string& label) {
  std::stringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(label + " = ", 0) == 0) return line.substr(label.size() + 3);
  return {};
}

TEST(ShellWindow, EscapeTogglesTheExitConfirmationAndTheSoundButtonMutes) {
  if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run (scripts/test.sh does)";
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  WorkDir dir;
  const std::string title = "crashgame shell window test " + std::to_string(::getpid());
  GameProcess game(dir, {"--windowed", "--script", Fixture("shell.txt"), "--data-dir", dir / "data", "--seed", "7",
                         "--width", "1280", "--height", "720", "--set", "productName=" + title,
                         // No configuration: no launch interstitial or menu promotion over the menu.
                         "--set", "configServer=file:none/", "--set", "promotionServer=file:none/"});
  const unsigned long window = game.WaitForWindow(title, kStepLimit);
  ASSERT_NE(window, 0u) << game.Wait(1).Describe();
  const std::string id = std::to_string(window);
  struct Release {
    ~Release() { Xdo({"mouseup", "1"}); }
  } release;

  ASSERT_TRUE(game.WaitForFile("tutorial.json", kStepLimit)) << game.Wait(1).Describe();
  Image tutorial = LoadShot(dir / "tutorial.png");
  // First launch: the menu is darkened, only the play button stands out bright.
  EXPECT_LT(MedianLuma(tutorial, {0, 0, 1, 1}), 60) << "the backdrop darkens the menu";
  auto play = LargestPatch(tutorial, BrightGreen);
  ASSERT_TRUE(play) << "no bright play button above the backdrop";
  EXPECT_GT(play->x0, 1280 / 2) << "the play button sits on the right";

  EXPECT_TRUE(Xdo({"key", "--window", id, "Escape"}));
  ASSERT_TRUE(game.WaitForFile("exit_open.json", kStepLimit)) << "Escape did not open the exit confirmation\n"
                                                              << game.Wait(1).Describe();
  Image open = LoadShot(dir / "exit.png");
  const Region middle{0.35f, 0.45f, 0.65f, 0.8f};
  EXPECT_GT(Share(open, middle, ExitRed), 0.02) << "no YES button in the middle of the frame";
  EXPECT_TRUE(Xdo({"key", "--window", id, "Escape"}));
  ASSERT_TRUE(game.WaitForFile("settings.json", kStepLimit)) << "Escape did not close it\n" << game.Wait(1).Describe();
  EXPECT_LT(Share(LoadShot(dir / "exit_closed.png"), middle, ExitRed), 0.005) << "the confirmation is still drawn";

  // The player finds the green SOUND: ON button on the settings page and clicks it.
  Image settings = LoadShot(dir / "settings.png");
  auto sound = LargestPatch(settings, BrightGreen);
  ASSERT_TRUE(sound) << "no green sound button on the settings page";
  EXPECT_NEAR((sound->x0 + sound->x1) / 2, 640, 60) << "the sound button is in the settings box";
  EXPECT_TRUE(Xdo({"mousemove", "--window", id, std::to_string((sound->x0 + sound->x1) / 2),
                   std::to_string((sound->y0 + sound->y1) / 2)}));
  EXPECT_TRUE(Xdo({"click", "1"}));
  ASSERT_TRUE(game.WaitForFile("muted.json", kStepLimit)) << "the click did not mute\n" << game.Wait(1).Describe();
  Image muted = LoadShot(dir / "muted.png");
  auto after = LargestPatch(muted, BrightGreen);
  EXPECT_TRUE(!after || after->width() * after->height() < sound->width() * sound->height() / 4)
      << "the green SOUND: ON button should have turned into the grey SOUND: OFF one";

  Finished run = game.Wait(kRunLimit);
  ASSERT_EQ(run.status, 0) << run.Describe();
  const std::string counting = Printed(run.out, "counting"), counted = Printed(run.out, "counted"),
                    paid = Printed(run.out, "paid");
  EXPECT_EQ(counted, "\"" + paid + "\"") << "the score ends on what is paid";
  EXPECT_NE(counting, counted) << "1.3 s after the finish page the figures are still coming in";
  Image finish = LoadShot(dir / "finish.png");
  EXPECT_GT(DistinctColours(finish), 50) << "the finish frame is drawn";
}

}  // namespace

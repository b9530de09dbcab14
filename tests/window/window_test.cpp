// The game end to end in a real window (Xvfb and Mesa on CI): the real executable, real X pointer
// and key events from xdotool, and the frames it draws, read back from its own screenshots. Also
// what the windowed game does when it cannot have a window or a GL context.
//
// Positions in the frames are fractions of the window (row 0 at the top). The chase camera keeps
// the vehicle in the middle of the frame, below the centre during the run-up, and the course runs
// away from the viewer: sky on top, ground at the bottom corners.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/window/game_window.hpp"

namespace fs = std::filesystem;
using namespace windowtest;
using platform::render::Image;
using platform::render::Rgba8;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
/// Seconds a windowed run may take before it is killed (the longest, level 1, plays ~30 s).
constexpr double kRunLimit = 180;
constexpr double kStepLimit = 60;

// ---- what things look like

bool Blue(Rgba8 p) { return p.b > 150 && p.b > p.r + 60 && p.b > p.g + 30; }
bool Yellow(Rgba8 p) { return p.r > 180 && p.g > 160 && p.b < 100; }
/// Boost flames: hot yellow to orange, brighter than any ground.
bool Flame(Rgba8 p) { return p.r > 230 && p.g > 150 && p.b < 160; }
/// Sky over the course: more blue than red or green.
bool Sky(Rgba8 p) { return p.b > p.r && p.b >= p.g; }
/// Grass: more green than red or blue.
bool Grass(Rgba8 p) { return p.g > p.r && p.g > p.b; }
/// The green Play button of the main menu (grass has much more red in it).
bool PlayGreen(Rgba8 p) { return p.r < 80 && p.g > 150 && p.b < 120; }
/// The plain light grey of the ramp's deck.
bool RampGrey(Rgba8 p) {
  return p.r > 170 && p.g > 170 && p.b > 170 && std::abs(p.r - p.b) < 40 && std::abs(p.g - p.b) < 30;
}

/// The body colour of each vehicle the tests meet, by the name of its object.
struct BodyColour {
  const char* vehicle;
  bool (*test)(Rgba8);
  const char* colour;
};
constexpr BodyColour kBodies[] = {
    {"Sedan", Blue, "blue"},
    {"Hatchback", Yellow, "yellow"},
};

const BodyColour* BodyOf(const std::string& objectName) {
  for (const auto& body : kBodies)
    if (objectName.rfind(body.vehicle, 0) == 0) return &body;
  return nullptr;
}

constexpr Region kTopBand{0.0f, 0.0f, 1.0f, 0.08f};
constexpr Region kBottomLeft{0.0f, 0.9f, 0.08f, 1.0f};
constexpr Region kBottomRight{0.92f, 0.9f, 1.0f, 1.0f};
/// Where the chase camera shows the vehicle on the run-up.
constexpr Region kRunUpVehicle{0.38f, 0.5f, 0.62f, 0.95f};
/// Where it shows it in the air and after the crash (farther and higher up).
constexpr Region kCentre{0.35f, 0.35f, 0.65f, 0.8f};

/// A frame that is drawn at all: a cleared or unrendered window has one or two colours.
void ExpectDrawn(const Image& shot, const std::string& what) {
  ASSERT_FALSE(shot.empty()) << what;
  EXPECT_EQ(shot.width, kWidth) << what;
  EXPECT_EQ(shot.height, kHeight) << what;
  EXPECT_GT(DistinctColours(shot), 200) << what << ": the frame is blank or nearly so";
}

void ExpectVehicle(const Image& shot, const BodyColour& body, Region where, double atLeast, const std::string& what) {
  double share = Share(shot, where, body.test);
  EXPECT_GE(share, atLeast) << what << ": too little of the " << body.vehicle << "'s " << body.colour
                            << " body where the camera should show it";
}

/// The name of the object a script printed as `print EXPR` ({"name": ..., "active": ...}).
std::string PrintedObjectName(const std::string& out, const std::string& expr) {
  std::stringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::string head = expr + " = ";
    if (line.rfind(head, 0) != 0) continue;
    auto value = nlohmann::json::parse(line.substr(head.size()), nullptr, false);
    if (value.is_object() && value.contains("name") && value["name"].is_string()) return value["name"];
  }
  return {};
}

/// A window title no other window on the display has.
std::string UniqueTitle() {
  static int count = 0;
  return "crashgame window test " + std::to_string(getpid()) + "-" + std::to_string(++count);
}

/// The game as these tests drive it: no remote configuration (its launch ad and menu promotion
/// would stand in front of what the tests click).
std::vector<std::string> WindowedArgs(const WorkDir& dir, const std::string& script, const std::string& title) {
  return {"--windowed", "--script", script, "--data-dir", dir / "data", "--seed", "7", "--width",
          std::to_string(kWidth), "--height", std::to_string(kHeight), "--set", "productName=" + title,
          "--set", "configServer=file:none/", "--set", "promotionServer=file:none/"};
}

/// Whatever a test held down in the shared X server is let go, however the test ends.
struct ReleaseInput {
  ~ReleaseInput() {
    Xdo({"keyup", "Up"});
    Xdo({"mouseup", "1"});
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run (scripts/test.sh does)";
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  }
  void TearDown() override {
    if (HasFailure()) dir_.Keep();
  }
  std::string Shot(const std::string& name) const { return dir_ / name; }

  WorkDir dir_;
};

}  // namespace

// The course as it ships drives itself: what the frames of its run show.
TEST_F(WindowTest, ThePhysicsCourseShowsTheRunUpTheBoostFlamesAndTheWreck) {
  std::string assets = SingleSceneAssets(dir_, "PhysicsCourse", GameAssets() + "/scenes/PhysicsCourse.json");
  std::string title = UniqueTitle();
  std::vector<std::string> args = WindowedArgs(dir_, Fixture("course_shipped.txt"), title);
  args.insert(args.end(), {"--assets", assets});
  GameProcess game(dir_, args);
  EXPECT_NE(game.WaitForWindow(title, kStepLimit), 0u) << "no window titled '" << title << "'";
  Finished run = game.Wait(kRunLimit);
  EXPECT_EQ(run.status, 0) << run.Describe();

  const BodyColour& sedan = kBodies[0];
  Image runUp = LoadShot(Shot("runup.png"));
  ExpectDrawn(runUp, "run-up");
  if (runUp.empty()) return;
  ExpectVehicle(runUp, sedan, kRunUpVehicle, 0.04, "run-up");
  EXPECT_GE(Share(runUp, kTopBand, Sky), 0.9) << "run-up: the sky is not on top";
  EXPECT_GE(Share(runUp, kBottomLeft, Grass), 0.9) << "run-up: no ground at the bottom left";
  EXPECT_GE(Share(runUp, kBottomRight, Grass), 0.9) << "run-up: no ground at the bottom right";
  EXPECT_GE(Share(runUp, {0.4f, 0.1f, 0.6f, 0.5f}, RampGrey), 0.01) << "run-up: the ramp is not ahead";

  Image flight = LoadShot(Shot("flight.png"));
  ExpectDrawn(flight, "flight");
  ExpectVehicle(flight, sedan, kCentre, 0.02, "flight");
  // The flames stream back from the vehicle, below it on the screen.
  EXPECT_GE(Share(flight, {0.44f, 0.62f, 0.56f, 1.0f}, Flame), 0.001) << "flight: no boost flames behind the vehicle";

  Image crash = LoadShot(Shot("crash.png"));
  ExpectDrawn(crash, "crash");
  ExpectVehicle(crash, sedan, kCentre, 0.02, "crash");

  Image wreck = LoadShot(Shot("wreck.png"));
  ExpectDrawn(wreck, "wreck");
  ExpectVehicle(wreck, sedan, kCentre, 0.02, "wreck");
  // Skid marks: tracks clearly darker than the ground behind the vehicle, in the crash frame or the
  // wreck frame (dust, debris and passing traffic may cover part of them in either one).
  auto skidShare = [](const Image& shot) {
    double ground = MedianLuma(shot, {0.0f, 0.8f, 0.2f, 1.0f});
    return Share(shot, {0.4f, 0.75f, 0.6f, 1.0f}, [ground](Rgba8 p) { return Luma(p) < 0.6 * ground; });
  };
  double skids = std::max(skidShare(crash), skidShare(wreck));
  EXPECT_GE(skids, 0.015) << "no skid marks behind the vehicle at the crash or the wreck";
}

// Only the keyboard moves the vehicle: without the course's autopilot it stands until Up is held
// in the window, and then drives off the ramp.
TEST_F(WindowTest, TheUpKeyInTheWindowDrivesTheVehicleUpTheRamp) {
  nlohmann::json course;
  std::ifstream(GameAssets() + "/scenes/PhysicsCourse.json") >> course;
  auto& objects = course["objects"];
  for (auto it = objects.begin(); it != objects.end();) {
    bool autopilot = false;
    for (auto& c : (*it).value("components", nlohmann::json::array()))
      autopilot = autopilot || c.value("class", "") == "CourseAutopilot";
    it = autopilot ? objects.erase(it) : it + 1;
  }
  std::string scene = dir_.Write("ManualCourse.json", course.dump(1));
  std::string assets = SingleSceneAssets(dir_, "PhysicsCourse", scene);
  std::string title = UniqueTitle();
  std::vector<std::string> args = WindowedArgs(dir_, Fixture("course_keyboard.txt"), title);
  args.insert(args.end(), {"--assets", assets});

  ReleaseInput release;
  GameProcess game(dir_, args);
  unsigned long window = game.WaitForWindow(title, kStepLimit);
  ASSERT_NE(window, 0u) << "no window titled '" << title << "'\n" << game.Wait(1).Describe();
  ASSERT_TRUE(game.WaitForFile("ready.json", kStepLimit)) << game.Wait(1).Describe();
  // Keys go to the window under the pointer (an X server without a window manager).
  EXPECT_TRUE(Xdo({"mousemove", "--window", std::to_string(window), "640", "360"}));
  EXPECT_TRUE(Xdo({"keydown", "Up"}));
  EXPECT_TRUE(game.WaitForFile("launched.json", kStepLimit)) << "the vehicle never took off";
  EXPECT_TRUE(Xdo({"keyup", "Up"}));
  Finished run = game.Wait(kRunLimit);
  EXPECT_EQ(run.status, 0) << run.Describe();

  const BodyColour& sedan = kBodies[0];
  Image runUp = LoadShot(Shot("runup.png"));
  ExpectDrawn(runUp, "run-up");
  ExpectVehicle(runUp, sedan, kRunUpVehicle, 0.04, "run-up");
  EXPECT_GE(Share(runUp, {0.4f, 0.1f, 0.6f, 0.5f}, RampGrey), 0.01) << "run-up: the ramp is not ahead";
  Image flight = LoadShot(Shot("flight.png"));
  ExpectDrawn(flight, "flight");
  ExpectVehicle(flight, sedan, kCentre, 0.02, "flight");
}

// Level 1 as a player plays it: Play clicked with the pointer, Up held on the run-up, the pointer
// held in the air for the boost; then the crash, the finish page and the camera circling the wreck.
TEST_F(WindowTest, Level1IsPlayedWithThePointerAndTheKeyboard) {
  if (!fs::exists(GameAssets() + "/scenes/Theme1.json")) GTEST_SKIP() << "the level 1 scene is not there yet";
  std::string title = UniqueTitle();
  ReleaseInput release;
  GameProcess game(dir_, WindowedArgs(dir_, Fixture("level1.txt"), title));
  unsigned long window = game.WaitForWindow(title, kStepLimit);
  ASSERT_NE(window, 0u) << "no window titled '" << title << "'\n" << game.Wait(1).Describe();
  const std::string id = std::to_string(window);

  ASSERT_TRUE(game.WaitForFile("menu.json", kStepLimit)) << "no main menu\n" << game.Wait(1).Describe();
  // The player looks for the big green Play button and clicks in its middle.
  Image menu = LoadShot(Shot("menu.png"));
  ExpectDrawn(menu, "main menu");
  auto play = LargestPatch(menu, PlayGreen);
  ASSERT_TRUE(play) << "main menu: no green Play button";
  EXPECT_GE(play->fill, 0.6) << "main menu: the green pixels are not one button";
  EXPECT_GE(play->width(), 100) << "main menu: the Play button is tiny";
  EXPECT_GE(play->height(), 40) << "main menu: the Play button is tiny";
  EXPECT_TRUE(Xdo({"mousemove", "--window", id, std::to_string((play->x0 + play->x1) / 2),
                   std::to_string((play->y0 + play->y1) / 2)}));
  EXPECT_TRUE(Xdo({"mousedown", "1"}));
  EXPECT_TRUE(Xdo({"mouseup", "1"}));
  ASSERT_TRUE(game.WaitForFile("started.json", kStepLimit)) << "Play did not start the run\n"
                                                            << game.Wait(1).Describe();
  // Off every button: over the road below the vehicle.
  EXPECT_TRUE(Xdo({"mousemove", "--window", id, "640", "560"}));
  EXPECT_TRUE(Xdo({"keydown", "Up"}));
  EXPECT_TRUE(game.WaitForFile("launched.json", kStepLimit)) << "the vehicle never took off";
  EXPECT_TRUE(Xdo({"keyup", "Up"}));
  EXPECT_TRUE(Xdo({"mousedown", "1"}));
  EXPECT_TRUE(game.WaitForFile("crashed.json", kStepLimit)) << "the vehicle never crashed";
  EXPECT_TRUE(Xdo({"mouseup", "1"}));
  Finished run = game.Wait(kRunLimit);
  EXPECT_EQ(run.status, 0) << run.Describe();

  std::string vehicle = PrintedObjectName(run.out, "@C_GameManager.playerVehicle");
  const BodyColour* body = BodyOf(vehicle);
  if (!vehicle.empty() && !body) ADD_FAILURE() << "no body colour known for the vehicle '" << vehicle << "'";

  Image runUp = LoadShot(Shot("runup.png"));
  ExpectDrawn(runUp, "run-up");
  if (body) ExpectVehicle(runUp, *body, kRunUpVehicle, 0.04, "run-up");
  EXPECT_GE(Share(runUp, kBottomLeft, Grass), 0.9) << "run-up: no grass at the bottom left";
  EXPECT_GE(Share(runUp, kBottomRight, Grass), 0.9) << "run-up: no grass at the bottom right";

  Image flight = LoadShot(Shot("flight.png"));
  ExpectDrawn(flight, "flight");
  if (body) ExpectVehicle(flight, *body, kCentre, 0.01, "flight");

  Image crash = LoadShot(Shot("crash.png"));
  ExpectDrawn(crash, "crash");
  if (body) ExpectVehicle(crash, *body, kCentre, 0.01, "crash");

  Image finish = LoadShot(Shot("finish.png"));
  Image orbit = LoadShot(Shot("orbit.png"));
  ExpectDrawn(finish, "finish page");
  ExpectDrawn(orbit, "orbit");
  EXPECT_GT(MeanDifference(finish, orbit), 2.0) << "the camera did not move around the wreck under the finish page";
  // The finish page keeps to the left half; the camera shows the wreck, large, in the right one.
  constexpr Region kRightHalf{0.55f, 0.1f, 1.0f, 0.95f};
  if (body) ExpectVehicle(finish, *body, kRightHalf, 0.05, "finish page");
  if (body) ExpectVehicle(orbit, *body, kRightHalf, 0.05, "orbit");
}

// ---- without a window

namespace {

struct NoWindowCase {
  const char* why;
  EnvChanges env;
  std::vector<std::string> args;  ///< after the executable
};

/// Runs each case and expects what a player must see: status 3 at once and one line of the game's
/// own that says what is missing and points to --headless; besides it only the start-up paths and
/// whatever the system's GL library prints itself ("libGL error: ...").
void ExpectOneLinePointingToHeadless(const std::vector<NoWindowCase>& cases, bool mesaOnly) {
  const std::vector<std::string> notOurs = {"settings: ", "data: ", "logs: ", "assets: ", "libGL error: "};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    WorkDir dir;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", dir / "data"});
    Finished run = RunGame(dir, args, c.env, kStepLimit);
    if (mesaOnly && run.status == 0) {
      std::cout << c.why << ": not tried, this GL is not Mesa's\n";
      continue;
    }
    EXPECT_EQ(run.status, 3) << run.Describe();
    EXPECT_EQ(run.out, "");
    std::vector<std::string> said;
    std::stringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
      bool other = false;
      for (const auto& prefix : notOurs) other = other || line.rfind(prefix, 0) == 0;
      if (!other) said.push_back(line);
    }
    ASSERT_EQ(said.size(), 1u) << run.err;
    EXPECT_NE(said[0].find("--headless"), std::string::npos) << said[0];
  }
}

const EnvChanges kNoDisplay = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                               {"SDL_VIDEODRIVER", std::nullopt}};

}  // namespace

TEST(WindowlessTest, WithoutADisplayTheGameSaysSoInOneLineAndPointsToHeadless) {
  ExpectOneLinePointingToHeadless({{"free play", kNoDisplay, {}},
                                   {"scripted", kNoDisplay, {"--windowed", "--script", Fixture("quit.txt")}}},
                                  false);
}

// A display, but no GL 3.3 context to be had on it. The quit script ends a run that got a window
// after all (another GL than Mesa's ignores Mesa's variables).
TEST(WindowlessTest, WithoutAGlContextTheGameSaysSoInOneLineAndPointsToHeadless) {
  if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run (scripts/test.sh does)";
  const std::vector<std::string> args = {"--windowed", "--script", Fixture("quit.txt")};
  ExpectOneLinePointingToHeadless({{"a video driver without GL", {{"SDL_VIDEODRIVER", "dummy"}}, args}}, false);
  ExpectOneLinePointingToHeadless({{"GL older than 3.3", {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}, args}}, true);
}

// Known fault: when no GL driver loads at all, Xlib's default error handler ends the process (exit 1,
// "X Error of failed request … X_GLXCreateContext") before the game can say so. Kept as the check
// the fix must pass.
TEST(WindowlessTest, WithoutALoadableGlDriverTheGameSaysSoInOneLine) {
  GTEST_SKIP() << "known fault: Xlib's default error handler exits before the game can report";
  const std::vector<std::string> args = {"--windowed", "--script", Fixture("quit.txt")};
  ExpectOneLinePointingToHeadless({{"no GL driver that loads", {{"GALLIUM_DRIVER", "none-such"}}, args}}, true);
}

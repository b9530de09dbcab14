// The automation interface driven in this process: a headless host on the probe fixture scene,
// scripts run by ScriptRunner, and what each command does to the game.

#include "platform/device/automation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/expression.hpp"
#include "app/host.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "platform/core/clock.hpp"
#include "platform/device/device.hpp"
#include "platform/net/reachability.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "tests/app/app_probe.hpp"
#include "tests/app/game_process.hpp"

using namespace crashgame::app;
using namespace platform;

namespace {

// Runs script text against an engine living in the test process and checks the exit status, output
// and error text that come back. SetUp loads the probe scene and builds a headless host with a
// fixed step; the tests then send commands through Run or Ok, and read the result through Value,
// which evaluates an expression without a script, or straight from the probe component. Engine,
// scene and input outlive a single Run, so several scripts in one test carry on from each other's
// state. The registries, device, preferences and input are static, which is why they are reset
// around each test.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// The host is built on a reference to the engine, so the engine has to be created first and
// destroyed last; both the member order and TearDown keep to that.
class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AutomationRegistry::Reset();
    // Has to follow the Reset above and be repeated for each test; the dump test counts on it for
    // its list of pages.
    AutomationRegistry::AddPageClass("AppProbePage");
    Device::Reset();
    Reachability::Set(NetworkReachability::Lan);
    PlayerPrefs::DeleteAll();
    Input::Reset();
    // A static outlives the scene, so a sum left by an earlier test would otherwise show up in the
    // checks that expect 0 and 3.
    AppProbe::total = 0;
    Resources::SetRoot(apptest::Fixture("probe"));
    engine = std::make_unique<Engine>();
    // "Broken" is listed although it cannot load: one test asks for it by name and expects the
    // complaint about its content.
    engine->SetBuildList({"Probe", "Second", "Broken"});
    // A fatal failure here makes GoogleTest skip the test body but still call TearDown, where
    // resetting the null host does nothing.
    ASSERT_TRUE(engine->LoadSceneNow("Probe")) << engine->lastLoadError();
    // The step of 1/60 s is what turns seconds into frame counts in the tests: 0.5 s is 30 frames.
    // The canvas size is the 1280 x 720 that the click messages quote.
    host = std::make_unique<HeadlessHost>(*engine, 1.0f / 60.0f, CanvasSize{1280, 720});
  }
  void TearDown() override {
    host.reset();
    engine.reset();
    Resources::Clear();
    // Shift moves the clock relative to where it is, so the negated offset brings it back to zero:
    // the -23.5 hours left by the clock test are cancelled by +23.5. A pinned time is not undone
    // here.
    DeviceClock::Shift(-DeviceClock::OffsetHours());
    Input::Reset();
    AutomationRegistry::Reset();
    Device::Reset();
  }

  // Parses and runs one script under the name "t", hence messages such as "t:2:", with lines
  // counted from 1. Each call makes a new runner and new streams, so the output holds this
  // script's text alone, while the host and its scene carry over.
  Outcome Run(const std::string& text) {
    Script script;
    std::string error;
    std::istringstream in(text);
    // A script that does not parse is reported before any of its commands runs, so the scene stays
    // as it was.
    if (!ParseScript("t", in, script, error)) return {kExitScriptError, "", error};
    std::ostringstream out, err;
    ScriptRunner runner(*host, out, err);
    int status = runner.Run(script);
    return {status, out.str(), err.str()};
  }
  /// Runs a script that must succeed.
  std::string Ok(const std::string& text) {
    Outcome o = Run(text);
    // EXPECT and not ASSERT, because a GoogleTest ASSERT cannot be used in a function that returns
    // a value. On failure the output is still returned and the caller's own check goes on.
    EXPECT_EQ(o.status, kExitOk) << text << "\n" << o.err;
    return o.out;
  }
  // Goes past the runner, so a target that cannot be read arrives as a thrown EvalError and not as
  // an exit status.
  Json Value(const std::string& expr) { return EvaluateJson(ParseExpr(expr)); }
  // Looks the object up again on each call, so no reference is kept over a scene change. It needs
  // an object "/Probe" in the loaded scene; a test that has moved on to "Second" reads through
  // @AppProbe instead.
  AppProbe& Probe() { return *Objects::Find("/Probe")->GetComponent<AppProbe>(); }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<HeadlessHost> host;
};

TEST_F(AutomationTest, TargetsReadThroughTheReflectionTables) {
  // Two frames give the table its values for frames (2) and time (2 x 1/60 = 1/30).
  Ok("frames 2");
  struct Case {
    const char* expr;
    Json expected;
  } cases[] = {
      {"@AppProbe.label", "main"},  // the first active AppProbe of the scene
      {"@AppProbe.frames", 2},
      {"@AppProbe.values", {3, 5, 8}},
      {"@AppProbe.values[1]", 5},
      {"@AppProbe.values.count", 3},
      {"@AppProbe.buddy", {{"name", "Helper"}, {"active", true}}},
      {"@AppProbe.partner.label", "helper"},  // on through a component reference
      {"@AppProbe.friends[1]", {{"name", "Sleeper"}, {"active", false}}},
      {"@AppProbe.friends[1].active", false},
      {"@AppProbe.friends.count", 2},
      {"@AppProbe.point", {{"x", 1.5}, {"tag", "p"}}},
      {"@AppProbe.point.tag", "p"},
      {"@AppProbe.speed", 0.1},  // the float 0.1f reads as 0.1
      {"@AppProbe", {{"name", "Probe"}, {"active", true}}},
      {"@AppSingleton", {{"name", "Second"}, {"active", true}}},  // the published instance, not the first
      {"@AppFlagged", {{"name", "FlagB"}, {"active", true}}},     // the one whose "Instance" reads true
      {"@AppDormant.level", 7},                                   // only an inactive one exists
      {"@AppDormant.active", false},
      {"AppProbe.total", 0},
      {"/Sleeper", {{"name", "Sleeper"}, {"active", false}}},
      {"/Canvas/Menu/Play/Label.text", "Play"},
      {"/Canvas/Menu/Gauge.fill", 0.25},
      {"/Canvas/Menu/Locked.interactable", false},
      {"/Canvas/Menu/Play.interactable", true},
      {"/Canvas/Shop.active", false},
      {"prefs.Nothing", nullptr},
      {"prefs", Json::object()},
      {"scene", "Probe"},
      {"time", 1.0 / 30.0},
      {"toasts", Json::array()},
      {"opened_urls", Json::array()},
      {"ads", Json::array()},
      {"notifications", Json::array()},
  };
  for (const auto& c : cases) {
    Json got;
    // Caught row by row, so one unreadable target is reported and the rest of the table is still
    // checked.
    try {
      got = Value(c.expr);
    } catch (const EvalError& e) {
      ADD_FAILURE() << c.expr << ": " << e.what();
      continue;
    }
    // Rows written with a decimal point are compared with a tolerance, since game time and float
    // fields are not exact in binary. Other rows, nested objects included, must match exactly.
    if (c.expected.is_number_float())
      EXPECT_NEAR(got.get<double>(), c.expected.get<double>(), 1e-6) << c.expr;
    else
      EXPECT_EQ(got, c.expected) << c.expr;
  }
}

// The missing flag separates what the running game may still bring about, such as an object or a
// longer list, from what no frame can change, such as an unknown class or field. `until` keeps
// waiting on the first kind and gives up on the second.
TEST_F(AutomationTest, TargetsThatNameNothingSayWhyAndWhetherTheyMayAppear) {
  struct Case {
    const char* expr;
    bool missing;  // may appear later (an `until` keeps waiting)
    const char* message;
  } cases[] = {
      {"@NoSuchClass", false, "@NoSuchClass: unknown class 'NoSuchClass'"},
      {"@AppProbePoint", false, "@AppProbePoint: AppProbePoint is not a component class"},
      {"@AppProbe.nosuch", false, "@AppProbe: AppProbe (on 'Probe') has no field or property 'nosuch'"},
      {"@AppProbe.values[9]", true, "@AppProbe.values[9]: index past the end (3 items)"},
      {"@AppProbe.values.first", false, "@AppProbe.values is a list: use [i] or .count, not .first"},
      {"@AppProbe.label[0]", false, "@AppProbe.label is a string, not a list"},
      {"/Nowhere/Else", true, "/Nowhere/Else: no such object in the loaded scenes"},
      {"AppProbe.nosuch", false, "AppProbe.nosuch: AppProbe has no static field 'nosuch'"},
      {"Nobody.field", false, "Nobody.field: unknown class 'Nobody'"},
  };
  for (const auto& c : cases) {
    try {
      Value(c.expr);
      ADD_FAILURE() << c.expr << " read a value";
    } catch (const EvalError& e) {
      EXPECT_EQ(e.missing, c.missing) << c.expr;
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Outside `until`, a missing object is an error at once: print does not wait for it, and the
  // message gains the script name and line.
  Outcome o = Run("frames 1\nprint /Nowhere");
  EXPECT_EQ(o.status, kExitScriptError);
  EXPECT_EQ(o.err, "t:2: /Nowhere: no such object in the loaded scenes\n");
}

TEST_F(AutomationTest, WaitFramesAndUntilRunTheFramesTheySay) {
  // The counts build on each other because the scene stays loaded between scripts: 3 frames, then
  // 0.5 s x 60 = 30 more for 33, then `until` stops at the first frame that reaches 40.
  EXPECT_EQ(Ok("frames 3\nprint @AppProbe.frames"), "@AppProbe.frames = 3\n");
  EXPECT_EQ(Ok("wait 0.5\nprint @AppProbe.frames"), "@AppProbe.frames = 33\n");
  EXPECT_EQ(Ok("until @AppProbe.frames >= 40\nprint @AppProbe.frames"), "@AppProbe.frames = 40\n");
  // A condition that holds already runs no frame.
  EXPECT_EQ(Ok("until hidden /Canvas/Shop\nuntil visible /Canvas/Menu\nprint @AppProbe.frames"),
            "@AppProbe.frames = 40\n");
  // After the load, @AppProbe resolves afresh to the probe of the new scene, so the label read is
  // "second" and not "main".
  EXPECT_EQ(Ok("call @AppProbe.LoadScene \"Second\"\nuntil scene Second\nprint @AppProbe.label"),
            "@AppProbe.label = \"second\"\n");
}

TEST_F(AutomationTest, UntilTimesOutAsAScriptErrorShowingTheLastValue) {
  // The comment line counts as a line, so the failing command is t:2. The time-out is in game
  // time: 0.5 s at 1/60 s a step is 30 frames, which is also the last value shown.
  Outcome o = Run("# waits too long\nuntil @AppProbe.frames > 1000 timeout 0.5");
  EXPECT_EQ(o.status, kExitScriptError);
  EXPECT_EQ(o.err, "t:2: until @AppProbe.frames > 1000 timeout 0.5: timed out after 0.5 s (@AppProbe.frames = 30)\n");
  EXPECT_EQ(Probe().frames, 30);

  // An object that is not there counts as not visible yet, so this waits out its 0.1 s before
  // failing, unlike the unknown class below.
  o = Run("until visible /Canvas/Nothing timeout 0.1");
  EXPECT_EQ(o.status, kExitScriptError);
  // A class that does not exist never appears: that fails at once rather than after the time-out.
  o = Run("until @Nobody.x == 1");
  EXPECT_EQ(o.status, kExitScriptError);
  EXPECT_EQ(o.err, "t:1: @Nobody: unknown class 'Nobody'\n");
}

TEST_F(AutomationTest, ClickPressesTheWidgetCentreThroughTheEventSystem) {
  // The bumps counter shows whether a press landed: it rises for Play and Edge and stays put for
  // the clicks that reach nothing.
  Ok("frames 1\nclick /Canvas/Menu/Play");
  EXPECT_EQ(Probe().bumps, 1);
  // Covered by a later sibling, or not interactable: the press goes nowhere, and that is no error.
  Ok("click /Canvas/Menu/Covered\nclick /Canvas/Menu/Locked");
  EXPECT_EQ(Probe().bumps, 1);
  // Half off the right edge: pressed where it shows.
  Ok("click /Canvas/Menu/Edge");
  EXPECT_EQ(Probe().bumps, 2);

  // The widget starts at x 2560 on a screen 1280 wide, so no part of it shows. Unlike the covered
  // or locked widgets, which can be aimed at, this leaves no point to press and is a script error.
  Outcome away = Run("click /Canvas/Menu/Away");
  EXPECT_EQ(away.status, kExitScriptError);
  EXPECT_EQ(away.err,
            "t:1: /Canvas/Menu/Away: not on screen (it spans x 2560..2720, y 330..390 of a 1280 x 720 screen)\n");
  Outcome gone = Run("click /Canvas/Menu/Gone");
  EXPECT_EQ(gone.err, "t:1: /Canvas/Menu/Gone: not on screen ('Gone' is inactive)\n");
  Outcome noWidget = Run("click @AppProbe");
  EXPECT_EQ(noWidget.err, "t:1: @AppProbe: 'Probe' is not on screen (it is in no enabled canvas)\n");
  Outcome missing = Run("click /Canvas/Menu/Nothing");
  EXPECT_EQ(missing.err,
            "t:1: /Canvas/Menu/Nothing: no such object in the loaded scenes: nothing on screen to press\n");
  // None of the four refused clicks may have pressed something else on the way.
  EXPECT_EQ(Probe().bumps, 2);
}

TEST_F(AutomationTest, DownAndUpPressAndReleaseAWidget) {
  // The five frames with the button held must not repeat the press: downs stays 1 and ups 0.
  Ok("frames 1\ndown /Canvas/Menu/Pedal\nframes 5");
  EXPECT_EQ(Value("/Canvas/Menu/Pedal.downs"), 1);
  EXPECT_EQ(Value("/Canvas/Menu/Pedal.ups"), 0);
  EXPECT_TRUE(Input::GetMouseButton(0));
  // A separate script releases what the first one pressed, so the held button has to outlast the
  // end of a script. The release is delivered by the time the command returns, with no further
  // frame asked for.
  Ok("up /Canvas/Menu/Pedal");
  EXPECT_EQ(Value("/Canvas/Menu/Pedal.ups"), 1);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(AutomationTest, HoldReleaseAndKeys) {
  EXPECT_EQ(Ok("hold\nframes 1\nprint @AppProbe.pointerHeld\nrelease\nframes 1\nprint @AppProbe.pointerHeld"),
            "@AppProbe.pointerHeld = true\n@AppProbe.pointerHeld = false\n");
  // The probe counts frames in which the key went down, so one tap over three frames must give 1,
  // and the key must not stay down afterwards.
  EXPECT_EQ(Ok("key escape tap\nframes 3\nprint @AppProbe.escapes"), "@AppProbe.escapes = 1\n");
  EXPECT_FALSE(Input::GetKey("escape"));
  Ok("key w down\nframes 1");
  EXPECT_TRUE(Input::GetKey("w"));
  // Only the sign is checked, so the test does not depend on how far the axis has moved after one
  // frame.
  EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
  Ok("key w up\nframes 1");
  EXPECT_FALSE(Input::GetKey("w"));
}

TEST_F(AutomationTest, PrintWritesOneJsonLine) {
  // Without `as`, the target's own text is the label. The quoted path in the third print is still
  // read as a target, not printed as a string. Object keys come out in alphabetical order, so the
  // whole line can be compared.
  EXPECT_EQ(
      Ok("print @AppProbe.point\nprint @AppProbe.label as the label\nprint \"/Canvas/Menu/Play/Label.text\""),
      "@AppProbe.point = {\"tag\":\"p\",\"x\":1.5}\nthe label = \"main\"\n/Canvas/Menu/Play/Label.text = \"Play\"\n");
}

// A comparison that is false and one that makes no sense end differently: kExitExpectFailed for
// the first, kExitScriptError for a text against a number or `contains` on a number. With an
// object on the right, `contains` is a partial match, so {"tag": "p"} is found in a point that
// also has x; with a text it looks for a key.
TEST_F(AutomationTest, ExpectComparesWithEveryOperator) {
  struct Case {
    const char* line;
    int status;
  } cases[] = {
      {"expect @AppProbe.label == \"main\"", kExitOk},
      {"expect @AppProbe.label != \"main\"", kExitExpectFailed},
      {"expect @AppProbe.speed == 0.1", kExitOk},
      {"expect @AppProbe.values.count == 3.0", kExitOk},
      {"expect @AppProbe.values[2] > 7", kExitOk},
      {"expect @AppProbe.values[2] >= 8", kExitOk},
      {"expect @AppProbe.values[2] < 8", kExitExpectFailed},
      {"expect @AppProbe.values[2] <= 8", kExitOk},
      {"expect @AppProbe.label < \"n\"", kExitOk},
      {"expect @AppProbe.values contains 5", kExitOk},
      {"expect @AppProbe.values contains 4", kExitExpectFailed},
      {"expect @AppProbe.label contains \"ai\"", kExitOk},
      {"expect @AppProbe.point contains {\"tag\": \"p\"}", kExitOk},
      {"expect @AppProbe.point contains \"x\"", kExitOk},
      {"expect @AppProbe.friends contains {\"name\": \"Sleeper\"}", kExitOk},
      {"expect prefs.Nothing == null", kExitOk},
      {"expect @AppProbe.label > 5", kExitScriptError},
      {"expect @AppProbe.speed contains 1", kExitScriptError},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.line).status, c.status) << c.line;

  // The failure message has to show both evaluated sides, since the script line alone gives only
  // the expression.
  Outcome o = Run("frames 1\nexpect @AppProbe.values[0] == 4");
  EXPECT_EQ(o.err, "t:2: expect failed: @AppProbe.values[0] == 4 (left: 3, right: 4)\n");
  o = Run("expect @AppProbe.label > 5");
  EXPECT_EQ(o.err, "t:1: cannot compare \"main\" with 5 using >\n");
}

TEST_F(AutomationTest, CallReachesInstanceStaticAndObjectOperations) {
  // Five ways to reach an operation: with an argument, without one, static through the class name,
  // through an object path, and through a reference. The partner is the Helper object, so the last
  // call adds 2 there and leaves the first probe's amount at 5.
  Ok("call @AppProbe.Add 5\ncall @AppProbe.Bump\ncall AppProbe.AddTotal 3\ncall /Helper.Rename \"buddy\"\n"
     "call @AppProbe.partner.Add 2");
  EXPECT_EQ(Probe().amount, 5);
  EXPECT_EQ(Probe().bumps, 1);
  EXPECT_EQ(AppProbe::total, 3);
  EXPECT_EQ(Value("/Helper.label"), "buddy");
  EXPECT_EQ(Value("/Helper.amount"), 2);

  // Misuse by the script, such as a wrong argument or an unknown name, is kExitScriptError; the
  // failure raised inside Fail is the one row that counts as the game failing.
  struct Case {
    const char* line;
    int status;
    const char* message;
  } cases[] = {
      {"call @AppProbe.Add \"five\"", kExitScriptError, "expected an integer as the argument, got \"five\""},
      {"call @AppProbe.Add", kExitScriptError, "@AppProbe.Add needs an argument (one JSON value)"},
      {"call @AppProbe.Bump 1", kExitScriptError, "@AppProbe.Bump takes no argument"},
      {"call @AppProbe.Jump", kExitScriptError, "@AppProbe: no operation 'Jump' in AppProbe"},
      {"call /Canvas.Jump", kExitScriptError, "/Canvas: no operation 'Jump' on any component of the object"},
      {"call AppProbe.Bump", kExitScriptError,
       "AppProbe has no static operation 'Bump' (it is an operation of an instance: call @AppProbe.Bump)"},
      {"call Nobody.Bump", kExitScriptError, "unknown class 'Nobody'"},
      {"call @AppProbe.Fail", kExitGameFailed, "the game failed: the probe broke"},
  };
  for (const auto& c : cases) {
    Outcome o = Run(c.line);
    EXPECT_EQ(o.status, c.status) << c.line;
    EXPECT_EQ(o.err, std::string("t:1: ") + c.message + "\n");
  }
}

TEST_F(AutomationTest, SetPrefsStoresTheTypeTheJsonValueHas) {
  // The JSON spelling picks the stored type: 1500 is saved as an int, 2.0 as a float although it
  // is whole, and "false" in quotes as a text.
  Ok("set prefs.Currency 1500\nset prefs.Ratio 0.25\nset prefs.Whole 2.0\nset prefs.Mutestatus \"false\"");
  auto& store = PlayerPrefs::Store();
  // std::get throws when the variant holds another alternative, so these lines check the stored
  // type along with the value.
  EXPECT_EQ(std::get<std::int32_t>(*store.Find("Currency")), 1500);
  EXPECT_EQ(std::get<float>(*store.Find("Ratio")), 0.25f);
  EXPECT_EQ(std::get<float>(*store.Find("Whole")), 2.0f);
  EXPECT_EQ(std::get<std::string>(*store.Find("Mutestatus")), "false");
  EXPECT_EQ(Ok("print prefs"), "prefs = {\"Currency\":1500,\"Mutestatus\":\"false\",\"Ratio\":0.25,\"Whole\":2.0}\n");

  // 3000000000 is above 2147483647, the largest 32-bit int, and must be refused, not wrapped into
  // a negative amount.
  Outcome big = Run("set prefs.Currency 3000000000");
  EXPECT_EQ(big.err, "t:1: set prefs.Currency: 3000000000 does not fit a saved int (32 bits)\n");
  Outcome flag = Run("set prefs.Flag true");
  EXPECT_EQ(flag.err, "t:1: set prefs.Flag: expected an integer, a number or a text, found true\n");
  // The refused value must leave no entry behind.
  EXPECT_FALSE(PlayerPrefs::HasKey("Flag"));
}

TEST_F(AutomationTest, SetWritesAComponentFieldAsTheSceneFileWould) {
  // A reference is written as the path of its object, and a list replaces the old one whole: 3, 5,
  // 8 becomes 1, 2.
  Ok("set @AppProbe.speed 2.5\nset @AppProbe.buddy \"/Sleeper\"\nset @AppProbe.values [1, 2]");
  EXPECT_EQ(Probe().speed, 2.5f);
  EXPECT_EQ(Probe().buddy.get(), Objects::Find("/Sleeper"));
  EXPECT_EQ(Probe().values, (std::vector<int>{1, 2}));
  Outcome o = Run("set @AppProbe.speed \"fast\"");
  EXPECT_EQ(o.status, kExitScriptError);
  EXPECT_EQ(o.err, "t:1: set @AppProbe.speed: /speed: expected a number, found a string\n");
  o = Run("set @AppProbe.wheels 4");
  EXPECT_EQ(o.err, "t:1: set @AppProbe.wheels: AppProbe has no field 'wheels'\n");
}

TEST_F(AutomationTest, AdCommandsNeedTheAdLayersHandler) {
  Outcome o = Run("ad video close");
  EXPECT_EQ(o.status, kExitScriptError);
  EXPECT_EQ(o.err, "t:1: ad network simulation not available yet\n");

  std::vector<std::string> heard;
  // The handler holds `heard` by reference, so it must not be called once the test body has ended;
  // TearDown resets the registry that keeps it.
  AutomationRegistry::SetAdSimulation(
      [&](const std::string& kind, const std::string& behaviour) { heard.push_back(kind + " " + behaviour); });
  Ok("ad video unavailable\nad interstitial nofill\nad video watch");
  EXPECT_EQ(heard, (std::vector<std::string>{"video unavailable", "interstitial nofill", "video watch"}));
}

TEST_F(AutomationTest, NetworkAndClockChangeWhatTheGameSees) {
  Ok("network none");
  EXPECT_EQ(Reachability::Get(), NetworkReachability::None);
  EXPECT_FALSE(Reachability::reachable());
  Ok("network carrier");
  EXPECT_EQ(Reachability::Get(), NetworkReachability::Carrier);
  Ok("network lan");
  EXPECT_EQ(Reachability::Get(), NetworkReachability::Lan);

  // With the time pinned, the sums below are exact: 2.5 hours are 9000 seconds.
  DeviceClock::Pin(1'700'000'000);
  Ok("clock +2.5");
  EXPECT_DOUBLE_EQ(DeviceClock::OffsetHours(), 2.5);
  EXPECT_EQ(DeviceClock::UtcNow().epochSeconds, 1'700'000'000 + 9000);
  // Shifts add up instead of replacing each other: 2.5 - 26 = -23.5.
  Ok("clock -26");
  EXPECT_DOUBLE_EQ(DeviceClock::OffsetHours(), -23.5);
  EXPECT_EQ(Value("clock.offsetHours"), -23.5);
  EXPECT_EQ(Value("clock.utc"), DeviceClock::UtcNow().ToString());
  // Unpinned here because TearDown takes back the offset only, and a pinned time would reach the
  // tests that follow.
  DeviceClock::Pin(std::nullopt);
}

TEST_F(AutomationTest, ScreenshotNeedsAWindow) {
  Outcome o = Run("screenshot shot.png");
  EXPECT_EQ(o.status, kExitScriptError);
  EXPECT_EQ(o.err, "t:1: screenshot needs a window: run without --headless\n");
}

TEST_F(AutomationTest, DumpShowsPagesListsAndTheGamesSections) {
  // Sections are callbacks that supply their value for the dump; one that returns null leaves no
  // key at all, as "idle" shows.
  AutomationRegistry::AddDumpSection("run", [] { return Json{{"distance", 12.5f}, {"gameStarted", true}}; });
  AutomationRegistry::AddDumpSection("idle", [] { return Json(); });  // no value now: left out
  AutomationRegistry::RecordAdCall("interstitial", "load");
  AutomationRegistry::RecordNotification({{"id", 1}, {"title", "Come back"}});
  apptest::TempDir dir;
  std::string file = dir.path() + "/state/dump.json";
  Ok("call @AppProbe.Toast \"Video ad not available please check later\"\n"
     "call @AppProbe.OpenLink \"https://example.org/store\"\nset prefs.Currency 900\nframes 6\ndump " +
     file);
  std::ifstream in(file);
  Json dump = Json::parse(in);
  EXPECT_EQ(dump["scene"], "Probe");
  // The script ran 6 frames of 1/60 s, which makes 0.1 s of game time.
  EXPECT_NEAR(dump["time"].get<double>(), 0.1, 1e-6);
  EXPECT_EQ(dump["pages"], Json::array({"Menu"}));  // the Shop page is inactive
  EXPECT_EQ(dump["prefs"], (Json{{"Currency", 900}}));
  EXPECT_EQ(dump["toasts"], Json::array({"Video ad not available please check later"}));
  EXPECT_EQ(dump["opened_urls"], Json::array({"https://example.org/store"}));
  EXPECT_EQ(dump["ads"], Json::array({{{"kind", "interstitial"}, {"operation", "load"}}}));
  EXPECT_EQ(dump["notifications"][0]["title"], "Come back");
  EXPECT_EQ(dump["run"], (Json{{"distance", 12.5}, {"gameStarted", true}}));
  EXPECT_FALSE(dump.contains("idle"));

  // Without a file: one line on the output.
  std::string line = Ok("dump");
  // Needed for the next check to mean anything: for an empty string, size() - 1 wraps round to
  // npos, which is also what find returns, and the two would compare equal.
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(Json::parse(line)["toasts"], dump["toasts"]);
  EXPECT_EQ(Ok("expect toasts contains \"Video ad not available please check later\"\nprint opened_urls.count"),
            "opened_urls.count = 1\n");
}

TEST_F(AutomationTest, QuitFailAndTheGameEndingStopTheScript) {
  // The `fail` after `quit` would change the status if it were reached, so kExitOk proves that the
  // script stopped.
  EXPECT_EQ(Run("quit\nfail never here").status, kExitOk);
  Outcome fail = Run("frames 1\nfail the demo run needs the level scenes");
  EXPECT_EQ(fail.status, kExitExpectFailed);
  EXPECT_EQ(fail.err, "t:2: the demo run needs the level scenes\n");

  // The game's own Quit ends the script at the next command that runs frames, hence t:2. This is a
  // normal end with status kExitOk, but the note on the error stream tells the author that `print`
  // was not reached.
  Outcome ended = Run("call @AppProbe.Quit\nframes 1\nprint scene");
  EXPECT_EQ(ended.status, kExitOk);
  EXPECT_EQ(ended.out, "");
  EXPECT_EQ(ended.err, "t:2: the game ended here; the commands after this line did not run\n");
}

TEST_F(AutomationTest, ASceneThatFailsToLoadFailsTheGame) {
  Outcome o = Run("call @AppProbe.LoadScene \"Broken\"\nframes 1\nprint scene");
  // The fault lies in the scene's content, so it is the game's failure and not a script error,
  // even though a script command set off the load.
  EXPECT_EQ(o.status, kExitGameFailed);
  // The game asked for the load outside a frame, so it ran at once: the call's line fails.
  EXPECT_EQ(o.err,
            "t:1: scene load failed: scenes/Broken.json: /objects/0/components/0/wheels: unknown field "
            "'wheels' of class AppProbe\n");
}

}  // namespace

// crashgame as a program: the command line, settings and paths, exit statuses, the saved-settings
// store across runs, the demo, the windowed host, and repeatable runs. The real executable runs
// as a subprocess; runs that need the fixture's own components fork this test process instead.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/device/settings_table.hpp"
#include "tests/app/game_process.hpp"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string and no error, so a wrong path shows up later
// as a failed comparison or a search that finds nothing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// A script on the plain fixture (engine components only) in the real executable.
GameRun RunPlain(const TempDir& home, const std::string& script, std::vector<std::string> extra = {}) {
  // The name script.txt matters to callers: script errors begin with this file's full path, and
  // ExitStatusOfEachOutcome rebuilds that path from home.
  std::string file = home.Write("script.txt", script);
  // The data folder is fixed inside home, so two calls with the same TempDir share one
  // saved-settings store, and a new TempDir starts with none.
  std::vector<std::string> args = {"--headless", "--script",           file, "--assets", Fixture("plain"),
                                   "--data-dir", home.path() + "/game"};
  // The extra options go last, after the fixed ones. Tests use them to add --set, --width or
  // --settings to the same basic run.
  args.insert(args.end(), extra.begin(), extra.end());
  return RunGame(args, home);
}

TEST(CommandLine, HelpAndVersion) {
  TempDir home;
  GameRun help = RunGame({"--help"}, home);
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--headless", "--script", "--demo", "--data-dir", "--settings", "--assets", "--seed",
                             "--dt", "--windowed", "--fullscreen", "--width", "--height", "--set", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  GameRun version = RunGame({"--version"}, home);
  EXPECT_EQ(version.status, 0);
  // The three pieces are joined by the preprocessor's literal concatenation, so CRASHGAME_VERSION
  // must expand to a quoted string. The comparison is exact, with one newline at the end and
  // nothing more on standard output.
  EXPECT_EQ(version.out, "crashgame " CRASHGAME_VERSION "\n");
}

TEST(CommandLine, BadUsageExitsWithStatus2AndOneLine) {
  // The list mixes mistakes visible in the arguments alone (an unknown option, a step of 0, two
  // options that exclude each other) with ones that show up when something is looked up, such as a
  // script, a folder or a settings key that does not exist. Both kinds must end with the same
  // status.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--headless"},
      {"--dt", "0"},
      {"--dt", "fast"},
      {"--seed", "-3x"},
      {"--windowed", "--fullscreen"},
      {"--headless", "--script", "a.txt", "--demo"},
      {"--width", "0"},
      {"--headless", "--script", "/no/such/script.txt"},
      {"--headless", "--demo", "--assets", "/no/such/folder"},
      {"--headless", "--demo", "--settings", "/no/such/settings.json"},
      {"--headless", "--demo", "--set", "nosuch=1"},
      {"--headless", "--demo", "--set", "windowWidth=wide"},
  };
  for (const auto& args : cases) {
    // A new folder for each case keeps files written by one run out of the next.
    TempDir home;
    GameRun run = RunGame(args, home);
    std::string shown;
    for (auto& a : args) shown += a + " ";
    EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
    // Standard output is reserved for what a script prints, so a refused command line must leave
    // it empty.
    EXPECT_TRUE(run.out.empty()) << shown;
    // Paths may be printed before a late failure; the failure itself is one line, the last.
    auto lines = Lines(run.err);
    // back() on an empty vector is undefined, so this has to be a fatal check. It leaves the whole
    // test, and the cases after it don't run.
    ASSERT_FALSE(lines.empty()) << shown;
    // Comparing the found position with 0 asks for a prefix: the line must begin with the
    // program's name, not just contain it.
    EXPECT_EQ(lines.back().find("crashgame: "), 0u) << shown << "\n" << run.err;
  }
}

TEST(CommandLine, PathsGoToStandardErrorAndTheScriptsOutputStaysClean) {
  TempDir home;
  // The first path is quoted in the script because "Main Menu" contains a space. The printed name
  // comes back without the quotes.
  GameRun run = RunPlain(home,
                         "print scene\nprint \"/World/Main Menu/Title.active\"\nprint /World/Asleep.active\n"
                         "print /Canvas/Score.text\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // "Missing" comes first in the build list but has no file: the first scene that exists starts.
  EXPECT_EQ(run.out,
            "scene = \"Plain\"\n/World/Main Menu/Title.active = true\n/World/Asleep.active = false\n"
            "/Canvas/Score.text = \"0 M\"\n");
  auto lines = Lines(run.err);
  // The fatal size check guards the four indexed lines below. More lines may follow them, but
  // these four must come first and in this order.
  ASSERT_GE(lines.size(), 4u);
  // The config folder is the one Isolated sets through XDG_CONFIG_HOME. No settings file was
  // written there, hence the note about defaults.
  EXPECT_EQ(lines[0], "settings: " + home.path() + "/config/crashgame/settings.json (none: defaults)");
  EXPECT_EQ(lines[1], "data: " + home.path() + "/game");
  // With --data-dir the log goes to a logs folder inside the data folder, not to the XDG state
  // folder that the next test expects.
  EXPECT_EQ(lines[2], "logs: " + home.path() + "/game/logs/crashgame.log");
  EXPECT_EQ(lines[3], "assets: " + Fixture("plain"));
  // The script sets no preference, so this also shows that the store's file is created by merely
  // running the game.
  EXPECT_TRUE(fs::exists(home.path() + "/game/prefs.sqlite"));
  EXPECT_TRUE(fs::exists(home.path() + "/game/logs/crashgame.log"));
}

TEST(CommandLine, WithoutDataDirTheXdgFoldersAreUsed) {
  TempDir home;
  std::string file = home.Write("script.txt", "print scene\n");
  // RunPlain can't be used here because it passes --data-dir, which is the very option this test
  // leaves out.
  GameRun run = RunGame({"--headless", "--script", file, "--assets", Fixture("plain")}, home);
  ASSERT_EQ(run.status, 0) << run.err;
  auto lines = Lines(run.err);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "data: " + home.path() + "/data/crashgame");
  // Data and log now part ways: the store goes under XDG_DATA_HOME and the log under
  // XDG_STATE_HOME, each in a crashgame folder, and the log has no logs folder in between.
  EXPECT_EQ(lines[2], "logs: " + home.path() + "/state/crashgame/crashgame.log");
  EXPECT_TRUE(fs::exists(home.path() + "/data/crashgame/prefs.sqlite"));
}

TEST(CommandLine, ScriptFromStandardInput) {
  TempDir home;
  // The script name "-" selects standard input, which RunGame fills from its third argument.
  GameRun run = RunGame({"--headless", "--script", "-", "--assets", Fixture("plain"), "--data-dir", home.path()}, home,
                        "frames 2\nprint scene\nexpect scene == \"Other\"\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "scene = \"Plain\"\n");
  EXPECT_EQ(Lines(run.err).back(), "stdin:3: expect failed: scene == \"Other\" (left: \"Plain\", right: \"Other\")");
}

TEST(CommandLine, ExitStatusOfEachOutcome) {
  // Status 0 means the script ran to its end, 1 that an expectation did not hold, and 2 that a
  // command could not be carried out, which includes an until that times out. Blank lines and #
  // comments count in line numbers: in the third script the empty line is 1, the comment 2, wait 3
  // and jump 4.
  struct Case {
    const char* script;
    int status;
    const char* lastLine;  // of standard error; empty: only the paths
  } cases[] = {
      {"wait 0.1\nexpect scene == \"Plain\"\n", 0, ""},
      {"expect /World.active == false\n", 1,
       "script.txt:1: expect failed: /World.active == false (left: true, right: false)"},
      {"\n# warm up\nwait 1\njump\n", 2,
       "script.txt:4: unknown command 'jump' (commands: wait, frames, until, click, "
       "down, up, hold, release, key, print, expect, call, set, ad, network, clock, "
       "screenshot, dump, quit, fail)"},
      {"print @NoSuchClass.x\n", 2, "script.txt:1: @NoSuchClass: unknown class 'NoSuchClass'"},
      {"until visible /World/Asleep timeout 0.2\n", 2,
       "script.txt:1: until visible /World/Asleep timeout 0.2: timed out after 0.2 s"},
      {"screenshot shot.png\n", 2, "script.txt:1: screenshot needs a window: run without --headless"},
      {"ad interstitial nofill\n", 2, "script.txt:1: ad network simulation not available yet"},
  };
  for (const auto& c : cases) {
    TempDir home;
    GameRun run = RunPlain(home, c.script);
    EXPECT_EQ(run.status, c.status) << c.script << run.err;
    auto lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    // An empty lastLine has the terminating zero as its first character, so the test is false for
    // it. The assets line, the last of the printed paths, must then end the output, meaning that
    // no message followed it.
    if (*c.lastLine)
      EXPECT_EQ(lines.back(), home.path() + "/" + c.lastLine);
    else
      EXPECT_EQ(lines.back().rfind("assets: ", 0), 0u) << run.err;
  }
}

TEST(CommandLine, ABadSceneFileFailsTheGameNamingTheFileAndThePointer) {
  TempDir home;
  std::string file = home.Write("script.txt", "print scene\n");
  GameRun run =
      RunGame({"--headless", "--script", file, "--assets", Fixture("broken"), "--data-dir", home.path()}, home);
  // Status 3 separates a game that fails on its own data from a bad command line or script, which
  // gives 2.
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(run.out.empty());
  std::string last = Lines(run.err).back();
  // The position is a JSON pointer with indexes from zero: /objects/1/components/0 is the first
  // component of the second object.
  EXPECT_NE(last.find("scenes/Theme1.json: /objects/1/components/0"), std::string::npos) << last;
  EXPECT_NE(last.find("NoSuchVehicle"), std::string::npos) << last;

  // Here the build list itself can't be used, a step earlier than a scene, and the status is the
  // same. The message must name that file.
  GameRun nobuild =
      RunGame({"--headless", "--script", file, "--assets", Fixture("nobuild"), "--data-dir", home.path()}, home);
  EXPECT_EQ(nobuild.status, 3);
  EXPECT_NE(Lines(nobuild.err).back().find("nobuild/build.json"), std::string::npos) << nobuild.err;
}

TEST(CommandLine, SavedSettingsKeepTheirTypesAcrossRuns) {
  TempDir home;
  // Each value probes one type: an integer, a fraction, a floating number with a whole value, and
  // a string that looks like a boolean. Both runs use the same home, which is what carries the
  // store over.
  GameRun first = RunPlain(home,
                           "set prefs.Currency 1500\nset prefs.BestDistance 231.5\nset prefs.Fraction 3.0\n"
                           "set prefs.IsRated \"true\"\n");
  ASSERT_EQ(first.status, 0) << first.err;
  GameRun second = RunPlain(home,
                            "print prefs\nprint prefs.Currency\nprint prefs.Unknown\n"
                            "expect prefs.BestDistance > 231\n");
  ASSERT_EQ(second.status, 0) << second.err;
  // 3.0 must not come back as 3, nor "true" as a bare true. The keys are printed in alphabetical
  // order, not in the order they were set, and an unknown key prints null instead of stopping the
  // script.
  EXPECT_EQ(second.out,
            "prefs = {\"BestDistance\":231.5,\"Currency\":1500,\"Fraction\":3.0,\"IsRated\":\"true\"}\n"
            "prefs.Currency = 1500\nprefs.Unknown = null\n");
}

TEST(CommandLine, SettingsComeFromTheFileThenTheCommandLine) {
  TempDir home;
  // Defaults: the remote documents are shipped with the assets, as file addresses.
  GameRun defaults =
      RunPlain(home, "print settings.configServer\nprint settings.geoIpService\nprint settings.adVideo\n");
  ASSERT_EQ(defaults.status, 0) << defaults.err;
  EXPECT_EQ(defaults.out, "settings.configServer = \"file://" + Fixture("plain") + "/remote/config/\"\n" +
                              "settings.geoIpService = \"file://" + Fixture("plain") + "/remote/geoip/json\"\n" +
                              "settings.adVideo = \"watch\"\n");

  // This path is where the game looks by default, given the XDG_CONFIG_HOME of the run, so no
  // --settings option is needed.
  home.Write("config/crashgame/settings.json",
             "{\"packageIdentifier\": \"com.example.crash\", \"windowWidth\": 800, \"configServer\": "
             "\"http://127.0.0.1:9/\"}");
  GameRun fromFile = RunPlain(home,
                              "print settings.packageIdentifier\nprint settings.windowWidth\n"
                              "print settings.configServer\nprint settings.productName\n",
                              {"--set", "productName=Stunt Crash", "--width", "640"});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  // The width shows the precedence: the file says 800, --width says 640, and 640 wins. Values that
  // the command line doesn't mention stay as the file gave them.
  EXPECT_EQ(fromFile.out,
            "settings.packageIdentifier = \"com.example.crash\"\nsettings.windowWidth = 640\n"
            "settings.configServer = \"http://127.0.0.1:9/\"\nsettings.productName = \"Stunt Crash\"\n");
  EXPECT_EQ(Lines(fromFile.err)[0], "settings: " + home.path() + "/config/crashgame/settings.json");

  // vsync is acceptable and adVideo is not, so the message has to point at the one wrong key and
  // quote the value found.
  std::string bad = home.Write("bad.json", "{\"vsync\": true, \"adVideo\": \"skip\"}");
  GameRun badRun = RunPlain(home, "print scene\n", {"--settings", bad});
  EXPECT_EQ(badRun.status, 2);
  EXPECT_EQ(Lines(badRun.err).back(), bad + ": /adVideo: expected watch, close or unavailable, found \"skip\"");
  std::string broken = home.Write("broken.json", "{\"vsync\": tru");
  badRun = RunPlain(home, "print scene\n", {"--settings", broken});
  EXPECT_EQ(badRun.status, 2);
  // Only the file name and the colon are compared, which leaves the wording of the JSON syntax
  // error free to change.
  EXPECT_NE(Lines(badRun.err).back().find(broken + ":"), std::string::npos) << badRun.err;
}

TEST(CommandLine, PrintSettingsListsEveryDeclaredDefault) {
  TempDir home;
  GameRun run = RunPlain(home, "print settings\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The output has the form "settings = {...}", so the JSON starts three characters after the
  // first " = ".
  std::string line = run.out.substr(run.out.find(" = ") + 3);
  auto shown = nlohmann::json::parse(line);
  for (auto& [key, declared] : platform::SettingsTable::Keys()) {
    const nlohmann::json& value = declared.defaultValue;
    ASSERT_TRUE(shown.contains(key)) << key;
    // A default such as "file:NAME" is relative to the assets folder: substr(5) drops "file:" and
    // the rest is put behind the folder's full address. fileAddress is tested first because
    // get<std::string>() throws on a default that isn't a string.
    if (declared.rules.fileAddress && value.get<std::string>().rfind("file:", 0) == 0)
      EXPECT_EQ(shown[key], "file://" + Fixture("plain") + "/" + value.get<std::string>().substr(5)) << key;
    else if (declared.rules.secret)
      EXPECT_EQ(shown[key], "(hidden)") << key;
    else
      EXPECT_EQ(shown[key], value) << key;
  }
  // The loop proves that no declared key is missing; the equal count proves that no undeclared key
  // is printed.
  EXPECT_EQ(shown.size(), platform::SettingsTable::Keys().size());
}

// The README's settings table is the players' documentation of every key: one row per declared key,
// its default and its meaning, in the order of the key names.
TEST(CommandLine, TheReadmeSettingsTableListsEveryDeclaredKey) {
  std::string expected;
  // dump() writes the default as JSON, so a string keeps its quotes in the table, as in `"watch"`.
  // Changing a default or a meaning in the code therefore requires the same edit in the README.
  for (auto& [name, key] : platform::SettingsTable::Keys())
    expected += "| `" + name + "` | `" + key.defaultValue.dump() + "` | " + key.meaning + " |\n";
  std::istringstream readme(ReadAll(std::string(CRASHGAME_SOURCE_ASSETS) + "/../README.md"));
  std::string documented, row;
  bool inSettings = false;
  while (std::getline(readme, row)) {
    // Only headings of this level switch the flag, so the section runs until the next "### " line.
    // The row test then skips the table's header and separator, which don't start with a
    // backquoted name.
    if (row.rfind("### ", 0) == 0) inSettings = row == "### Settings";
    if (inSettings && row.rfind("| `", 0) == 0) documented += row + "\n";
  }
  EXPECT_EQ(documented, expected) << "the rows of README.md's settings table should read:\n" << expected;
}

TEST(CommandLine, TheDemoEitherPlaysARunOrFailsHonestly) {
  TempDir home;
  std::string demo = ReadAll(std::string(CRASHGAME_SOURCE_ASSETS) + "/scripts/demo.txt");
  // The shipped demo script itself decides which behaviour is expected: while it still holds this
  // fail command the run must fail, and once the command is gone the same test demands a complete
  // run.
  if (demo.find("fail the demo run needs the level scenes") != std::string::npos) {
    // The placeholder: on assets that boot, it fails with its message and prints no figures.
    fs::copy(Fixture("plain"), home.path() + "/assets", fs::copy_options::recursive);
    // The shipped script is placed in a copy of the plain fixture, so the fail command is reached
    // whatever state the real assets are in.
    home.Write("assets/scripts/demo.txt", demo);
    GameRun run =
        RunGame({"--headless", "--demo", "--assets", home.path() + "/assets", "--data-dir", home.path()}, home);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(Lines(run.err).back().find("scripts/demo.txt:"), std::string::npos) << run.err;
    EXPECT_NE(Lines(run.err).back().find("the demo run needs the level scenes"), std::string::npos) << run.err;
  }
  // No --assets here, so the game uses its own default folder. The separate data folder keeps the
  // run above from leaving it any saved values.
  GameRun real = RunGame({"--headless", "--demo", "--seed", "1", "--data-dir", home.path() + "/real"}, home);
  if (demo.find("fail the demo run needs the level scenes") != std::string::npos) {
    // Any failure status will do, since the real assets may stop the game before the script gets
    // to its fail command. What matters is that no score is printed.
    EXPECT_NE(real.status, 0);
    EXPECT_EQ(real.out.find("score ="), std::string::npos) << real.out;
  } else {
    ASSERT_EQ(real.status, 0) << real.err;
    auto lines = Lines(real.out);
    // Fatal, because the loop below indexes exactly five lines.
    ASSERT_EQ(lines.size(), 5u) << real.out;
    const char* names[] = {"distance = ", "destruction = ", "bonus = ", "score = ", "best distance = "};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i].rfind(names[i], 0), 0u) << lines[i];
  }
}

TEST(CommandLine, WithoutADisplayTheWindowedGameSaysSoAndPointsToHeadless) {
  TempDir home;
  std::string file = home.Write("script.txt", "print scene\n");
  GameRun run =
      RunGame({"--script", file, "--assets", Fixture("plain"), "--data-dir", home.path()}, home, "",
              {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
  // The same status as for unusable assets: the command line was fine, but the game could not
  // start.
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(Lines(run.err).back().find("--headless"), std::string::npos) << run.err;
}

TEST(CommandLine, TheWindowedGameWritesAScreenshotUnderXvfb) {
  if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir home;
  // Nothing creates the shots folder beforehand, so the screenshot command has to make it.
  std::string shot = home.path() + "/shots/frame.png";
  std::string file = home.Write("script.txt", "frames 3\nscreenshot " + shot + "\nprint scene\n");
  // -a lets xvfb-run pick a free display number, so parallel runs don't collide. The program runs
  // through RunProgram because xvfb-run, not the game, is the process to start.
  GameRun run =
      RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", CRASHGAME_BINARY, "--script", file, "--assets",
                  Fixture("plain"), "--data-dir", home.path(), "--width", "640", "--height", "360"},
                 // Mesa and D-Bus keep some allocations until the process ends.
                 home, "", {{"SDL_VIDEODRIVER", std::nullopt}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "scene = \"Plain\"\n");
  std::string png = ReadAll(shot);
  ASSERT_GT(png.size(), 8u);
  // A PNG file opens with an eight-byte signature whose bytes 1 to 3 are the letters PNG; byte 0
  // is not a printable character. The size check above asks for more than the bare signature.
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(RepeatableRuns, TheSameSeedGivesTheSameNumbers) {
  // Each call gets its own TempDir, so equal output can't come from saved state, and different
  // output can only be blamed on the seed.
  auto play = [](const std::string& seed) {
    TempDir home;
    std::string file =
        home.Write("script.txt", "frames 120\nprint @AppProbe.drift\nprint @AppProbe.frames\nprint time\n");
    GameRun run = RunMainInChild({"--headless", "--script", file, "--assets", Fixture("probe"), "--data-dir",
                                  home.path(), "--seed", seed, "--dt", "0.02"},
                                 home);
    // A fatal ASSERT can't be used in this lambda: it returns without a value, and the lambda
    // returns a string.
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  };
  std::string first = play("42");
  EXPECT_EQ(Lines(first).size(), 3u) << first;
  EXPECT_EQ(Lines(first)[1], "@AppProbe.frames = 120");
  // 120 frames of 0.02 s make 2.4 s. Only the whole seconds are compared, which tolerates rounding
  // and a few additional frames.
  EXPECT_EQ(Lines(first)[2].rfind("time = 2.", 0), 0u) << first;
  EXPECT_EQ(play("42"), first);
  EXPECT_NE(play("43"), first);
}

TEST(RepeatableRuns, TheFixtureComponentsPlayInTheWholeProgram) {
  TempDir home;
  std::string file = home.Write("script.txt",
                                "frames 1\nclick /Canvas/Menu/Play\nprint @AppProbe.bumps\n"
                                "call @AppProbe.LoadScene \"Broken\"\nframes 1\n");
  GameRun run =
      RunMainInChild({"--headless", "--script", file, "--assets", Fixture("probe"), "--data-dir", home.path()}, home);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "@AppProbe.bumps = 1\n");
  EXPECT_NE(
      Lines(run.err).back().find("script.txt:4: scene load failed: scenes/Broken.json: /objects/0/components/0/wheels"),
      std::string::npos)
      << run.err;
}

}  // namespace

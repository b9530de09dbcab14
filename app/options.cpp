/*
 * Declares the options with CLI11, parses the arguments and checks what the parser cannot. Plain
 * values land in LaunchOptions directly, while the script name and the two screen flags go through
 * locals so that not given stays distinct from given. Nothing here touches the settings; the
 * caller applies the overrides and flags later.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <ostream>

namespace crashgame::app {

std::optional<int> ParseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App cli{
      "crashgame: launch a car off a stunt ramp and crash it.\n"
      "Without options it opens a window and plays; --headless --script FILE plays without a window,\n"
      "driven by automation commands (see shared/automation.md).",
      "crashgame"};
  bool version = false;
  bool windowed = false, fullscreen = false;
  std::string script;
  cli.add_flag("--version", version, "Print the version and exit");
  cli.add_flag("--headless", options.headless,
               "No window, GPU or sound; game time advances --dt per frame, as fast as the CPU allows");
  auto* scriptOption =
      cli.add_option("--script", script, "Run the automation commands of FILE ('-': standard input), then quit");
  scriptOption->type_name("FILE");
  auto* demoOption =
      cli.add_flag("--demo", options.demo, "Play one run on the first level and print the finish page's figures");
  // --demo and --script are each a source of commands, and a run takes one.
  demoOption->excludes(scriptOption);
  cli.add_option("--data-dir", options.dataDir, "Folder of the saved settings, logs and screenshots")->type_name("DIR");
  cli.add_option("--settings", options.settingsFile, "Settings file (default $XDG_CONFIG_HOME/crashgame/settings.json)")
      ->type_name("FILE");
  cli.add_option("--assets", options.assetsDir, "Play the scenes and assets of DIR instead of the game's own")
      ->type_name("DIR");
  cli.add_option("--seed", options.seed, "Seed of every random draw")->type_name("N");
  cli.add_option("--dt", options.dt, "Headless frame time in seconds (default 1/60)")
      ->type_name("SECONDS")
      ->check(CLI::Range(1e-4, 1.0));
  auto* windowedFlag = cli.add_flag("--windowed", windowed, "Play in a window");
  auto* fullscreenFlag = cli.add_flag("--fullscreen", fullscreen, "Play in desktop full screen");
  windowedFlag->excludes(fullscreenFlag);
  cli.add_option("--width", options.width, "Window width in pixels")->type_name("PIXELS")->check(CLI::Range(1, 100000));
  cli.add_option("--height", options.height, "Window height in pixels")
      ->type_name("PIXELS")
      ->check(CLI::Range(1, 100000));
  // Repeats add up: --set vsync=false --set frameCap=30 leaves two entries, in that order.
  cli.add_option("--set", options.overrides, "Override a setting of the settings file, e.g. --set vsync=false")
      ->type_name("KEY=VALUE")
      ->take_all();

  // CallForHelp is a kind of ParseError in CLI11, so its handler must stay first, or --help would
  // exit with 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "crashgame: " << e.what() << " (see crashgame --help)\n";
    return 2;
  }
  // Looked at after parsing, so --version --dt 5 is still bad usage: 5 is outside the range.
  if (version) {
    out << "crashgame " << CRASHGAME_VERSION << "\n";
    return 0;
  }
  // The range check lets NaN through (every comparison with it is false).
  if (!std::isfinite(options.dt)) {
    err << "crashgame: --dt: expected seconds from 0.0001 to 1, found " << options.dt << " (see crashgame --help)\n";
    return 2;
  }
  // An empty name counts as no script, and the headless check below treats it so.
  if (!script.empty()) options.script = script;
  // With neither flag the optional stays empty and the settings decide.
  if (windowed) options.fullscreen = false;
  if (fullscreen) options.fullscreen = true;
  // Without a window there is no player to end free play.
  if (options.headless && !options.script && !options.demo) {
    err << "crashgame: --headless needs --script FILE or --demo (see crashgame --help)\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace crashgame::app

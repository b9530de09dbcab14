#pragma once
// The command line of crashgame (CLI11). See `crashgame --help` and shared/automation.md.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace crashgame::app {

struct LaunchOptions {
  bool headless = false;
  bool demo = false;
  std::optional<std::string> script;  ///< "-" reads standard input
  std::optional<std::string> dataDir;
  std::optional<std::string> settingsFile;
  std::optional<std::string> assetsDir;
  std::optional<std::uint32_t> seed;
  double dt = 1.0 / 60.0;          ///< headless frame time, seconds
  std::optional<bool> fullscreen;  ///< --fullscreen (true) / --windowed (false)
  std::optional<int> width, height;
  std::vector<std::string> overrides;  ///< --set KEY=VALUE, in order
};

/// Parses the command line into `options`. Returns an exit code when the program should stop now:
/// 0 after --help or --version (printed to `out`), 2 after bad usage (one line on `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace crashgame::app

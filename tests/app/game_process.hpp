#pragma once
// Running crashgame as a separate process and reading what it printed.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace apptest {

struct GameRun {
  int status = -1;  ///< exit status; -1 when the process did not exit normally
  std::string out;
  std::string err;
};

/// A folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// Writes `text` to path()/name and returns the full path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

using testsupport::EnvChanges;

/// Runs the real executable (CRASHGAME_BINARY) with `args`, `input` on its standard input. The XDG
/// folders point into `home` so nothing of the user's is read or written.
GameRun RunGame(const std::vector<std::string>& args, const TempDir& home, const std::string& input = {},
                const EnvChanges& env = {});

/// Runs any program (looked up on PATH) the same way; `argv[0]` is the program.
GameRun RunProgram(const std::vector<std::string>& argv, const TempDir& home, const std::string& input = {},
                   const EnvChanges& env = {});

/// Runs crashgame::app::Main in a forked copy of this test process, so that the fixture's own
/// components (tests/app/app_probe.hpp) exist in the game.
GameRun RunMainInChild(const std::vector<std::string>& args, const TempDir& home, const std::string& input = {});

/// Standard output split into lines.
std::vector<std::string> Lines(const std::string& text);

/// tests/fixtures/app/NAME
std::string Fixture(const std::string& name);

}  // namespace apptest

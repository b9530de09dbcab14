#pragma once
// Runs an automation script (app/script.hpp) against a host, command by command, and turns the
// outcome into the exit status of shared/automation.md:
//   0 every command succeeded (or the game ended by itself: quit, window closed)
//   1 an `expect` (or `fail`) failed
//   2 a script error: unknown target, bad argument, an `until` that timed out, a command the
//     game cannot serve (a screenshot without a window, no ad layer)
//   3 the game itself failed: a scene that does not load, an error escaping a frame
// Each failure writes one line "SCRIPT:LINE: message" on the error stream.
//
// Frames: `wait S` runs frames until S seconds of frame time have passed (ceil(S / --dt) frames
// headless), `until` checks before each frame, `click` runs two (press, release), `down`, `up` and
// `key NAME tap` one each; every other command runs none. After every command, a scene load the
// game asked for outside a frame (it runs at once) is checked like one inside a frame.

#include <ostream>

#include "app/host.hpp"
#include "app/script.hpp"

namespace crashgame::app {

enum ExitStatus { kExitOk = 0, kExitExpectFailed = 1, kExitScriptError = 2, kExitGameFailed = 3 };

class ScriptRunner {
 public:
  ScriptRunner(Host& host, std::ostream& out, std::ostream& err);
  int Run(const Script& script);

 private:
  struct Failure {
    int status;
    std::string message;
  };
  struct GameEnded {};

  /// False when the script ends here (`quit`).
  bool Execute(const Command& c);
  float RunFrame();
  bool Holds(const Condition& condition, std::string& lastSeen);
  void Press(const Command& c, bool down, bool up);
  void Call(const Command& c);
  void Set(const Command& c);
  void Dump(const Command& c);

  Host& host_;
  std::ostream& out_;
  std::ostream& err_;
  platform::Vector2 pointer_;  // where the primary pointer is, in pointer coordinates
};

/// Every observable of the game as one JSON object (the `dump` command).
Json DumpState();

}  // namespace crashgame::app

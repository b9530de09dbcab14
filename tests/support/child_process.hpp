#pragma once
// A child process for tests that run a program (the game, xdotool): its standard streams go to
// files, its environment is this process's with changes, and it is killed if still running when the
// object goes.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

/// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct ChildSpec {
  /// argv[0] is the program, looked up on PATH when it holds no '/'.
  std::vector<std::string> argv;
  std::string stdinPath = "/dev/null";
  std::string stdoutPath = "/dev/null";
  std::string stderrPath = "/dev/null";
  /// The child's working folder; empty: this process's.
  std::string workDir;
  EnvChanges env;
};

struct ChildEnd {
  int status = -1;  ///< exit status; -1 when it did not exit normally
  int signal = 0;   ///< the signal that ended it, when one did
  bool timedOut = false;
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildSpec& spec);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  /// Why it could not be started; empty when it was.
  const std::string& startError() const { return startError_; }
  /// False once it has ended (or never started).
  bool running();
  /// Waits for the end; with a limit (seconds) the child is killed when it runs longer.
  ChildEnd Wait(std::optional<double> limitSeconds = std::nullopt);

 private:
  void Reap(int waitStatus);
  pid_t pid_ = -1;
  std::string startError_;
  std::optional<ChildEnd> end_;
};

/// The whole content of the file at `path` (empty when it cannot be read).
std::string ReadFile(const std::string& path);

}  // namespace testsupport

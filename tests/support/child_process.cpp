/*
 * Starts a program with posix_spawnp and follows it through waitpid. The constructor leaves either
 * a live pid_ or -1 with startError_ set. A child can be reaped only once, so its ending is kept
 * in end_, which running(), Wait and the destructor check before touching the pid again.
 */
#include "tests/support/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

std::vector<std::string> Environment(const EnvChanges& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Inherited entries named in changes are dropped here, so a changed variable appears once and
    // a nullopt one not at all.
    if (!changes.count(entry.substr(0, entry.find('=')))) out.push_back(entry);
  }
  for (auto& [name, value] : changes)
    if (value) out.push_back(name + "=" + *value);
  return out;
}

// The pointers lead into the given strings, which must outlive the spawn call unchanged; the
// closing null ends the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ChildProcess::ChildProcess(const ChildSpec& spec) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, spec.stdinPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, spec.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, spec.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Added after the opens, so relative stream paths still start from this process's folder.
  if (!spec.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, spec.workDir.c_str());
  std::vector<std::string> argv = spec.argv;
  std::vector<std::string> envp = Environment(spec.env);
  auto argPointers = Pointers(argv);
  auto envPointers = Pointers(envp);
  int rc = argv.empty()
               ? EINVAL
               : posix_spawnp(&pid_, argv[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // A failed spawn may leave pid_ unspecified; -1 keeps started() false.
    pid_ = -1;
    startError_ = "cannot start " + (argv.empty() ? std::string("(no program)") : argv[0]) + ": " + std::strerror(rc);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !end_) {
    kill(pid_, SIGKILL);
    int status = 0;
    // Collects the killed child so that no zombie stays.
    waitpid(pid_, &status, 0);
  }
}

void ChildProcess::Reap(int waitStatus) {
  ChildEnd end;
  if (WIFEXITED(waitStatus)) end.status = WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) end.signal = WTERMSIG(waitStatus);
  end_ = end;
}

bool ChildProcess::running() {
  if (pid_ <= 0 || end_) return false;
  int status = 0;
  // WNOHANG gives 0 while the child runs.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    Reap(status);
    return false;
  }
  return true;
}

ChildEnd ChildProcess::Wait(std::optional<double> limitSeconds) {
  if (pid_ <= 0) return {};
  bool timedOut = false;
  if (!limitSeconds) {
    int status = 0;
    if (!end_ && waitpid(pid_, &status, 0) == pid_) Reap(status);
  } else {
    const auto start = std::chrono::steady_clock::now();
    while (running()) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= *limitSeconds) {
        kill(pid_, SIGKILL);
        int status = 0;
        // The child may have ended by itself just before the kill; its own exit status is then
        // reported along with timedOut.
        waitpid(pid_, &status, 0);
        Reap(status);
        timedOut = true;
        break;
      }
      // Polling can overrun the limit by about 50 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ChildEnd end = end_.value_or(ChildEnd{});
  end.timedOut = timedOut;
  return end;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // An unopened file inserts nothing, leaving the string empty.
  s << in.rdbuf();
  return s.str();
}

}  // namespace testsupport

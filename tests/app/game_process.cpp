/*
 * Runs crashgame in a child process whose standard streams are files in a temporary folder, and
 * reads them back into a GameRun. RunGame puts the executable in front of its arguments and passes
 * on to RunProgram, which starts the child through testsupport; RunMainInChild forks instead, so
 * the child keeps the classes linked into the test program. Both routes take their environment
 * from Isolated and use the same file names, so a later run in one TempDir replaces the earlier
 * input.
 */
#include "tests/app/game_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/game.hpp"

namespace apptest {
namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// A child ended by a signal, as in a crash, gives -1, which no real exit status (0 to 255) can
// equal.
int StatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

/// `changes` over the XDG folders in `home` and the silent sound driver.
EnvChanges Isolated(const TempDir& home, const EnvChanges& changes) {
  EnvChanges all = {{"XDG_CONFIG_HOME", home.path() + "/config"},
                    {"XDG_DATA_HOME", home.path() + "/data"},
                    {"XDG_STATE_HOME", home.path() + "/state"},
                    {"ALSOFT_DRIVERS", "null"}};
  // The caller's entries are applied last, so they win over the defaults above.
  for (auto& [k, v] : changes) all[k] = v;
  return all;
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern then
  // holds the real name.
  std::string pattern = (fs::temp_directory_path() / "crashgame-app-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing a filesystem error, which must
  // not leave a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  std::string full = path_ + "/" + name;
  fs::create_directories(fs::path(full).parent_path());
  std::ofstream(full, std::ios::binary) << text;
  return full;
}

GameRun RunGame(const std::vector<std::string>& args, const TempDir& home, const std::string& input,
                const EnvChanges& env) {
  std::vector<std::string> argv = {CRASHGAME_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, home, input, env);
}

GameRun RunProgram(const std::vector<std::string>& argv, const TempDir& home, const std::string& input,
                   const EnvChanges& env) {
  testsupport::ChildSpec spec;
  spec.argv = argv;
  spec.stdinPath = home.Write("stdin.txt", input);
  spec.stdoutPath = home.path() + "/stdout.txt";
  spec.stderrPath = home.path() + "/stderr.txt";
  spec.env = Isolated(home, env);
  testsupport::ChildProcess child(spec);
  GameRun run;
  if (!child.started()) {
    run.err = child.startError();
    // The status is still -1 here, and err explains why there was no run.
    return run;
  }
  run.status = child.Wait().status;
  run.out = ReadFile(spec.stdoutPath);
  run.err = ReadFile(spec.stderrPath);
  return run;
}

GameRun RunMainInChild(const std::vector<std::string>& args, const TempDir& home, const std::string& input) {
  std::string in = home.Write("stdin.txt", input);
  std::string out = home.path() + "/stdout.txt", err = home.path() + "/stderr.txt";
  EnvChanges env = Isolated(home, {});
  // Text still buffered at the fork would exist in both processes, and the child would flush its
  // copy into the captured files.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int fdIn = open(in.c_str(), O_RDONLY);
    int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fdIn, 0);
    dup2(fdOut, 1);
    dup2(fdErr, 2);
    // Isolated got no changes, so each optional holds a value; an empty one could not be
    // dereferenced here.
    for (auto& [name, value] : env) setenv(name.c_str(), value->c_str(), 1);
    std::vector<std::string> argv = {"crashgame"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<const char*> pointers;
    for (auto& a : argv) pointers.push_back(a.c_str());
    int status = crashgame::app::Main(static_cast<int>(pointers.size()), pointers.data());
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _exit skips the exit handlers and static destructors inherited from the test program. It
    // also skips flushing, hence the three calls before it.
    _exit(status);
  }
  int waitStatus = 0;
  waitpid(pid, &waitStatus, 0);
  GameRun run;
  run.status = StatusOf(waitStatus);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

// A final newline adds no empty line, and empty text gives an empty vector, so check before
// calling back().
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

std::string Fixture(const std::string& name) { return std::string(CRASHGAME_TEST_FIXTURES) + "/app/" + name; }

}  // namespace apptest

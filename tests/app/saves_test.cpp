// Saves survive the game being killed: a game changing coins every frame is killed at seeded
// moments, and every time the store opens as it is and holds a balance the game had written.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "tests/app/game_process.hpp"

using namespace apptest;

namespace {

/// Starts the game with its standard output on a pipe; reads lines as it prints them.
class RunningGame {
 public:
  RunningGame(const std::vector<std::string>& args, const TempDir& home) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      std::FILE* quiet = std::fopen("/dev/null", "w");
      if (quiet) ::dup2(::fileno(quiet), STDERR_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        ::setenv(name, (home.path() + "/" + name).c_str(), 1);
      ::setenv("ALSOFT_DRIVERS", "null", 1);
      std::vector<std::string> argv = {CRASHGAME_BINARY};
      argv.insert(argv.end(), args.begin(), args.end());
      std::vector<char*> pointers;
      for (auto& a : argv) pointers.push_back(a.data());
      pointers.push_back(nullptr);
      ::execv(pointers[0], pointers.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = ::fdopen(fds[0], "r");
  }
  ~RunningGame() {
    Kill();
    if (out_) std::fclose(out_);
  }
  /// The next line of standard output, without its newline; empty at the end.
  std::string ReadLine() {
    std::string line;
    for (int c; out_ && (c = std::fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    return line;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
};

int Balance(const std::string& printed) {
  const std::string prefix = "prefs.Currency = ";
  return printed.rfind(prefix, 0) == 0 ? std::stoi(printed.substr(prefix.size())) : -1;
}

TEST(Saves, AGameKilledWhileChangingCoinsEveryFrameLeavesABalanceItWrote) {
  TempDir home;
  const std::string data = home.path() + "/game";
  constexpr int kFrames = 20000;
  std::string script;
  for (int i = 0; i < kFrames; ++i) script += "call C_API.AddCurrency 1\nprint prefs.Currency\nframes 1\n";
  const std::string file = home.Write("coins.txt", script);

  std::mt19937 moments(20240105);  // seeded: the same kill points every run
  std::uniform_int_distribution<int> linesBeforeKill(1, 1500);
  int balance = 1000;  // a fresh store's balance
  for (int kill = 0; kill < 20; ++kill) {
    const int reads = linesBeforeKill(moments);
    int lastSeen = -1;
    {
      RunningGame game({"--headless", "--script", file, "--assets", Fixture("plain"), "--data-dir", data}, home);
      for (int n = 0; n < reads; ++n) {
        const int seen = Balance(game.ReadLine());
        ASSERT_GT(seen, 0) << "kill " << kill << ": the game stopped printing";
        if (n == 0) {
          EXPECT_EQ(seen, balance + 1) << "kill " << kill << ": the run did not start from the saved balance";
        }
        lastSeen = seen;
      }
      game.Kill();
    }
    std::vector<std::string> errors;
    platform::log::SetSink([&](platform::log::Level level, std::string_view, std::string_view message) {
      if (level >= platform::log::Level::Warning) errors.emplace_back(message);
    });
    platform::PrefsStore store;
    const bool opened = store.Open(data + "/prefs.sqlite");
    platform::log::SetSink(nullptr);
    ASSERT_TRUE(opened) << "kill " << kill;
    EXPECT_TRUE(errors.empty()) << "kill " << kill << ": " << errors.front();
    balance = store.GetInt("Currency", -1);
    // Every balance from the first of this run to the last it could have reached was written by it.
    EXPECT_GE(balance, lastSeen) << "kill " << kill << ": a balance the game had printed was lost";
    EXPECT_LE(balance, lastSeen - reads + kFrames) << "kill " << kill;
  }
}

}  // namespace

// The ad layer in the game as shipped: `crashgame --headless` from the start-up scene, every
// rewarded path of the session driven by the scripted network (`ad video watch|close`), and what
// the player is paid against what the player is told.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Result {
  int status = -1;
  std::map<std::string, Json> printed;  ///< `name = value` lines of standard output
  std::string output, errors;

  // A name the script never printed reads as the text "(missing)", so an expectation on it fails
  // with that text in the message.
  const Json& operator[](const std::string& name) const {
    static const Json missing = "(missing)";
    auto it = printed.find(name);
    return it == printed.end() ? missing : it->second;
  }
};

class Game : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("crashgame_ads_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left, since old saved data would change the
    // results.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Runs `script` headless on this case's data folder (kept across runs of one case).
  Result Script(const std::string& script, const std::string& extra = "") {
    fs::path file = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the whole script is written
    // before the game opens it.
    std::ofstream(file) << script;
    Result r;
    std::string command = std::string(CRASHGAME_BINARY) + " --headless --seed 1 --data-dir " + (dir / "data").string() +
                          " " + extra + " --script " + file.string() + " 2>" + (dir / "err.txt").string();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char line[8192];
    // fgets hands over at most 8191 characters at a time, so a printed value must fit in that
    // length with its name to be parsed whole.
    while (fgets(line, sizeof line, pipe)) {
      std::string s(line);
      r.output += s;
      if (!s.empty() && s.back() == '\n') s.pop_back();
      // Split at the first " = ", so a value may contain the same characters; `level = 1` stores
      // the JSON number 1 under `level`. Text that is not JSON becomes a discarded value rather
      // than an exception.
      auto eq = s.find(" = ");
      if (eq != std::string::npos) r.printed[s.substr(0, eq)] = Json::parse(s.substr(eq + 3), nullptr, false);
    }
    // pclose waits for the game to exit, so the error file is complete when it is read next.
    r.status = WEXITSTATUS(pclose(pipe));
    std::ifstream err(dir / "err.txt");
    r.errors.assign(std::istreambuf_iterator<char>(err), {});
    return r;
  }
  static int Count(const Json& calls, const std::string& kind, const std::string& operation) {
    int n = 0;
    for (auto& c : calls) n += c["kind"] == kind && c["operation"] == operation;
    return n;
  }

  fs::path dir;
};

constexpr const char* kMenu = "until visible @C_GameManager.mainMenu timeout 10\n";
// Goes from the menu to the finish page: the up key stays down for the whole level, with 120 s
// allowed, and is let go once the finish page shows.
constexpr const char* kPlay = R"(click /Canvas/MainMenu/Play
key up down
hold
until visible @C_GameManager.finishMenu timeout 120
release
key up up
)";

TEST_F(Game, StartsInTheStartUpSceneAndAsksForTheLaunchInterstitialOnce) {
  // The wait of 2.9 s stops just short of the 3 s start-up delay, so IsMenuLoaded must still be
  // false. AdDelay is set to 0 before the reload so that pacing cannot be what holds back a second
  // launch interstitial.
  Result r = Script(R"(
print scene as first
print /AdCanvas/Loading.active as loading
print /AdCanvas/Loading/Caption.text as caption
set @AdManager.Interstitial_Launch_Ad true
wait 2.9
print @AdManager.IsMenuLoaded as early
until /AdCanvas/Loading/Caption.text != "Loading 0%" timeout 1
print /AdCanvas/Loading/Caption.text as progress
until scene Theme1 timeout 2
print /AdCanvas/Loading.active as loadingAfter
)" + std::string(kMenu) + R"(
print prefs.SessionCount as sessions
# Reloads of the level scene do not report the launch again, even with its switch back on.
set @AdManager.Interstitial_Launch_Ad true
set @AdManager.AdDelay 0
call @C_GameManager.Loadscene
until scene Theme1 timeout 5
wait 2
print ads as ads
)");
  ASSERT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_EQ(r["first"], "AdManager");
  EXPECT_EQ(r["loading"], true);
  EXPECT_EQ(r["caption"], "Loading 0%");
  EXPECT_EQ(r["early"], false) << "the menu waits 3 s for the configuration";
  EXPECT_EQ(r["progress"], "Loading 30%");
  EXPECT_EQ(r["loadingAfter"], false);
  EXPECT_EQ(r["sessions"], 1);
  EXPECT_EQ(Count(r["ads"], "interstitial", "show"), 1) << r["ads"].dump();

  // Runs on the same data folder, so the saved count goes on from 1 to 2.
  Result second = Script(std::string(kMenu) + "print prefs.SessionCount as sessions\n");
  EXPECT_EQ(second["sessions"], 2);
}

TEST_F(Game, EveryRewardedPathOfTheSessionPaysAfterAWatchedVideoAndNeverAfterASkippedOne) {
  struct Path {
    const char* name;
    std::string script;  ///< ends by printing what the reward changes
  };
  // Each script starts from empty data. In the level trial, level 3 is therefore locked, so the
  // press asks for a video and the reward loads Theme3.
  const Path paths[] = {
      {"free upgrade", std::string("set prefs.Currency 0\n") + kMenu +
                           "click /Canvas/MainMenu/Engine\nframes 3\nprint prefs._EngineLevel as level\n"
                           "print prefs.Currency as coins\n"},
      {"level trial", std::string(kMenu) +
                          "click /Canvas/MainMenu/LevelsButton\nwait 0.6\nclick /Canvas/Levels/Viewport/Content/Level3\n"
                          "wait 3\nprint scene as scene\n"},
      {"free try", std::string(kMenu) +
                       "click /Canvas/MainMenu/Garage\nwait 0.6\nclick /Canvas/Garage/Next\nclick /Canvas/Garage/TryVideo\n"
                       "frames 3\ncall @C_GameManager.Loadscene\nuntil scene Theme1 timeout 5\nwait 1.5\n"
                       "print C_GameManager.Tryfreecarindex as tried\n"},
      {"rewarded restart", std::string("set prefs.Theme2 1\n") + kMenu +
                               "call @C_GameManager.SelectScene 2\nuntil scene Theme2 timeout 5\n" + kMenu + kPlay +
                               "print @C_GameManager.score as score\nclick /Canvas/Finish/Restart/Rewarded\nwait 1\n"
                               "print prefs.Currency as coins\n"},
      {"multiplier wheel", std::string(kMenu) + kPlay +
                               "print @C_GameManager.score as score\nwait 0.6\nclick /Canvas/Finish/Wheel/FreeCoins\nwait 1.5\n"
                               "print @C_GameManager.multiplier as multiplier\nprint prefs.Currency as coins\n"},
  };
  for (const Path& path : paths) {
    for (bool watch : {true, false}) {
      SCOPED_TRACE(std::string(path.name) + (watch ? ", watched" : ", skipped"));
      // Without this, coins, levels and unlocks saved by the previous run would carry over into
      // the next one.
      fs::remove_all(dir / "data");
      Result r = Script(std::string("ad video ") + (watch ? "watch" : "close") + "\n" + path.script);
      ASSERT_EQ(r.status, 0) << r.output << r.errors;
      const std::string name = path.name;
      if (name == "free upgrade") {
        // A value that was never saved prints as null, which Json() matches; a skipped video must
        // leave the level unwritten.
        EXPECT_EQ(r["level"], watch ? Json(1) : Json()) << "a watched video raises the level";
        EXPECT_EQ(r["coins"], 0) << "and takes no coins";
      } else if (name == "level trial") {
        EXPECT_EQ(r["scene"], watch ? "Theme3" : "Theme1");
      } else if (name == "free try") {
        EXPECT_EQ(r["tried"], watch ? 1 : -1) << "the tried vehicle is carried across the scene change";
      } else if (name == "rewarded restart") {
        // A score of 250 makes 1250 coins after a watched video; after a skipped one nothing has
        // been saved under Currency.
        EXPECT_EQ(r["coins"], watch ? Json(1000 + r["score"].get<int>()) : Json());
      } else {
        // The multiplier applies to the score alone: a score of 250 with multiplier 3 makes 1000 +
        // 750 = 1750.
        EXPECT_EQ(r["coins"], watch ? Json(1000 + r["score"].get<int>() * r["multiplier"].get<int>()) : Json());
      }
    }
  }
}

TEST_F(Game, TheGiftAfterALevelCreditsWhatTheToastSays) {
  // The balance is read as `before` after the level and the gift video, so the level's own coins
  // stay out of the difference. Claim2X is pressed twice, and the single toast expected below
  // shows that the second press pays nothing.
  Result r = Script(std::string("set prefs.Currency 1000\n") + kMenu + R"(
set @AdManager.GiftPopInLevels [1]
set @AdManager.GiftBoxCoinsList [700, 900]
set @AdManager.RewardToWatchAnotherVideo 50
)" + kPlay + R"(
until visible /AdCanvas/GiftBox timeout 2
click /AdCanvas/GiftBox/Card/Watch
frames 3
print @CoinsAddedPopUp.gotCoins as shown
print prefs.Currency as before
wait 3
click /AdCanvas/CoinsAdded/Card/Claim2X
click /AdCanvas/CoinsAdded/Card/Claim2X
wait 1
print prefs.Currency as after
print toasts as toasts
print /AdCanvas/CoinsAdded.active as open
)");
  ASSERT_EQ(r.status, 0) << r.output << r.errors;
  const int shown = r["shown"].get<int>();
  EXPECT_TRUE(shown == 700 || shown == 900) << shown;
  // Twice the gift plus the reward of 50 for another video: 700 gives 1450 and 900 gives 1850.
  const int paid = 50 + 2 * shown;
  EXPECT_EQ(r["toasts"], Json::array({std::to_string(paid) + " coins added successfully"}));
  EXPECT_EQ(r["after"].get<int>() - r["before"].get<int>(), paid);
  EXPECT_EQ(r["open"], false);
}

TEST_F(Game, AnUnavailableVideoToastsAndPaysNothing) {
  Result r = Script(std::string("ad video unavailable\nset prefs.Currency 0\n") + kMenu +
                    "click /Canvas/MainMenu/Engine\nframes 3\nprint prefs._EngineLevel as level\nprint toasts as toasts\n");
  ASSERT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_EQ(r["level"], Json());
  EXPECT_EQ(r["toasts"], Json::array({"Video ad not available please check later"}));
}

TEST_F(Game, TheAppKeyIsNeverPrintedLoggedOrDumped) {
  const std::string key = "k3y-that-must-stay-secret";
  // The key goes in through --set and is then asked for in three ways: the settings, the adapter's
  // field and a dump.
  Result r = Script(std::string(kMenu) + "print settings as settings\nprint @AdController.IronSourceID as id\n"
                    "dump " + (dir / "dump.json").string() + "\n", "--set adAppKey=" + key);
  ASSERT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_EQ(r["settings"]["adAppKey"], "(hidden)");
  EXPECT_EQ(r["id"], "(hidden)");
  std::ifstream dump(dir / "dump.json"), log(dir / "data/logs/crashgame.log");
  std::string dumped(std::istreambuf_iterator<char>(dump), {}), logged(std::istreambuf_iterator<char>(log), {});
  // Standard output, standard error, the dump and the log are searched for the key itself, since
  // the two masked prints above prove nothing about the rest.
  for (const std::string* text : {&r.output, &r.errors, &dumped, &logged}) EXPECT_EQ(text->find(key), std::string::npos);
}

}  // namespace

// The game through its automation interface: `crashgame --headless` playing the real level scenes
// on a fresh data directory, as an end-to-end tool would drive it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. The status stays -1 if the process could not be
// started, so checks for 0 fail.
struct Result {
  int status = -1;
  std::map<std::string, std::string> printed;  ///< `name = value` lines of standard output
  std::string output;
};

// Each test gets its own directory, named after the seed and the test. Runs within one test share
// its data folder, which is how progress carries over from one launch to the next.
class Automation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("crashgame_session_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left, since old preferences would change the
    // starting coins and unlocked levels.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Run(const std::string& arguments) {
    Result r;
    // The shell that popen starts splits this string into arguments and drops standard error,
    // leaving only standard output to parse.
    std::string command = std::string(CRASHGAME_BINARY) + " --headless --data-dir " + (dir / "data").string() + " " +
                          arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
      std::string s(line);
      r.output += s;
      if (!s.empty() && s.back() == '\n') s.pop_back();
      // Splits at the first separator: "score = 120" gives eq = 5 and the value from position 8.
      // Text values keep their quotes, and a name printed twice keeps the last value.
      auto eq = s.find(" = ");
      if (eq != std::string::npos) r.printed[s.substr(0, eq)] = s.substr(eq + 3);
    }
    // pclose waits for the program to end, so its data is on disk before a following run starts.
    r.status = WEXITSTATUS(pclose(pipe));
    return r;
  }
  Result Script(const std::string& text) {
    fs::path file = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the program opens it.
    std::ofstream(file) << text;
    return Run("--script " + file.string());
  }
  // A missing name is a non-fatal failure that shows the whole output, and the returned -1 lets
  // the remaining checks run.
  static double Number(const Result& r, const std::string& name) {
    auto it = r.printed.find(name);
    if (it == r.printed.end()) {
      ADD_FAILURE() << "no '" << name << "' in:\n" << r.output;
      return -1;
    }
    return std::stod(it->second);
  }

  fs::path dir;
};

// Plays one level from the main menu to the finish menu, keeping the key and pointer pressed
// throughout. It ends with a newline, so further commands can be appended directly.
constexpr const char* kPlayLevel = R"(
until visible @C_GameManager.mainMenu timeout 10
click /Canvas/MainMenu/Play
key up down
hold
until visible @C_GameManager.finishMenu timeout 120
release
key up up
)";

TEST_F(Automation, TheDemoPlaysTheFirstLevelAndPrintsTheFinishPagesFigures) {
  Result r = Run("--demo");
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* name : {"distance", "destruction", "bonus", "score", "best distance"})
    EXPECT_TRUE(r.printed.count(name)) << name << " missing in:\n" << r.output;
  EXPECT_GT(Number(r, "distance"), 100);
  EXPECT_EQ(Number(r, "best distance"), Number(r, "distance")) << "the first run is the best";
  // At least, not equal, because the distance counts towards the score as well.
  EXPECT_GE(Number(r, "score"), Number(r, "destruction") + Number(r, "bonus"));
}

TEST_F(Automation, AFinishedFirstRunPaysItsScoreOnTheNextLevelExitAndOpensLevelTwo) {
  Result r = Script(std::string(kPlayLevel) + R"(
print @C_GameManager.score as score
print @C_GameManager.distance as distance
print @C_GameManager.crashScore as crash
print @C_GameManager.bonusScore as bonus
expect @C_GameManager.gameCompleted == true
print prefs.Highestdistance1 as best
expect /Canvas/Finish/Next.active == true
expect /Canvas/Finish/Restart.active == false
click /Canvas/Finish/Next
until scene Theme2 timeout 5
print prefs.Currency as coins
print prefs.Theme2 as theme2
print C_GameManager.Currenthemenumber as level
until visible @C_GameManager.mainMenu timeout 5
print /Canvas/MainMenu/Coins/Value.text as shown
)");
  // The script's expect lines leave no value to read here, so a failed one shows through the exit
  // status.
  ASSERT_EQ(r.status, 0) << r.output;
  const double score = Number(r, "score");
  // Distance and crash score are added before the fraction is cut: 150.6 and 200.7 give 351,
  // whereas cutting each first would give 350.
  EXPECT_EQ(score, Number(r, "bonus") + static_cast<int>(Number(r, "distance") + Number(r, "crash")));
  // A fresh store starts with 1000 coins, and the score is added once on leaving the level.
  EXPECT_EQ(Number(r, "coins"), 1000 + score);
  EXPECT_EQ(Number(r, "theme2"), 1);
  EXPECT_EQ(Number(r, "level"), 2);
  EXPECT_NEAR(Number(r, "best"), Number(r, "distance"), 1e-3);
  EXPECT_EQ(r.printed["shown"], "\"" + std::to_string(static_cast<int>(1000 + score)) + "\"");
}

TEST_F(Automation, AShortRunOffersRestartWhichPaysAndReloadsTheSameLevel) {
  // The first level's gap is cleared by any first run; a store that already sits on level 2 with
  // nothing bought falls short there.
  Result r = Script(R"(
set prefs.Theme2 1
until visible @C_GameManager.mainMenu timeout 10
call @C_GameManager.SelectScene 2
until scene Theme2 timeout 5
)" + std::string(kPlayLevel) + R"(
expect @C_GameManager.gameCompleted == false
expect /Canvas/Finish/Restart.active == true
expect /Canvas/Finish/Next.active == false
print @C_GameManager.score as score
print prefs.Highestdistance2 as best
print @C_GameManager.distance as distance
click /Canvas/Finish/Restart
wait 1
print prefs.Currency as coins
print scene as scene
print prefs.Theme3 as theme3
)");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Number(r, "coins"), 1000 + Number(r, "score"));
  EXPECT_EQ(r.printed["scene"], "\"Theme2\"");
  // The key was never written, which shows that a run falling short opens no further level.
  EXPECT_EQ(r.printed["theme3"], "null");
  EXPECT_NEAR(Number(r, "best"), Number(r, "distance"), 1e-3);
}

TEST_F(Automation, ProgressPersistsAcrossLaunches) {
  ASSERT_EQ(Script(std::string(kPlayLevel) + "click /Canvas/Finish/Next\nuntil scene Theme2 timeout 5\n").status, 0);
  // A player past the first-run guidance: the level page offers every unlocked level.
  Result r = Script(R"(
set prefs.Engineupgradehelp "true"
set prefs.Boosterhelp "true"
set prefs.Bonusupgradehelp "true"
set prefs.Themehelp "true"
set prefs.Themeplayed "true"
set prefs.Upgradehelp "true"
until visible @C_GameManager.mainMenu timeout 10
print prefs.Currency as coins
print prefs.Theme2 as theme2
print prefs.Highestdistance1 as best
click /Canvas/MainMenu/LevelsButton
wait 0.6
expect /Canvas/Levels/Viewport/Content/Level2/Lock.active == false
expect /Canvas/Levels/Viewport/Content/Level3/Lock.active == true
)");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_GT(Number(r, "coins"), 1000);
  EXPECT_EQ(Number(r, "theme2"), 1);
  EXPECT_GT(Number(r, "best"), 100);
}

// The garage left with Back after browsing to a vehicle the player does not own: the main menu's upgrade
// panel prices the vehicle in use again, the press pays that price, and the garage opens again on the
// vehicle in use with nothing to buy and no price above it.
TEST_F(Automation, BackFromTheGarageRestoresTheVehicleInUseItsUpgradePricesAndItsButtons) {
  // A player past the first-run guidance, whose steps would hold the upgrade buttons.
  Result r = Script(R"(
set prefs.Taptostarthelp "true"
set prefs.Engineupgradehelp "true"
set prefs.Boosterhelp "true"
set prefs.Bonusupgradehelp "true"
set prefs.Themehelp "true"
set prefs.Themeplayed "true"
set prefs.Upgradehelp "true"
until visible @C_GameManager.mainMenu timeout 10
click /Canvas/MainMenu/Garage
until visible /Canvas/Garage timeout 5
click /Canvas/Garage/Next
click /Canvas/Garage/Next
click /Canvas/Garage/Next
click /Canvas/Garage/Next
click /Canvas/Garage/Next
print /Canvas/Garage/Price.text as lockedPrice
click /Canvas/Garage/Back
until visible @C_GameManager.mainMenu timeout 5
wait 1
print /Canvas/MainMenu/Engine/Price.text as enginePrice
print /Canvas/MainMenu/Engine/WatchVideo.active as videoMark
click /Canvas/MainMenu/Engine
print prefs.Currency as coins
print prefs._EngineLevel as engine
click /Canvas/MainMenu/Garage
until visible /Canvas/Garage timeout 5
print @C_GameManager.selectedVehicle as shown
print /Canvas/Garage/Price.text as price
print /Canvas/Garage/Buy.active as buy
print /Canvas/Garage/Select.active as select
)");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.printed["lockedPrice"], "\"25000\"") << "the Monster was shown";
  EXPECT_EQ(r.printed["enginePrice"], "\"500\"") << "the first vehicle's engine price";
  EXPECT_EQ(r.printed["videoMark"], "false");
  EXPECT_EQ(Number(r, "coins"), 500) << "1000 coins less exactly the price shown";
  EXPECT_EQ(Number(r, "engine"), 1);
  EXPECT_EQ(Number(r, "shown"), 0);
  EXPECT_EQ(r.printed["price"], "\"\"");
  EXPECT_EQ(r.printed["buy"], "false");
  EXPECT_EQ(r.printed["select"], "true");
}

// After a level completed the finish page's button says what it does: the next level, and on the last
// level (which it plays again) "PLAY AGAIN".
TEST_F(Automation, TheNextButtonSaysNextLevelAndOnTheLastLevelPlayAgain) {
  for (int level : {1, 10}) {
    SCOPED_TRACE(level);
    std::string setup = level == 1 ? "" : R"(
set prefs.Theme10 1
set prefs.SelectedVehicle 5
set prefs.Monster 1
set prefs._EngineLevel 100
set prefs._BoostLevel 100
until visible @C_GameManager.mainMenu timeout 10
call @C_GameManager.SelectScene 10
until scene Theme10 timeout 5
)";
    Result r = Script(setup + kPlayLevel + R"(
expect @C_GameManager.gameCompleted == true
print /Canvas/Finish/Next/Label.text as label
)");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.printed["label"], level == 1 ? "\"NEXT LEVEL\"" : "\"PLAY AGAIN\"");
  }
}

}  // namespace

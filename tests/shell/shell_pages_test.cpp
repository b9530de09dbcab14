// The settings page and the exit confirmation through the real executable, headless, in fixed
// frames of game time: the sound setting kept across launches and applied at start, back on the
// settings page, and the back key's exit confirmation.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the game as a separate process on a folder belonging to one test. Launches within a test
// share that folder, so a later launch sees what an earlier one saved. The scripts' expectations
// are judged inside the game and reach the test only through the exit status, with the error
// output shown on failure.
class ShellPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("shell_pages_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by an interrupted run could bear this name;
    // its saved state would make a first launch look like a second.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Runs one launch of the game on the same save folder with `script`; its exit status.
  int Launch(const std::string& script, const std::string& args = "") {
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the game is started to read it.
    std::ofstream(dir / "script.txt") << script;
    // Configuration and save data both point into the test's folder. Paths are in single quotes so
    // that spaces in them survive the shell, while args stays bare and may hold several options.
    // CRASHGAME_BINARY has to be a string literal, as it is joined to its neighbours at compile
    // time.
    const std::string command = "XDG_CONFIG_HOME='" + (dir / "config").string() +
                                "' '" CRASHGAME_BINARY "' --headless --script '" + (dir / "script.txt").string() +
                                "' --data-dir '" + (dir / "data").string() + "' " + args + " > '" +
                                (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream out(dir / "out.txt"), err(dir / "err.txt");
    std::stringstream o, e;
    o << out.rdbuf();
    e << err.rdbuf();
    // The shell empties both output files on each launch, so these hold the text of the latest
    // launch only.
    printed = o.str();
    errors = e.str();
    // The exit code means something only after a normal exit. Other endings give -1, which cannot
    // be taken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::string printed, errors;
};

// The opening lines for scripts that work on the settings page. It ends with a line break, so
// further lines can be appended directly.
constexpr const char* kOpenSettings =
    "until visible /Canvas/MainMenu timeout 15\n"
    "call @C_GameManager.Opensettingspage\n"
    "wait 0.5\n";  // the box has popped in

// Mutestatus reads the other way round from its name: "false" is stored when the sound is switched
// off, "true" when it is on. The button on show tells the present state, and clicking it changes
// to the other, so SoundOn gives way to SoundOff.
TEST_F(ShellPages, SoundOffStaysOffAcrossLaunchesAndIsAppliedAtStart) {
  ASSERT_EQ(Launch(std::string(kOpenSettings) + "expect /Canvas/MainMenu/Settings/Box/SoundOn.active == true\n"
                                                "expect AudioListener.volume == 1\n"
                                                "click /Canvas/MainMenu/Settings/Box/SoundOn\n"
                                                "frames 1\n"
                                                "expect prefs.Mutestatus == \"false\"\n"
                                                "expect /Canvas/MainMenu/Settings/Box/SoundOff.active == true\n"
                                                "expect /Canvas/MainMenu/Settings/Box/SoundOn.active == false\n"
                                                "expect AudioListener.volume == 0\n"),
            0)
      << errors;
  // The next launch starts muted before the settings page is ever opened.
  ASSERT_EQ(Launch("frames 1\nexpect AudioListener.volume == 0\n" + std::string(kOpenSettings) +
                   "expect /Canvas/MainMenu/Settings/Box/SoundOff.active == true\n"
                   "click /Canvas/MainMenu/Settings/Box/SoundOff\n"
                   "frames 1\n"
                   "expect prefs.Mutestatus == \"true\"\n"
                   "expect AudioListener.volume == 1\n"),
            0)
      << errors;
  // Sound switched back on must be kept as well; a third launch shows it within its first frame.
  ASSERT_EQ(Launch("frames 1\nexpect AudioListener.volume == 1\n"), 0) << errors;
}

// The page has to outlive its closing animation. Two frames and 0.2 s make about 0.233 s, when it
// is still active; another 0.05 s makes 0.283 s, past the quarter second. The menu behind it stays
// active throughout.
TEST_F(ShellPages, BackLeavesTheSettingsPageAndHidesItAfterAQuarterSecond) {
  ASSERT_EQ(Launch(std::string(kOpenSettings) + "click /Canvas/MainMenu/Settings/Box/Back\n"
                                                "frames 2\n"
                                                "expect @Settingspage.Anim.state == \"Out\"\n"
                                                "wait 0.2\n"
                                                "expect /Canvas/MainMenu/Settings.active == true\n"
                                                "wait 0.05\n"
                                                "expect /Canvas/MainMenu/Settings.active == false\n"
                                                "expect /Canvas/MainMenu.active == true\n"),
            0)
      << errors;
}

TEST_F(ShellPages, TheVolumeAndTheScreenModeAreKeptInTheSavedState) {
  // The wait for the menu and the half second after it last beyond the automatic change to full
  // screen, which the first label check relies on.
  ASSERT_EQ(Launch(std::string(kOpenSettings) +
                   "click /Canvas/MainMenu/Settings/Box/Volume\n"  // the middle of the bar: half volume
                   // The first launch went to full screen after 1 s; the player goes back to a window.
                   "expect /Canvas/MainMenu/Settings/Box/FullScreen/Label.text == \"FULL SCREEN: ON\"\n"
                   "click /Canvas/MainMenu/Settings/Box/FullScreen\n"
                   "frames 1\n"
                   "expect /Canvas/MainMenu/Settings/Box/FullScreen/Label.text == \"FULL SCREEN: OFF\"\n"),
            0)
      << errors;
  // The volume is checked only here, after a restart, in a band around 0.5 that leaves room for
  // where exactly the click lands.
  ASSERT_EQ(Launch("frames 1\n"
                   "expect prefs.FullScreen == 0\n"
                   "expect AudioListener.volume > 0.45\n"
                   "expect AudioListener.volume < 0.55\n"),
            0)
      << errors;
}

// The key is tapped three times: open, close, open again, so that No has a panel to close. No must
// also clear isNativeExtiOpened, not merely hide the panel.
TEST_F(ShellPages, TheBackKeyTogglesTheExitConfirmationAndNoClosesIt) {
  ASSERT_EQ(Launch("until visible /Canvas/MainMenu timeout 15\n"
                   "key escape tap\nframes 2\n"
                   "expect /Canvas/ExitPopUp/Panel.active == true\n"
                   "key escape tap\nframes 2\n"
                   "expect /Canvas/ExitPopUp/Panel.active == false\n"
                   "key escape tap\nframes 2\n"
                   "click /Canvas/ExitPopUp/Panel/Box/No\nframes 1\n"
                   "expect /Canvas/ExitPopUp/Panel.active == false\n"
                   "expect @ExitPopUp.isNativeExtiOpened == false\n"
                   "wait 1\n"
                   "print scene\n"),
            0)
      << errors;
  // The scene is printed a full second after No, so a quit that was only delayed would show up
  // here.
  EXPECT_NE(printed.find("scene = \"Theme1\""), std::string::npos) << "still playing: " << printed;
}

// A launch that goes on after Yes reaches the fail line two frames later, so status 0 means that
// the game ended by itself.
TEST_F(ShellPages, YesQuitsCleanlyAndKeepsWhatWasEarned) {
  ASSERT_EQ(Launch("until visible /Canvas/MainMenu timeout 15\n"
                   "call C_API.AddCurrency 500\n"
                   "key escape tap\nframes 2\n"
                   "click /Canvas/ExitPopUp/Panel/Box/Yes\n"
                   "frames 2\n"
                   "fail the game should have quit\n"),
            0)
      << errors;
  // The 500 added come on top of the 1000 the new save already held. Reading the sum in another
  // launch shows that it was stored before the game quit.
  ASSERT_EQ(Launch("frames 1\nexpect prefs.Currency == 1500\n"), 0) << errors;
}

// The change comes one second into the scene: not yet after 0.9 s, done after 1.1 s.
// EnableFullScreen records that it has been dealt with, and the second launch on the same save
// stays in a window.
TEST_F(ShellPages, TheFirstLaunchGoesFullScreenOnceUnlessThePlayerNamedAScreenMode) {
  ASSERT_EQ(Launch("until scene Theme1 timeout 15\n"
                   "frames 1\n"
                   "expect FullScreenController.fullScreen == false\n"
                   "wait 0.9\n"
                   "expect FullScreenController.fullScreen == false\n"
                   "wait 0.2\n"
                   "expect FullScreenController.fullScreen == true\n"
                   "expect prefs.EnableFullScreen == 1\n"),
            0)
      << errors;
  ASSERT_EQ(Launch("until scene Theme1 timeout 15\nwait 2\nexpect FullScreenController.fullScreen == false\n"), 0)
      << "a second launch: " << errors;

  // Without its save data the next launch counts as a first one again. A screen mode named on the
  // command line then prevents the change, but EnableFullScreen is still set to 1.
  fs::remove_all(dir / "data");
  ASSERT_EQ(Launch("until scene Theme1 timeout 15\nwait 2\n"
                   "expect FullScreenController.fullScreen == false\n"
                   "expect prefs.EnableFullScreen == 1\n",
                   "--set fullscreen=false"),
            0)
      << errors;
}

}  // namespace

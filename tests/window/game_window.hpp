#pragma once
// The real game in a real window, driven from outside: the executable runs as a child process with
// an automation script (scripts take the screenshots and dump marker files when the game reaches a
// state), while the test sends X pointer and key events to its window with xdotool, as a player at
// the desk would. Screenshots are read back as pictures and checked by colour.

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/image.hpp"
#include "tests/support/child_process.hpp"

namespace windowtest {

/// True when there is an X display to open windows on.
bool HasDisplay();
/// True when `program` is found on PATH.
bool OnPath(const std::string& program);

/// A folder under the system's temporary folder. Removed with the object unless Keep() was called
/// (a failed test keeps its screenshots for a look) or CRASHGAME_KEEP_SHOTS is set.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const;
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

/// The game's own assets folder in the source tree.
std::string GameAssets();
/// tests/fixtures/window/NAME
std::string Fixture(const std::string& name);
/// An assets folder under `dir` that plays `sceneJsonPath` as the only scene of the build list, under
/// the scene name `sceneName`; everything else is the game's own assets (linked, not copied).
std::string SingleSceneAssets(const WorkDir& dir, const std::string& sceneName, const std::string& sceneJsonPath);

using testsupport::EnvChanges;

struct Finished {
  int status = -1;  ///< exit status; -1 when it did not exit normally (killed, signal)
  int signal = 0;   ///< the signal that ended it, when one did
  bool timedOut = false;
  std::string out;
  std::string err;
  /// Exit status, signal and the last lines of standard error, for failure messages.
  std::string Describe() const;
};

/// One run of the crashgame executable in `dir` (its working folder: relative paths of the script
/// land there). The XDG folders point into `dir`, so nothing of the user's is read or written. The
/// process is killed if it is still running when the object goes.
class GameProcess {
 public:
  GameProcess(const WorkDir& dir, const std::vector<std::string>& args, const EnvChanges& env = {});
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const;
  bool running();
  /// Waits until `dir/name` exists (a script's `dump` marks a state); false when the game ended
  /// first or `limitSeconds` went by.
  bool WaitForFile(const std::string& name, double limitSeconds);
  /// The X window whose title is exactly `title`; 0 when none showed within `limitSeconds`.
  unsigned long WaitForWindow(const std::string& title, double limitSeconds);
  /// Waits for the game to end; kills it after `limitSeconds`.
  Finished Wait(double limitSeconds);

 private:
  std::string dir_;
  std::unique_ptr<testsupport::ChildProcess> child_;
};

/// Runs the game to its end (no window interaction), killed after `limitSeconds`.
Finished RunGame(const WorkDir& dir, const std::vector<std::string>& args, const EnvChanges& env, double limitSeconds);

/// Runs xdotool with `args`; true when it succeeded.
bool Xdo(const std::vector<std::string>& args);

// ---- pictures

/// A part of a picture in fractions of its size: columns [x0, x1), rows [y0, y1), row 0 at the top.
struct Region {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};
using PixelTest = std::function<bool(platform::render::Rgba8)>;

/// The screenshot at `path`; fails the test (and returns an empty picture) when it cannot be read.
platform::render::Image LoadShot(const std::string& path);
/// The share of the pixels of `region` that pass `test`.
double Share(const platform::render::Image& image, Region region, const PixelTest& test);
/// The number of distinct colours (a blank or cleared frame has one or two).
int DistinctColours(const platform::render::Image& image);
/// The mean of |a − b| over every channel of every pixel, 0..255; pictures of different sizes: 255.
double MeanDifference(const platform::render::Image& a, const platform::render::Image& b);
/// The box, in pixels, around the largest connected patch of pixels that pass `test` (neighbours
/// across edges): columns [x0, x1), rows [y0, y1); `fill` is the share of the box's pixels in the
/// patch. Nullopt when no pixel passes.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double fill = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};
std::optional<Box> LargestPatch(const platform::render::Image& image, const PixelTest& test);
/// 0.299 r + 0.587 g + 0.114 b
double Luma(platform::render::Rgba8 p);
/// The median luma of `region`.
double MedianLuma(const platform::render::Image& image, Region region);

}  // namespace windowtest

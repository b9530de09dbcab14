/*
 * Runs the game as a child process inside a scratch folder, drives its window through xdotool and
 * measures the screenshots it leaves there. A test makes a WorkDir first and gives it to
 * GameProcess, which sends the child's output to two files in that folder; the folder has to
 * outlive the process, since WorkDir's destructor removes it. The waiting methods poll for a file
 * or a window, and Wait turns the end of the child and its two output files into a Finished. The
 * image functions at the end work on decoded pixels alone and need no running game.
 */
#include "tests/window/game_window.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace windowtest {
namespace fs = std::filesystem;
using platform::render::Image;
using platform::render::Rgba8;

namespace {

using Clock = std::chrono::steady_clock;

using testsupport::ReadFile;

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/// `changes` over the XDG folders in `home` and the silent sound driver.
EnvChanges Isolated(const std::string& home, const EnvChanges& changes) {
  EnvChanges all = {{"XDG_CONFIG_HOME", home + "/config"},
                    {"XDG_DATA_HOME", home + "/data"},
                    {"XDG_STATE_HOME", home + "/state"},
                    {"ALSOFT_DRIVERS", "null"},
                    // A sanitizer build of the game would report Mesa's and D-Bus's exit-time
                    // allocations as leaks and fail the run; the headless tests keep that check.
                    {"ASAN_OPTIONS", "detect_leaks=0"}};
  // Applied last, so a caller's value replaces a default of the same name.
  for (auto& [k, v] : changes) all[k] = v;
  return all;
}

/// Runs a program to its end and returns its standard output; nullopt when it failed.
std::optional<std::string> Capture(std::vector<std::string> argv) {
  // mkstemp replaces the X's in this buffer with the name it picked. Only the name is needed, so
  // the descriptor is closed at once and the child gets the path.
  std::string path = (fs::temp_directory_path() / "crashgame-capture-XXXXXX").string();
  int fd = mkstemp(path.data());
  if (fd < 0) return std::nullopt;
  close(fd);
  testsupport::ChildSpec spec;
  spec.argv = std::move(argv);
  spec.stdoutPath = path;
  testsupport::ChildProcess child(spec);
  const testsupport::ChildEnd end = child.Wait();
  std::string out = ReadFile(path);
  std::error_code ec;
  // Removed before the outcome is checked, so a failed run leaves no file behind either.
  fs::remove(path, ec);
  if (!child.started() || end.status != 0) return std::nullopt;
  return out;
}

/// `text` with the characters of an extended regular expression escaped.
std::string RegexLiteral(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A title such as "a.b (1)" becomes "a\.b \(1\)".
    if (std::strchr(".[]{}()\\*+?|^$", c)) out += '\\';
    out += c;
  }
  return out;
}

std::vector<std::string> LastLines(const std::string& text, std::size_t count) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  // With 10 lines and a count of 8 the first 2 go; a shorter text is kept whole.
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

}  // namespace

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as none.
  return display && *display;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::error_code ec;
    // The error_code overload makes a folder that cannot be examined a miss instead of an
    // exception. Empty PATH entries are passed over.
    if (!dir.empty() && fs::is_regular_file(fs::path(dir) / program, ec)) return true;
  }
  return false;
}

WorkDir::WorkDir() {
  std::string pattern = (fs::temp_directory_path() / "crashgame-window-XXXXXX").string();
  // mkdtemp creates the folder and writes its name into the buffer, so path_ can be set only
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

WorkDir::~WorkDir() {
  // The variable's presence is enough, whatever its value.
  if (keep_ || std::getenv("CRASHGAME_KEEP_SHOTS")) {
    std::cerr << "the screenshots and logs of this test are kept in " << path_ << "\n";
    return;
  }
  std::error_code ec;
  // The error_code keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string WorkDir::Write(const std::string& name, const std::string& text) const {
  std::string full = path_ + "/" + name;
  // The name may hold subfolders, which are made here.
  fs::create_directories(fs::path(full).parent_path());
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // path is returned.
  std::ofstream(full, std::ios::binary) << text;
  return full;
}

std::string GameAssets() {
  // Two levels up from the fixtures: /r/tests/fixtures gives /r/assets.
  return (fs::path(CRASHGAME_TEST_FIXTURES).parent_path().parent_path() / "assets").lexically_normal().string();
}

std::string Fixture(const std::string& name) { return std::string(CRASHGAME_TEST_FIXTURES) + "/window/" + name; }

std::string SingleSceneAssets(const WorkDir& dir, const std::string& sceneName, const std::string& sceneJsonPath) {
  fs::path root = fs::path(dir.path()) / "assets";
  fs::create_directories(root / "scenes");
  for (const auto& entry : fs::directory_iterator(GameAssets())) {
    std::string name = entry.path().filename().string();
    // These two are left unlinked because the folder gets its own below; writing through a link
    // would change the project's real assets. The links make a second call on the same WorkDir
    // throw, as their names are taken.
    if (name == "scenes" || name == "build.json") continue;
    fs::create_directory_symlink(entry.path(), root / name);
  }
  fs::copy_file(sceneJsonPath, root / "scenes" / (sceneName + ".json"));
  std::ofstream(root / "build.json") << "{\"scenes\": [\"" << sceneName << "\"]}\n";
  return root.string();
}

std::string Finished::Describe() const {
  // The timeout is tested first, so a run that was killed for it is not reported as a plain
  // signal.
  std::string text = timedOut ? "did not end in time and was killed"
                     : signal ? "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")"
                              : "exit status " + std::to_string(status);
  text += "; the end of its standard error:";
  for (const auto& line : LastLines(err, 8)) text += "\n  " + line;
  return text;
}

GameProcess::GameProcess(const WorkDir& dir, const std::vector<std::string>& args, const EnvChanges& env)
    : dir_(dir.path()) {
  testsupport::ChildSpec spec;
  spec.argv = {CRASHGAME_BINARY};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.stdoutPath = dir_ + "/game-stdout.txt";
  spec.stderrPath = dir_ + "/game-stderr.txt";
  spec.workDir = dir_;
  spec.env = Isolated(dir_, env);
  child_ = std::make_unique<testsupport::ChildProcess>(spec);
  // This records a test failure but does not stop the test; started() lets the caller find out.
  if (!child_->started()) ADD_FAILURE() << child_->startError();
}

GameProcess::~GameProcess() = default;

bool GameProcess::started() const { return child_->started(); }

bool GameProcess::running() { return child_->running(); }

bool GameProcess::WaitForFile(const std::string& name, double limitSeconds) {
  const std::string path = dir_ + "/" + name;
  for (auto start = Clock::now(); SecondsSince(start) < limitSeconds; Nap()) {
    std::error_code ec;
    if (fs::exists(path, ec)) return true;
    // The game may write the file and exit between the check above and this one, so look once more
    // before giving up.
    if (!running()) return fs::exists(path, ec);
  }
  return false;
}

unsigned long GameProcess::WaitForWindow(const std::string& title, double limitSeconds) {
  for (auto start = Clock::now(); SecondsSince(start) < limitSeconds && running(); Nap()) {
    // The anchors and the escaping demand the whole title, so a window that merely contains it is
    // not taken. A failed search is tried again, since the window may not be up yet.
    auto found = Capture({"xdotool", "search", "--name", "^" + RegexLiteral(title) + "$"});
    if (!found) continue;
    std::stringstream ids(*found);
    unsigned long id = 0;
    if (ids >> id) return id;
  }
  return 0;
}

Finished GameProcess::Wait(double limitSeconds) {
  // The output files are read only after this returns, so they hold what the child wrote up to its
  // end.
  testsupport::ChildEnd end = child_->Wait(limitSeconds);
  Finished f;
  f.status = end.status;
  f.signal = end.signal;
  f.timedOut = end.timedOut;
  f.out = ReadFile(dir_ + "/game-stdout.txt");
  f.err = ReadFile(dir_ + "/game-stderr.txt");
  return f;
}

Finished RunGame(const WorkDir& dir, const std::vector<std::string>& args, const EnvChanges& env, double limitSeconds) {
  GameProcess game(dir, args, env);
  return game.Wait(limitSeconds);
}

bool Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  // Success means that xdotool started and exited with 0; its output is dropped.
  return Capture(argv).has_value();
}

Image LoadShot(const std::string& path) {
  auto image = platform::render::DecodeImageFile(path);
  if (!image) {
    ADD_FAILURE() << "cannot read the screenshot " << path;
    return {};
  }
  return *image;
}

namespace {
template <typename F>
void ForEachPixel(const Image& image, Region r, F&& f) {
  // Fractions become pixel bounds with the far edge left out: on a 1280×720 shot, {0, 0, 0.05, 1}
  // covers columns 0 to 63 and every row. Nothing is clamped, so a region must stay within 0..1.
  int x0 = static_cast<int>(r.x0 * image.width), x1 = static_cast<int>(r.x1 * image.width);
  int y0 = static_cast<int>(r.y0 * image.height), y1 = static_cast<int>(r.y1 * image.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) f(image.At(x, y));
}
}  // namespace

double Share(const Image& image, Region region, const PixelTest& test) {
  long all = 0, passed = 0;
  ForEachPixel(image, region, [&](Rgba8 p) {
    ++all;
    if (test(p)) ++passed;
  });
  // A region too thin to hold a pixel gives 0 instead of a division by zero.
  return all ? static_cast<double>(passed) / static_cast<double>(all) : 0.0;
}

int DistinctColours(const Image& image) {
  std::set<std::uint32_t> colours;
  ForEachPixel(image, {}, [&](Rgba8 p) { colours.insert((p.r << 16) | (p.g << 8) | p.b); });
  return static_cast<int>(colours.size());
}

double MeanDifference(const Image& a, const Image& b) {
  // 255 is the largest mean possible, so images that cannot be compared count as wholly different.
  if (a.width != b.width || a.height != b.height || a.empty()) return 255.0;
  double sum = 0;
  // Four bytes a pixel, with the fourth, alpha, left out. If two pixels differ by 60 in one
  // channel only, the result is 60 / 6 = 10.
  for (std::size_t i = 0; i < a.pixels.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c) sum += std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
  return sum / (static_cast<double>(a.pixels.size()) / 4.0 * 3.0);
}

std::optional<Box> LargestPatch(const Image& image, const PixelTest& test) {
  const int w = image.width, h = image.height;
  // 1 marks a matching pixel that no patch has claimed yet.
  std::vector<std::uint8_t> open(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) open[static_cast<std::size_t>(y) * w + x] = test(image.At(x, y)) ? 1 : 0;
  std::optional<Box> best;
  long bestCount = 0;
  std::vector<std::pair<int, int>> stack;
  for (int sy = 0; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx) {
      if (!open[static_cast<std::size_t>(sy) * w + sx]) continue;
      Box box{sx, sy, sx + 1, sy + 1, 0};
      long count = 0;
      // Cells are cleared when pushed, not when popped, so none enters the stack twice.
      open[static_cast<std::size_t>(sy) * w + sx] = 0;
      stack.assign(1, {sx, sy});
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        ++count;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1);
        box.y1 = std::max(box.y1, y + 1);
        // Only side neighbours join a patch; pixels touching at a corner belong to separate ones.
        for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          auto& cell = open[static_cast<std::size_t>(ny) * w + nx];
          if (!cell) continue;
          cell = 0;
          stack.push_back({nx, ny});
        }
      }
      // Size is the pixel count, not the box's area, and on a tie the patch met first in row order
      // stays.
      if (count <= bestCount) continue;
      bestCount = count;
      // A solid rectangle has fill 1; three pixels in a 2×2 box have 0.75.
      box.fill = static_cast<double>(count) / (static_cast<double>(box.width()) * box.height());
      best = box;
    }
  return best;
}

// The weights add up to 1, so the result stays within 0..255.
double Luma(Rgba8 p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

double MedianLuma(const Image& image, Region region) {
  std::vector<double> lumas;
  ForEachPixel(image, region, [&](Rgba8 p) { lumas.push_back(Luma(p)); });
  if (lumas.empty()) return 0;
  // Puts just the middle element in its sorted place, which is cheaper than a full sort. An even
  // count yields the upper of the two middle values: 10, 20, 30, 40 gives 30.
  std::nth_element(lumas.begin(), lumas.begin() + static_cast<std::ptrdiff_t>(lumas.size() / 2), lumas.end());
  return lumas[lumas.size() / 2];
}

}  // namespace windowtest

/*
 * Works out the folders and files the game uses. SettingsFilePath comes first, because the
 * settings read from it may name the data folder that ResolvePaths then weighs against the command
 * line. FindGameAssets stands apart and probes a list of folders for build.json.
 */
#include "app/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace crashgame::app {
namespace fs = std::filesystem;
namespace {

std::string Home() {
  // An empty HOME counts as unset. The last resort is the working directory.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

/// $VAR when it is set to an absolute path (as the XDG rules say), else HOME/fallback.
std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  return Home() + "/" + fallbackUnderHome;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  // If the path cannot be made absolute, it is used as given.
  return ec ? path : p.lexically_normal().string();
}

std::string ExecutableDir() {
  std::error_code ec;
  // Linux names the running program here; where the link cannot be read, the folder beside it is
  // not tried.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

/// The game's own assets carry the build list of its scenes.
bool HoldsGameAssets(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "build.json", ec);
}

}  // namespace

std::string SettingsFilePath(const std::optional<std::string>& settingsOption) {
  if (settingsOption) return Absolute(*settingsOption);
  return XdgDir("XDG_CONFIG_HOME", ".config") + "/crashgame/settings.json";
}

GamePaths ResolvePaths(const std::string& settingsFile, const std::optional<std::string>& dataDirOption,
                       const std::string& settingsDataDir) {
  GamePaths paths;
  paths.settingsFile = settingsFile;
  // A --data-dir that is given but empty hides the settings' folder too, and so leads to the XDG
  // folders.
  std::string chosen = dataDirOption ? *dataDirOption : settingsDataDir;
  if (!chosen.empty()) {
    paths.dataDir = Absolute(chosen);
    paths.logDir = paths.dataDir + "/logs";
  } else {
    paths.dataDir = XdgDir("XDG_DATA_HOME", ".local/share") + "/crashgame";
    paths.logDir = XdgDir("XDG_STATE_HOME", ".local/state") + "/crashgame";
  }
  return paths;
}

std::string FindGameAssets(std::vector<std::string>& tried) {
  std::vector<fs::path> candidates;
  if (std::string exeDir = ExecutableDir(); !exeDir.empty())
    candidates.push_back(fs::path(exeDir) / ".." / "share" / "crashgame" / "assets");
  candidates.push_back(CRASHGAME_SOURCE_ASSETS);
  candidates.push_back(CRASHGAME_INSTALLED_ASSETS);
  for (auto& c : candidates) {
    std::string normal = c.lexically_normal().string();
    // Noted before the test, so the list is complete when the last folder fails too.
    tried.push_back(normal);
    if (HoldsGameAssets(c)) return normal;
  }
  return {};
}

}  // namespace crashgame::app

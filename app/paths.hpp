#pragma once
// Where crashgame reads and writes on this machine (XDG base directories unless told otherwise),
// and where it finds its assets.

#include <optional>
#include <string>
#include <vector>

namespace crashgame::app {

struct GamePaths {
  std::string settingsFile;  ///< read if it exists
  std::string dataDir;       ///< save data (prefs.sqlite) and screenshots/
  std::string logDir;        ///< crashgame.log
  std::string prefsFile() const { return dataDir + "/prefs.sqlite"; }
  std::string screenshotDir() const { return dataDir + "/screenshots"; }
  std::string logFile() const { return logDir + "/crashgame.log"; }
};

/// $XDG_CONFIG_HOME/crashgame/settings.json unless `settingsOption` names a file.
std::string SettingsFilePath(const std::optional<std::string>& settingsOption);

/// The data folder: `dataDirOption`, else the settings' `dataDir`, else $XDG_DATA_HOME/crashgame.
/// Logs go to DIR/logs when a folder is given, else to $XDG_STATE_HOME/crashgame.
GamePaths ResolvePaths(const std::string& settingsFile, const std::optional<std::string>& dataDirOption,
                       const std::string& settingsDataDir);

/// The game's own assets: beside an installed executable (../share/crashgame/assets), then the
/// source tree it was built from, then the install location it was configured for. Fills `tried`
/// with the folders looked at; empty when none holds the game's assets.
std::string FindGameAssets(std::vector<std::string>& tried);

}  // namespace crashgame::app

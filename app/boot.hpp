#pragma once
// Bringing the engine up on an asset folder.

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/engine.hpp"

namespace crashgame::app {

struct BootConfig {
  std::string assetsRoot;
  std::string prefsFile;
  std::uint32_t seed = 0;
};

/// Sets the asset root, loads layers.json (if present) and the build list of build.json
/// ({"scenes": ["AdManager", "Theme1", ...]}), opens the saved-settings store at `prefsFile` and
/// installs it behind PlayerPrefs, seeds Random, and loads the first scene of the build list that
/// exists. False after one error line (on `err`, or the engine's log line for a scene that fails
/// to load).
bool Boot(platform::Engine& engine, const BootConfig& config, platform::PrefsStore& store, std::ostream& err);

}  // namespace crashgame::app

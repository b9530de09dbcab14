/*
 * Prepares the engine from an asset folder and starts a scene. The order matters: the asset root
 * must be set before FullPath() is used, and the saved settings and the random seed must be in
 * place before a scene loads, since its components may use both.
 */
#include "app/boot.hpp"

#include <filesystem>

#include "platform/core/random.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/loader.hpp"

namespace crashgame::app {
namespace fs = std::filesystem;

namespace {
/// The scene names of build.json; throws LoadError naming the file.
std::vector<std::string> ReadBuildList(const std::string& path) {
  platform::Json j = platform::ReadJsonFile(path, path);
  // The tests run left to right, so "scenes" is read only from an object that has it. Boot()
  // catches LoadError alone; a JSON type error would escape it.
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw platform::LoadError(path + ": expected {\"scenes\": [\"AdManager\", \"Theme1\", ...]}");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
    const auto& name = j["scenes"][i];
    if (!name.is_string() || name.get<std::string>().empty())
      throw platform::LoadError(path + ": /scenes/" + std::to_string(i) + ": expected a scene name");
    names.push_back(name.get<std::string>());
  }
  if (names.empty()) throw platform::LoadError(path + ": /scenes: the build list is empty");
  return names;
}
}  // namespace

bool Boot(platform::Engine& engine, const BootConfig& config, platform::PrefsStore& store, std::ostream& err) {
  platform::Resources::SetRoot(config.assetsRoot);
  std::string layers = platform::Resources::FullPath("layers.json");
  // A missing layers.json is accepted, but one that is present and fails to load stops the start.
  if (fs::exists(layers) && !platform::Layers::Load(layers)) return false;

  std::vector<std::string> buildList;
  try {
    buildList = ReadBuildList(platform::Resources::FullPath("build.json"));
  } catch (const platform::LoadError& e) {
    err << e.what() << std::endl;
    return false;
  }
  engine.SetBuildList(buildList);

  store.Open(config.prefsFile);
  platform::PlayerPrefs::Install(&store);
  platform::Random::InitState(config.seed);

  for (const std::string& name : buildList) {
    // With {"AdManager", "Theme1"} and only scenes/Theme1.json on disk, Theme1 is loaded. Only a
    // missing file moves on to the next name; a scene that exists but fails to load ends the
    // search with false.
    if (!fs::exists(platform::Resources::FullPath("scenes/" + name + ".json"))) continue;
    return engine.LoadSceneNow(name);
  }
  err << platform::Resources::FullPath("build.json") << ": no scene of the build list exists under "
      << platform::Resources::FullPath("scenes") << std::endl;
  return false;
}

}  // namespace crashgame::app

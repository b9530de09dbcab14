/*
 * Carries one run of the program from the command line to the exit status. Main settles the
 * assets, the settings and the folders, takes the lock on the saves and parses any script, and
 * only then sets up the device services, the window and the engine. Once Boot succeeds, a windowed
 * or headless host runs the frames, driven by a ScriptRunner or by PlayFree. Device and service
 * state is set before the engine exists, and the teardown after it clears what outlives it.
 */
#include "app/game.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>

#include "app/boot.hpp"
#include "app/host.hpp"
#include "app/host_settings.hpp"
#include "app/instance_lock.hpp"
#include "app/options.hpp"
#include "app/paths.hpp"
#include "app/runner.hpp"
#include "app/script.hpp"
#include "app/windowed_host.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/device/settings_table.hpp"
#include "platform/net/http.hpp"
#include "platform/net/reachability.hpp"
#include "platform/notifications/reminders.hpp"
#include "platform/share/share_sheet.hpp"
#include "platform/social_sdk/social_sdk.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/loader.hpp"
#include "ui/ui_shell.hpp"

namespace crashgame::app {
namespace fs = std::filesystem;

namespace {

/// Defaults, then the settings file, then --set, then the window flags. False after one line on `err`.
/// `screenNamed` tells whether any of them named the screen mode (the player's explicit choice).
bool LoadSettings(const LaunchOptions& o, const std::string& file, bool fileFound, platform::SettingsTable& table,
                  bool& screenNamed, std::ostream& err) {
  // Being given is what counts, not the value: --windowed stores false and still names the screen
  // mode. The steps below can only turn this to true.
  screenNamed = o.fullscreen.has_value();
  std::string why;
  if (fileFound) {
    try {
      platform::Json doc = platform::ReadJsonFile(file, file);
      if (doc.is_object() && doc.contains(settings::fullscreen.name())) screenNamed = true;
      if (!table.Apply(doc, file, why)) {
        err << why << std::endl;
        return false;
      }
    } catch (const platform::LoadError& e) {
      err << e.what() << std::endl;
      return false;
    }
  }
  for (const std::string& assignment : o.overrides) {
    // A starts-with test. The `=` is part of it, so a longer key that begins with the same letters
    // does not match.
    if (assignment.rfind(std::string(settings::fullscreen.name()) + "=", 0) == 0) screenNamed = true;
    if (!table.ApplyOverride(assignment, why)) {
      err << "crashgame: " << why << std::endl;
      return false;
    }
  }
  // Applied last, so the flags win: with a width of 800 in the file, --set windowWidth=1024 and
  // --width 1600, the table ends at 1600. A flag not given is an empty optional and changes
  // nothing.
  const std::pair<const char*, std::optional<platform::Json>> flags[] = {
      {settings::windowWidth.name(), o.width ? std::optional<platform::Json>(*o.width) : std::nullopt},
      {settings::windowHeight.name(), o.height ? std::optional<platform::Json>(*o.height) : std::nullopt},
      {settings::fullscreen.name(), o.fullscreen ? std::optional<platform::Json>(*o.fullscreen) : std::nullopt},
  };
  for (const auto& [name, value] : flags) {
    if (value && !table.Set(name, *value, why)) {
      err << "crashgame: " << name << ": " << why << std::endl;
      return false;
    }
  }
  return true;
}

/// Reads and parses the script of --script or --demo. Returns the exit status on failure.
std::optional<int> LoadScript(const LaunchOptions& o, const std::string& assets, std::istream& in, Script& script,
                              std::ostream& err) {
  std::string error;
  // The demo script belongs to the assets, so a missing or bad one counts as a game failure; the
  // same trouble with a script the user named is kExitScriptError.
  if (o.demo) {
    std::string path = assets + "/scripts/demo.txt";
    std::ifstream file(path);
    if (!file) {
      err << "crashgame: " << path << ": the demo script is missing" << std::endl;
      return kExitGameFailed;
    }
    if (!ParseScript("scripts/demo.txt", file, script, error)) {
      err << error << std::endl;
      return kExitGameFailed;
    }
    return std::nullopt;
  }
  bool ok = false;
  if (*o.script == "-") {
    ok = ParseScript("stdin", in, script, error);
  } else {
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux and then read nothing, which would pass
    // for an empty script.
    if (fs::is_directory(*o.script, ec)) {
      err << "crashgame: --script " << *o.script << ": a folder, not a script file" << std::endl;
      return kExitScriptError;
    }
    std::ifstream file(*o.script);
    if (!file) {
      err << "crashgame: --script " << *o.script << ": cannot read the file" << std::endl;
      return kExitScriptError;
    }
    ok = ParseScript(*o.script, file, script, error);
  }
  if (!ok) {
    err << error << std::endl;
    return kExitScriptError;
  }
  return std::nullopt;
}

/// Plays until the window closes or the game quits.
int PlayFree(Host& host, std::ostream& err) {
  for (;;) {
    FrameResult r = host.Frame();
    if (r.status == FrameResult::Status::Ended) return kExitOk;
    if (r.status == FrameResult::Status::Failed) {
      err << "crashgame: " << r.error << std::endl;
      return kExitGameFailed;
    }
  }
}

}  // namespace

int Main(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
  LaunchOptions o;
  // A returned value means stop, even when it is 0 after --help, so the test is for presence and
  // not for the number.
  if (auto status = ParseCommandLine(argc, argv, o, out, err)) return *status;

  std::string assets;
  if (o.assetsDir) {
    std::error_code ec;
    if (!fs::is_directory(*o.assetsDir, ec)) {
      err << "crashgame: --assets " << *o.assetsDir << ": no such folder" << std::endl;
      return kExitScriptError;
    }
    assets = fs::absolute(*o.assetsDir, ec).lexically_normal().string();
  } else {
    std::vector<std::string> tried;
    assets = FindGameAssets(tried);
    if (assets.empty()) {
      std::string list;
      for (auto& t : tried) list += (list.empty() ? "" : ", ") + t;
      err << "crashgame: cannot find the game's assets (looked in " << list << "): use --assets DIR" << std::endl;
      return kExitGameFailed;
    }
  }
  // Normalising keeps a trailing slash, so /opt/game/ loses it here and joined paths get a single
  // one. The size test keeps the root folder from becoming empty.
  if (assets.size() > 1 && assets.back() == '/') assets.pop_back();

  std::string settingsFile = SettingsFilePath(o.settingsFile);
  std::error_code ec;
  bool settingsFound = fs::is_regular_file(settingsFile, ec);
  if (o.settingsFile && !settingsFound) {
    err << "crashgame: --settings " << *o.settingsFile << ": no such file" << std::endl;
    return kExitScriptError;
  }
  platform::SettingsTable table;
  bool screenNamed = false;
  if (!LoadSettings(o, settingsFile, settingsFound, table, screenNamed, err)) return kExitScriptError;
  ShellSettings::SetExplicitScreenChoice(screenNamed);
  table.ResolveFileAddresses(assets);
  // The table is moved away here and must not be used again; the settings are read through Get()
  // from this point on.
  platform::SettingsTable::Install(std::move(table));

  GamePaths paths = ResolvePaths(settingsFile, o.dataDir, settings::dataDir.Get());
  // Both folders must exist before the lock and the log open files in them. A folder that is
  // already there is no error.
  for (const std::string& dir : {paths.dataDir, paths.logDir}) {
    fs::create_directories(dir, ec);
    if (ec) {
      err << "crashgame: cannot create " << dir << ": " << ec.message() << std::endl;
      return kExitGameFailed;
    }
  }
  err << "settings: " << settingsFile << (settingsFound ? "" : " (none: defaults)") << "\n"
      << "data: " << paths.dataDir << "\n"
      << "logs: " << paths.logFile() << "\n"
      << "assets: " << assets << std::endl;
  // Lives until Main returns, so the saves stay locked through the teardown. A second game on the
  // same folder leaves before it opens the log or the prefs.
  InstanceLock instanceLock;
  if (!instanceLock.Acquire(paths.dataDir)) {
    err << "crashgame: another crashgame is playing with the saves in " << paths.dataDir
        << "; close it first (or give this one another --data-dir)" << std::endl;
    return kExitGameFailed;
  }
  platform::log::OpenFile(paths.logFile());

  Script script;
  const bool scripted = o.script || o.demo;
  // The whole script is parsed before the window and the engine exist, so a syntax error costs no
  // launch.
  if (scripted)
    if (auto status = LoadScript(o, assets, in, script, err)) return *status;

  platform::Device::Reset();
  platform::Device::SetHeadless(o.headless);
  platform::Device::SetIdentity(settings::packageIdentifier.Get(), settings::productName.Get());
  platform::Device::SetFullScreen(settings::fullscreen.Get());
  platform::Reachability::Set(*platform::Reachability::Parse(settings::network.Get()));
  platform::HttpOptions http;
  http.connectTimeoutMs = settings::httpConnectTimeoutMs.Get();
  http.totalTimeoutMs = settings::httpTimeoutMs.Get();
  platform::Http::SetOptions(http);
  // Headless: a share only records, reminders are never sent to the desktop.
  platform::Sharing::Install(nullptr);
  platform::Reminders::Install(nullptr);
  platform::SocialSdk::Install(nullptr);

  platform::AudioSystem::SetBackend(o.headless ? platform::audio::BackendKind::Silent
                                               : platform::audio::BackendKind::OpenAL);
  std::unique_ptr<WindowedHost> window;
  if (!o.headless) {
    WindowOptions wo;
    wo.title = settings::productName.Get();
    wo.width = settings::windowWidth.Get();
    wo.height = settings::windowHeight.Get();
    wo.fullscreen = settings::fullscreen.Get();
    wo.vsync = settings::vsync.Get();
    wo.frameCap = settings::frameCap.Get();
    wo.screenshotDir = paths.screenshotDir();
    wo.scripted = scripted;
    std::string why;
    window = WindowedHost::Create(wo, why);
    if (!window) return kExitGameFailed;  // the window module wrote the line (it points to --headless)
    // A scripted run in a window leaves desktop links and reminders off, while the clipboard share
    // sheet is installed either way.
    platform::Device::SetDesktopLinks(!scripted);
    platform::Sharing::Install(std::make_unique<platform::ClipboardShareSheet>());
    if (!scripted) platform::Reminders::Install(std::make_unique<platform::DesktopNotificationCenter>());
  }

  platform::PrefsStore store;
  int status = kExitOk;
  {
    platform::Engine engine;
    // --seed 0 is a seed like any other, since only presence is tested. Without the option a fresh
    // one is drawn at launch.
    BootConfig boot{assets, paths.prefsFile(), o.seed ? *o.seed : std::random_device{}()};
    if (!Boot(engine, boot, store, err)) {
      status = kExitGameFailed;
    } else {
      ShellSettings::ApplyAtLaunch();
      // Built only after Boot has succeeded, and declared after the engine, so it is destroyed
      // first and its engine reference stays valid.
      std::optional<HeadlessHost> headless;
      if (window)
        window->Attach(engine);
      else
        headless.emplace(engine, static_cast<float>(o.dt), CanvasSize{settings::windowWidth.Get(), settings::windowHeight.Get()});
      Host& host = window ? static_cast<Host&>(*window) : *headless;
      if (scripted) {
        ScriptRunner runner(host, out, err);
        status = runner.Run(script);
      } else {
        status = PlayFree(host, err);
      }
    }
    // Must come before the block ends: the window is declared outside it and outlives the engine,
    // so it has to let go first. This runs after a failed Boot too.
    if (window) window->Detach();
  }
  // Transfers still running end with the game; nothing waits for them.
  platform::Http::Shutdown();
  // `store` is still alive here, so the global prefs cannot be left pointing at it once Main
  // returns.
  platform::PlayerPrefs::Install(nullptr);
  // Prefab templates and cached assets go while the engine's handle table still exists.
  platform::Resources::Clear();
  platform::log::OpenFile("");
  return status;
}

}  // namespace crashgame::app

#pragma once
// A start-up object as the game has it (KeepAlive, AdManager, AdController, XMLReader) over a
// throw-away assets folder whose remote documents each test writes. "file:" documents arrive a
// frame after they are asked for, so these runs are the same frame for frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/ad_manager.hpp"
#include "ads/keep_alive.hpp"
#include "config/xml_reader.hpp"
#include "platform/device/device.hpp"
#include "platform/device/settings_table.hpp"
#include "platform/net/reachability.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/engine.hpp"

namespace config_test {

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("config_startup_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    Write("scenes/Menu.json", R"({"objects": []})");
    previousRoot = platform::Resources::Root();
    platform::Resources::SetRoot(root.string());
    previousSettings = platform::SettingsTable::Current();
    platform::SettingsTable settings = previousSettings;
    std::string error;
    for (const auto& [key, value] : {std::pair{"configServer", "file:remote/config/"},
                                     {"promotionServer", "file:remote/promotion/"},
                                     {"perAppServer", "file:remote/perapp/"},
                                     {"geoIpService", "file:remote/geoip/json"}})
      ASSERT_TRUE(settings.Set(key, value, error)) << error;
    platform::SettingsTable::Install(settings);
    platform::Device::SetIdentity("com.example.racer", "Racer");
    platform::Reachability::Set(platform::NetworkReachability::Lan);
    platform::PlayerPrefs::Install(&store);
  }
  void TearDown() override {
    engine.reset();
    platform::PlayerPrefs::Install(nullptr);
    platform::SettingsTable::Install(previousSettings);
    platform::Resources::SetRoot(previousRoot);
    platform::Reachability::Set(platform::NetworkReachability::Lan);
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& relative, const std::string& text) {
    auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  /// Makes the start-up object; the reader starts with the first frame.
  void Launch(bool landscape = true) {
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    engine->SetBuildList({"Start", "Menu"});
    engine->NewEmptyScene("Start");
    platform::GameObject* object = platform::Objects::Create("AdManager");
    object->AddComponent<KeepAlive>();
    ads = object->AddComponent<AdManager>();
    ads->IsLandScapeGame = landscape;
    controller = object->AddComponent<AdController>();
    reader = object->AddComponent<XMLReader>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0f / 60.0f);
  }
  /// Runs frames until `done` holds, at most `limit` frames of game time.
  template <class F>
  bool RunUntil(F done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }

  std::filesystem::path root;
  std::string previousRoot;
  platform::SettingsTable previousSettings;
  platform::PrefsStore store;  // in memory
  std::unique_ptr<platform::Engine> engine;
  AdManager* ads = nullptr;
  AdController* controller = nullptr;
  XMLReader* reader = nullptr;
};

}  // namespace config_test

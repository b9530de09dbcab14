#pragma once
// Shared fixture of the session tests: a fresh engine and store per case, the session's statics
// back at their start values, a catalogue of stand-in vehicles (C_CarController objects without a
// body, so a test writes speed, crash score and flags itself), and two doubles that play the ad
// layer's part: an orchestrator that records every report and a rewarded-video bridge that plays a
// watched or a skipped video.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/c_api.hpp"
#include "economy/c_player_prefs_x.hpp"
#include "economy/player_vehicles.hpp"
#include "platform/device/automation.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/scene.hpp"
#include "session/game_manager.hpp"
#include "vehicle/c_settings.hpp"
#include "vehicle/car_controller.hpp"

namespace session_test {

/// Records every page and action report with its level.
class RecordingOrchestrator : public PageReports {
 public:
  struct Entry {
    std::string what;  ///< "page Menu", "action Lvl_Win"
    int level;
    bool operator==(const Entry&) const = default;
  };
  std::vector<Entry> entries;
  void RunActions(PageType page, int level) override { entries.push_back({std::string("page ") + Name(page), level}); }
  void RunActions(Actiontype action, int level) override {
    entries.push_back({std::string("action ") + Name(action), level});
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : entries) n += e.what == what;
    return n;
  }
};

inline std::ostream& operator<<(std::ostream& o, const RecordingOrchestrator::Entry& e) {
  return o << e.what << " @" << e.level;
}

/// Plays each requested video as watched (the reward runs in the next frame) or closed early.
class StandInVideo : public RewardVideoBridge {
 public:
  bool watch = true;
  int requests = 0;
  bool due = false;
  void Watchvideofunc() override {
    ++requests;
    due = watch;
  }
  /// What the bridge does once per frame.
  void Frame() {
    if (!due) return;
    due = false;
    auto reward = std::move(watchdideocallbackevent);
    watchdideocallbackevent = nullptr;
    if (reward) reward();
  }
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Runs frames of `dt` seconds (the video double acts at the end of each).
  void Frames(int n, float dt = 1.0f / 60.0f);
  void Seconds(float s, float dt = 1.0f / 60.0f);

  /// A level scene built in code: the session with every page and widget it drives, a spawn point,
  /// a loading page and the vehicle-selection page. Returns the session (awake and started after one frame).
  C_GameManager* BuildLevel(const std::string& sceneName = "Theme1");

  /// The vehicle being shown (a stand-in).
  C_CarController* car() const { return session->playerVehicle.get(); }
  /// Starts the run, launches, moves the vehicle `metres` along +z from where it started and lets it crash and rest.
  void PlayRun(float metres, int crash, bool completed);

  /// An object of the level by its path below the level's root ("UI/MainMenu", "Flag"); fails the test when missing.
  platform::GameObject* Obj(const std::string& path) const;
  /// Whether the object at `path` below the level's UI is shown.
  bool Shown(const std::string& path) const;
  std::string TextOf(const std::string& path) const;

  std::unique_ptr<platform::Engine> engine;
  RecordingOrchestrator orchestrator;
  StandInVideo video;
  C_GameManager* session = nullptr;
};

}  // namespace session_test

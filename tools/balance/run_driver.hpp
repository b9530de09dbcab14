#pragma once
// Plays whole runs of the real level scenes headless, in-process: the balance table, the
// reliability test and the run benchmark drive the game through this one driver.
//
// A run: a fresh store with the given coins, upgrade levels and the vehicle owned and selected;
// the level scene loads; once the main menu is up the play button's operation starts the run; the
// up key is held for the throttle; after the launch the pointer follows the boost policy; the run
// ends when the finish page shows (or at the time-out).

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/c_api.hpp"
#include "economy/c_player_prefs_x.hpp"
#include "economy/player_vehicles.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/loader.hpp"
#include "platform/scene/scene.hpp"
#include "session/game_manager.hpp"
#include "vehicle/car_controller.hpp"

namespace run_driver {

enum class BoostPolicy { None, Full, Bursts };

inline const char* Name(BoostPolicy p) {
  switch (p) {
    case BoostPolicy::None: return "no boost";
    case BoostPolicy::Full: return "full boost";
    case BoostPolicy::Bursts: return "bursts";
  }
  return "?";
}

struct RunSetup {
  int level = 1;    ///< 1..10
  int vehicle = 0;  ///< catalogue index
  int engine = 0, boost = 0, bonus = 0;
  BoostPolicy policy = BoostPolicy::Full;
  float frameSeconds = 1.0f / 60.0f;
  float timeoutSeconds = 120.0f;  ///< game time from the play press
  unsigned seed = 1;
  /// Prints the vehicle's place, speed and flags every `traceSeconds` (0: never).
  float traceSeconds = 0;
};

struct RunResult {
  bool finishPage = false;  ///< the finish page came up before the time-out
  bool completed = false;   ///< the finish trigger was reached
  float distance = 0;
  float launchSpeed = 0;
  int crashScore = 0, bonusScore = 0, score = 0;
  float bestDistance = 0;
  float runSeconds = 0;  ///< game time from the play press to the finish page
  float launchZ = 0;     ///< where the vehicle left the ramp (the launch trigger)
  /// How far along the course the jump came down to ground level (y = 0); 0 when it never did.
  float jumpZ = 0;
  /// Where and how long after the launch the vehicle counted its landing; 0 when it never did.
  float landZ = 0, landSeconds = 0;
};

class SessionWorld {
 public:
  explicit SessionWorld(const std::string& assetsRoot, bool quiet = true) {
    if (quiet) platform::log::SetSink([](platform::log::Level, std::string_view, std::string_view) {});
    platform::Resources::SetRoot(assetsRoot);
    platform::Layers::Load(platform::Resources::FullPath("layers.json"));
    platform::Json build = platform::ReadJsonFile(platform::Resources::FullPath("build.json"), "build.json");
    for (auto& s : build["scenes"]) scenes_.push_back(s.get<std::string>());
    NewEngine();
  }
  ~SessionWorld() {
    engine_.reset();
    platform::Layers::ResetDefaults();
    platform::Input::Reset();
    platform::Resources::Clear();
    C_PlayerVehicles::Reset();
    C_Settings::Reset();
    platform::log::SetSink(nullptr);
  }
  SessionWorld(const SessionWorld&) = delete;
  SessionWorld& operator=(const SessionWorld&) = delete;

  platform::Engine& engine() { return *engine_; }
  int vehicleCount() { return static_cast<int>(C_PlayerVehicles::Instance().vehicles.size()); }

  /// Stores the state a player would have before the run: coins, upgrades, the vehicle owned and chosen.
  static void PrepareStore(const RunSetup& s) {
    using platform::PlayerPrefs;
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("_EngineLevel", s.engine);
    PlayerPrefs::SetInt("_BoostLevel", s.boost);
    PlayerPrefs::SetInt("_BonusLevel", s.bonus);
    PlayerPrefs::SetInt("SelectedVehicle", s.vehicle);
    const std::string key = C_PlayerVehicles::Instance().OwnershipKey(s.vehicle);
    if (!key.empty()) C_PlayerPrefsX::SetBool(key, true);
    for (int n = 1; n <= s.level; ++n) C_API::UnlockLevel(n);
    // Past the first-run guidance, so no step locks the menu's buttons.
    for (const char* key : {"Taptostarthelp", "Engineupgradehelp", "Boosterhelp", "Bonusupgradehelp", "Themehelp",
                            "Themeplayed", "Upgradehelp"})
      PlayerPrefs::SetString(key, "true");
  }

  /// Loads the level scene as a fresh launch into it would (the session's statics at their start).
  void LoadLevel(int level) {
    C_GameManager::Currenthemenumber = -1;
    C_GameManager::Tryfreecarindex = -1;
    C_GameManager::Previouscarindex.clear();
    Selecttheme::Temporaryunlockedtheme = -1;
    if (!engine_->LoadSceneNow("Theme" + std::to_string(level)))
      throw std::runtime_error("cannot load Theme" + std::to_string(level) + ": " + engine_->lastLoadError());
  }

  void Frame(float dt) { engine_->Tick(dt); }

  /// A fresh engine (and physics world), as a new launch of the game has.
  void NewEngine() {
    engine_.reset();
    engine_ = std::make_unique<platform::Engine>();
    engine_->SetBuildList(scenes_);
  }

  /// One run, in a fresh engine: the result depends on the setup alone, not on the runs before it.
  RunResult Play(const RunSetup& s) {
    NewEngine();
    platform::Random::InitState(s.seed);
    platform::Input::Reset();
    PrepareStore(s);
    LoadLevel(s.level);
    const float dt = s.frameSeconds;
    C_GameManager* session = nullptr;
    // The menu opens 1 s after the scene starts.
    for (float t = 0; t < 3.0f; t += dt) {
      Frame(dt);
      session = C_GameManager::Instance();
      if (session && session->mainMenu && session->mainMenu->activeSelf()) break;
    }
    if (!session) throw std::runtime_error("no session in Theme" + std::to_string(s.level));
    session->StartGame();
    platform::Input::SetKey("up", true);
    RunResult r;
    float t = 0, boostClock = 0, launchT = 0;
    bool launched = false;
    for (; t < s.timeoutSeconds; t += dt) {
      C_CarController* car = session->playerVehicle.get();
      if (car && car->Islaunched) {
        const platform::Vector3 p = car->transform().position();
        if (!launched) r.launchZ = p.z, launchT = t;
        launched = true;
        if (r.jumpZ == 0 && p.y < 0.0f) r.jumpZ = p.z;
        if (r.landZ == 0 && car->Isonground) r.landZ = p.z, r.landSeconds = t - launchT;
      }
      bool hold = false;
      if (car && car->Islaunched) {
        boostClock += dt;
        if (s.policy == BoostPolicy::Full) hold = true;
        else if (s.policy == BoostPolicy::Bursts) hold = std::fmod(boostClock, 0.5f) < 0.25f;
      }
      platform::Input::SetPointer(hold, {5, 5});
      if (s.traceSeconds > 0 && car && std::fmod(t, s.traceSeconds) < dt) {
        platform::Vector3 p = car->transform().position();
        platform::Vector3 e = car->transform().eulerAngles();
        std::printf("t %5.2f z %7.1f y %5.1f x %5.1f pitch %5.0f speed %5.0f %s%s%s%s\n", t, p.z, p.y, p.x, e.x, car->speed,
                    car->isControllable ? "drive " : "", car->Islaunched ? "launched " : "",
                    car->Isonground ? "ground " : "", car->isCrashed ? "crashed" : "");
      }
      Frame(dt);
      session = C_GameManager::Instance();
      if (session->finishMenu && session->finishMenu->activeSelf()) {
        r.finishPage = true;
        break;
      }
    }
    platform::Input::SetKey("up", false);
    platform::Input::SetPointer(false, {5, 5});
    r.runSeconds = t;
    r.completed = session->gameCompleted;
    r.distance = session->distance;
    r.launchSpeed = session->launchSpeed;
    r.crashScore = session->crashScore;
    r.bonusScore = session->bonusScore;
    r.score = session->score;
    r.bestDistance = platform::PlayerPrefs::GetFloat("Highestdistance" + std::to_string(s.level));
    return r;
  }

 private:
  std::vector<std::string> scenes_;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace run_driver

#pragma once
// A level-like world for the vehicle tests: the project's layer table, the fixture assets (settings,
// a plain test car), a static floor, and helpers to spawn cars, step frames and read the log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics_components.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/loader.hpp"
#include "platform/scene/scene.hpp"
#include "session/game_manager.hpp"
#include "vehicle/car_controller.hpp"

namespace vehicle_test {

using namespace platform;

/// The freeze flags the garage and the run-up hold the vehicle with: position x, rotation y and z.
inline constexpr int kCourseHold =
    RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ;

inline constexpr float kStep = 0.02f;

/// Every line the game logs while it lives.
class LogCapture {
 public:
  LogCapture() {
    log::SetEnabled(true);
    log::SetSink([this](log::Level level, std::string_view, std::string_view message) {
      if (level == log::Level::Error) errors.emplace_back(message);
    });
  }
  ~LogCapture() { log::SetSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> errors;
};

class VehicleWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Layers::Load(std::string(CRASHGAME_SOURCE_ASSETS) + "/layers.json"));
    Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/vehicle");
    C_Settings::Reset();
    PlayerPrefs::DeleteAll();
    C_CarController::isvehiclelaunchedevent.Clear();
    C_GameManager::_checkdragowevent.Clear();
    C_GameManager::_checkflipnowevent.Clear();
    Random::InitState(7);
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
  }
  void TearDown() override {
    engine.reset();
    Resources::Clear();
    C_Settings::Reset();
    C_CarController::isvehiclelaunchedevent.Clear();
    C_GameManager::_checkdragowevent.Clear();
    C_GameManager::_checkflipnowevent.Clear();
    PlayerPrefs::DeleteAll();
    Layers::ResetDefaults();
  }

  /// A static box whose top face is the plane y = `top`.
  GameObject* MakeFloor(float top = 0.0f, Vector3 size = {60, 1, 600}) {
    GameObject* floor = Objects::Create("Floor");
    floor->transform().setPosition({0, top - size.y * 0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = size;
    return floor;
  }

  /// A copy of the fixture prefab `name` (prefabs/NAME) at `position`; nullptr when it fails to load.
  C_CarController* SpawnCar(Vector3 position, const std::string& name = "TestCar") {
    GameObject* prefab = Resources::LoadPrefab("prefabs/" + name);
    if (!prefab) return nullptr;
    GameObject* copy = Objects::Instantiate(*prefab, position, Quaternion::identity());
    return copy ? copy->GetComponent<C_CarController>() : nullptr;
  }

  /// Frames of one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(kStep);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  std::unique_ptr<Engine> engine;
};

}  // namespace vehicle_test

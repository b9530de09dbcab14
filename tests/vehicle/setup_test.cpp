// The vehicle's set-up: layers and tag from the settings (and the lines that report a bad setting),
// the centre of mass, wheel set-up, the scene's skid-mark builder, and vehicles that lack a part.

#include <algorithm>

#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

// No car is spawned in a shared SetUp here: the layers and tag are applied during the spawn, so
// each test has to change the settings first.
class SetupTest : public VehicleWorld {
 protected:
  // Hands out the shared settings object itself, so a test edits it in place. It uses EXPECT
  // because ASSERT does not compile in a function that returns a value.
  C_Settings& Settings() {
    C_Settings* s = C_Settings::Instance();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // Matches whole lines exactly, so the tests fix both the wording of a report and how often it
  // appears.
  static int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  static std::vector<int> LayersOf(GameObject& root) {
    std::vector<int> layers;
    root.Visit([&](GameObject& o) { layers.push_back(o.layer()); });
    return layers;
  }
};

TEST_F(SetupTest, VehicleGoesOnThePlayerLayerWithItsWheelCollidersOnTheirOwn) {
  C_CarController* car = SpawnCar({0, 1, 0});
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject().tag(), "Player");
  const int player = Layers::NameToLayer("PlayerVehicle"), wheel = Layers::NameToLayer("WheelCollider");
  ASSERT_EQ(player, 9);
  ASSERT_EQ(wheel, 10);
  car->gameObject().Visit([&](GameObject& o) {
    const bool isWheel = o.GetComponent<WheelCollider>() != nullptr;
    EXPECT_EQ(o.layer(), isWheel ? wheel : player) << o.name();
  });
  for (const Wheel& w : car->wheels) {
    EXPECT_FLOAT_EQ(w.wheelCollider->mass, 100.0f);
  }
  // The centre of mass is the COM marker's place, and follows the marker.
  EXPECT_NEAR(car->rigid->centerOfMass().y, 0.35f, 1e-5f);
  // Moving the marker after the spawn shows that its place is read again while the car runs; one
  // step is enough for the body to pick it up.
  car->COM->transform().setLocalPosition({0, 0.2f, 0.5f});
  Steps(1);
  EXPECT_NEAR(car->rigid->centerOfMass().y, 0.2f, 1e-5f);
  EXPECT_NEAR(car->rigid->centerOfMass().z, 0.5f, 1e-5f);
}

TEST_F(SetupTest, AMissingPlayerLayerIsReportedAndEverythingGoesOnDefault) {
  Settings().playerLayer = "Stunt";
  // Has to exist before the spawn, since the set-up writes its reports during SpawnCar.
  LogCapture log;
  C_CarController* car = SpawnCar({0, 1, 0});
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(Count(log.errors,
                  "Player Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> Project "
                  "Settings --> Tags & Layers, and create a new layer named ''Stunt''."),
            1);
  for (int layer : LayersOf(car->gameObject())) EXPECT_EQ(layer, 0);
  EXPECT_NE(car->gameObject().tag(), "Player") << "set-up stopped before the tag";
  Seconds(0.5f);  // and the car carries on
}

// Unlike a missing player layer, this does not stop the set-up: the body still reaches layer 9 and
// the tag is still applied.
TEST_F(SetupTest, AMissingWheelColliderLayerPutsOnlyTheWheelsOnDefault) {
  Settings().wheelColliderLayer = "Tyres";
  LogCapture log;
  C_CarController* car = SpawnCar({0, 1, 0});
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(Count(log.errors,
                  "WheelCollider Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> "
                  "Project Settings --> Tags & Layers, and create a new layer named ''Tyres''."),
            1);
  car->gameObject().Visit([&](GameObject& o) {
    EXPECT_EQ(o.layer(), o.GetComponent<WheelCollider>() ? 0 : 9) << o.name();
  });
  EXPECT_EQ(car->gameObject().tag(), "Player");
}

TEST_F(SetupTest, EmptyLayerOrTagNamesAreReportedAndLeaveTheLayersAlone) {
  struct Case {
    std::string layer, tag, line;
  };
  // Each row blanks one name and keeps the other valid. In the second row the layer name is good,
  // yet all objects must stay on layer 0, so an empty tag also prevents the layer change.
  const Case cases[] = {
      {"", "Player", "Player Layer is missing in Settings. Go to Skarvel --> Edit Settings, and set the layer of Player."},
      {"PlayerVehicle", "", "Player Tag is missing in Settings. Go to Skarvel --> Edit Settings, and set the tag of Player."},
  };
  for (const Case& c : cases) {
    // Both names are written on each pass, so the blank from the row before does not carry over.
    Settings().playerLayer = c.layer;
    Settings().playerTag = c.tag;
    LogCapture log;
    C_CarController* car = SpawnCar({0, 1, 0});
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(Count(log.errors, c.line), 1);
    for (int layer : LayersOf(car->gameObject())) EXPECT_EQ(layer, 0);
    // Removes this row's car before the next one spawns; the step lets the destruction take
    // effect.
    Objects::Destroy(&car->gameObject());
    Steps(1);
  }
}

TEST_F(SetupTest, TheSceneGetsOneSkidMarkBuilderAtTheOrigin) {
  C_CarController* first = SpawnCar({0, 1, 0});
  C_CarController* second = SpawnCar({5, 1, 0});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Objects::FindObjectsOfType<C_Skidmarks>().size(), 1u);
  // The second car must find and reuse the builder that came with the first, not merely leave the
  // scene with one.
  EXPECT_EQ(first->skidmarks.get(), second->skidmarks.get());
  EXPECT_EQ(first->skidmarks->transform().position(), Vector3::zero());
}

TEST_F(SetupTest, AVehicleThatLacksARequiredPartIsReportedOnceAndTheGameGoesOn) {
  MakeFloor();
  struct Case {
    const char* prefab;
    const char* lacks;
  };
  const Case cases[] = {{"TestCarNoBody", "a body"}, {"TestCarNoCOM", "a centre-of-mass marker"}, {"TestCarNoWheels", "wheels"}};
  for (const Case& c : cases) {
    LogCapture log;
    C_CarController* car = SpawnCar({0, 1, 0}, c.prefab);
    ASSERT_NE(car, nullptr) << c.prefab;
    // A line counts only if it names both the prefab and the lacking part. The count is taken
    // before the calls below, so it covers the reports made up to the end of the spawn.
    int mentions = 0;
    for (const std::string& line : log.errors)
      if (line.find(std::string(c.prefab)) != std::string::npos && line.find(c.lacks) != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1) << c.prefab;
    // Every operation the session or a collision may call is safe on it.
    car->isControllable = false;
    // Without the launch flag the boost would be refused early, and the calls below would not
    // reach the code that works on the lacking part.
    car->Islaunched = true;
    car->Applyboostertovehicle();
    car->Disableboostereffect();
    car->Boost();
    Collision hit;
    hit.gameObject = Objects::Create("Wall");
    hit.contacts.push_back({{0, 1, 2}, {0, 0, -1}});
    // At 30 the hit is six times the speed that dents a complete car, so it is not ignored for
    // being too weak. The crash score must still stay at 0.
    hit.relativeVelocity = {0, 0, -30};
    car->OnCollisionEnter(hit);
    Seconds(0.5f);
    EXPECT_EQ(car->crashScore, 0);
  }
}

}  // namespace
}  // namespace vehicle_test

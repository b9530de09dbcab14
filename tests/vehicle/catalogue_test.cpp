// The garage vehicles as shipped: every prefab the assembly step wrote loads, carries what the
// controller needs, and drives on the test floor; and the models differ where the garage says so.

#include <algorithm>
#include <map>

#include "economy/player_vehicles.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

// Spawns the shipped garage prefabs and checks their wiring, prices, upgrade ceilings, driving,
// boost effects and crash behaviour. This list is the shared input, and its order matters: it must
// match the catalogue in C_PlayerVehicles, and prices and upgrade ceilings must rise along it. The
// fixture points Resources at the shipped assets and provides a floor and an input manager, and
// Spawn turns a name into a controller. Tests then step the physics and read the car's public
// fields.
const char* const kVehicles[] = {"Hatchback", "Sedan", "Muscle", "Sports", "Pickup", "Monster"};

class CatalogueTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    Resources::SetRoot(CRASHGAME_SOURCE_ASSETS);
    // Reset after the root has changed, so the settings are read from the shipped assets and not
    // carried over from an earlier test.
    C_Settings::Reset();
    MakeFloor();
    Objects::Create("Input")->AddComponent<C_InputManager>();
  }
  // The name becomes a resource path, such as vehicles/Sedan. The tests assert that the result is
  // not null before they use it.
  C_CarController* Spawn(const std::string& name, Vector3 at) { return SpawnCar(at, "vehicles/" + name); }
};

TEST_F(CatalogueTest, EveryVehicleHasABodyThatDentsWheelsAMassMarkerLoosePartsEffectsAndClips) {
  C_Settings* settings = C_Settings::Instance();
  ASSERT_NE(settings, nullptr);
  // Spawned 10 m apart, from -25 to 25, because the cars stay in the scene together and must not
  // touch.
  float x = -25;
  for (const char* name : kVehicles) {
    // A new capture per vehicle, so a logged error is blamed on the prefab that caused it.
    LogCapture log;
    C_CarController* car = Spawn(name, {x, 0.05f, 0});
    x += 10;
    ASSERT_NE(car, nullptr) << name;
    EXPECT_TRUE(log.errors.empty()) << name << ": " << (log.errors.empty() ? "" : log.errors.front());
    ASSERT_EQ(car->deformableMeshFilters.size(), 1u) << name;
    ASSERT_TRUE(car->deformableMeshFilters[0]);
    EXPECT_GE(car->deformableMeshFilters[0]->sharedMesh()->vertexCount(), 3000) << name;
    EXPECT_EQ(car->wheels.size(), 4u) << name;
    for (const Wheel& w : car->wheels) {
      EXPECT_TRUE(w.wheelCollider) << name;
      EXPECT_TRUE(w.wheelModel) << name;
    }
    ASSERT_TRUE(car->COM) << name;
    EXPECT_EQ(car->COM->transform().parent(), &car->transform());
    EXPECT_GE(car->detachableJoints.size(), 2u) << name;
    for (const DetachableJoint& d : car->detachableJoints) {
      ASSERT_TRUE(d.joint) << name;
      EXPECT_FLOAT_EQ(d.joint->breakForce, static_cast<float>(d.strength)) << "locked and armed at set-up";
      EXPECT_EQ(d.joint->angularXMotion, ConfigurableJointMotion::Locked);
      EXPECT_EQ(d.jointMotionAngularX, ConfigurableJointMotion::Limited) << "the authored freedom is kept";
    }
    // Two boost emitters and the speed streaks face backwards; the flames 3 m behind.
    ASSERT_EQ(car->boostParticles.size(), 2u) << name;
    for (auto& boost : car->boostParticles) {
      ASSERT_TRUE(boost);
      // 180° and -180° are the same heading, and a tiny rounding error can flip the sign, hence
      // the absolute value.
      EXPECT_NEAR(std::fabs(mathf::DeltaAngle(0, boost->transform().localEulerAngles().y)), 180.0f, 1e-3f);
      EXPECT_NEAR(boost->transform().localPosition().z, -3.0f, 1e-4f);
    }
    EXPECT_EQ(car->contactParticles.size(), 2u);
    ASSERT_TRUE(car->speedingParticles);
    EXPECT_NEAR(std::fabs(mathf::DeltaAngle(0, car->speedingParticles->transform().localEulerAngles().y)), 180.0f,
                1e-3f);
    EXPECT_TRUE(car->wheelParticles) << "the dust template from the settings";
    EXPECT_EQ(car->Smokeparticles.size(), 1u);
    // The clips are the settings' clips.
    EXPECT_EQ(car->engineClip.path, settings->engineClip.path);
    EXPECT_EQ(car->nosClip.path, settings->boostClip.path);
    EXPECT_EQ(car->skidClip.path, settings->wheelSkidClip.path);
    EXPECT_EQ(car->windClip.path, settings->windClip.path);
    EXPECT_EQ(car->engineStartClip.path, settings->engineStartClip.path);
    EXPECT_EQ(car->crashClip.size(), settings->crashClip.size());
    // Equal paths only prove that the names agree; this check and the length below need the sound
    // itself.
    ASSERT_TRUE(car->engineClip) << "the clip file loads";
    EXPECT_GT(car->engineClip->length(), 0.0f);
  }
}

TEST_F(CatalogueTest, TheGarageSellsTheseVehiclesInOrderAtRisingPrices) {
  // Reset here so the catalogue comes from the shipped assets, and again at the end so later tests
  // do not inherit it.
  C_PlayerVehicles::Reset();
  const C_PlayerVehicles& catalogue = C_PlayerVehicles::Instance();
  ASSERT_EQ(catalogue.vehicles.size(), std::size(kVehicles));
  // Starts below zero so that a first vehicle priced at 0 still counts as a rise.
  int price = -1;
  for (std::size_t i = 0; i < catalogue.vehicles.size(); ++i) {
    ASSERT_TRUE(catalogue.vehicles[i].carController) << i;
    EXPECT_EQ(catalogue.OwnershipKey(static_cast<int>(i)), kVehicles[i]);
    EXPECT_GT(catalogue.vehicles[i].price, price);
    price = catalogue.vehicles[i].price;
  }
  C_PlayerVehicles::Reset();
}

TEST_F(CatalogueTest, UpgradeCeilingsRiseThroughTheCatalogue) {
  // Starting at 0 with a strict comparison also demands that the first vehicle's ceilings are
  // positive.
  int engine = 0, boost = 0, bonus = 0;
  for (const char* name : kVehicles) {
    C_CarController* car = Spawn(name, {0, 0.05f, 0});
    ASSERT_NE(car, nullptr);
    EXPECT_GT(car->maximumPriceForEngineUpgrade, engine) << name;
    EXPECT_GT(car->maximumPriceForBoostUpgrade, boost) << name;
    EXPECT_GT(car->maximumPriceForBonusUpgrade, bonus) << name;
    engine = car->maximumPriceForEngineUpgrade;
    boost = car->maximumPriceForBoostUpgrade;
    bonus = car->maximumPriceForBonusUpgrade;
    // The next car appears at the same spot, so this one has to be gone first. Its ceilings were
    // copied above, before the pointer goes stale.
    Objects::Destroy(&car->gameObject());
    Steps(1);
  }
}

TEST_F(CatalogueTest, EveryVehicleStandsOnItsWheelsAndTheyAccelerateDifferently) {
  std::map<std::string, float> kmh;
  float x = -25;
  std::vector<std::pair<std::string, C_CarController*>> cars;
  std::map<std::string, float> startX;
  for (const char* name : kVehicles) {
    C_CarController* car = Spawn(name, {x, 0.05f, 0});
    ASSERT_NE(car, nullptr);
    cars.push_back({name, car});
    startX[name] = x;
    x += 10;
  }
  // Time to drop the last 5 cm and settle on the springs with no key held.
  Seconds(1.5f);
  for (auto& [name, car] : cars) {
    for (const Wheel& w : car->wheels) EXPECT_TRUE(w.wheelCollider->isGrounded()) << name;
    EXPECT_LT(car->speed, 1.0f) << name << " rests on its brakes";
    const float up = car->transform().up().y;
    // An up component of 0.999 allows a tilt of about 2.6°.
    EXPECT_GT(up, 0.999f) << name;
  }
  // One key drives the whole row at once, so the cars get the same three seconds and their speeds
  // can be compared.
  Input::SetKey("up", true);
  Seconds(3.0f);
  Input::SetKey("up", false);
  for (auto& [name, car] : cars) {
    kmh[name] = car->speed;
    EXPECT_GT(car->speed, 10.0f) << name << " at engine level 0";
    EXPECT_LT(std::fabs(car->transform().position().x - startX[name]), 1.0f) << name << " keeps straight";
  }
  // No two models pull alike.
  std::vector<float> speeds;
  for (auto& [name, v] : kmh) speeds.push_back(v);
  std::sort(speeds.begin(), speeds.end());
  // In sorted order, checking neighbours covers every pair: 40, 42 and 42.5 km/h would fail on the
  // last two, only 0.5 apart.
  for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_GT(speeds[i] - speeds[i - 1], 1.0f);
  for (auto& [name, v] : kmh) std::printf("%-10s %.1f km/h after 3 s\n", name.c_str(), v);
}

TEST_F(CatalogueTest, BoostFlamesBurnOnlyWhileBoostingAndTheSmokeStopsAtTheLaunch) {
  C_CarController* car = Spawn("Muscle", {0, 0.05f, 0});
  ASSERT_NE(car, nullptr);
  auto emitting = [](const std::vector<Handle<ParticleSystem>>& list) {
    int on = 0;
    // An empty handle counts as not emitting, so a missing emitter lowers the count instead of
    // crashing the test.
    for (auto& e : list) on += e && e->emission.enabled ? 1 : 0;
    return on;
  };
  ASSERT_EQ(car->boostParticles.size(), 2u);
  ASSERT_EQ(car->Smokeparticles.size(), 1u);
  EXPECT_EQ(emitting(car->boostParticles), 0) << "switched off at set-up";
  EXPECT_EQ(emitting(car->Smokeparticles), 0);
  Steps(2);
  car->Smokeparticles[0]->emission.enabled = true;  // as the run-up smoke does
  GameObject* launcher = Objects::Create("Launch");
  launcher->transform().setPosition({0, 1, 0});
  auto* trigger = launcher->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  // The box already encloses the standing car, so the launch comes from the overlap within the
  // next steps, without driving.
  trigger->size = {10, 4, 10};
  launcher->AddComponent<C_Launcher>();
  Steps(2);
  ASSERT_TRUE(car->Islaunched);
  EXPECT_EQ(emitting(car->Smokeparticles), 0);
  car->Applyboostertovehicle();
  EXPECT_EQ(emitting(car->boostParticles), 2);
  // The switch alone creates no particles; they appear as the simulation steps.
  Steps(10);
  EXPECT_GT(car->boostParticles[0]->particleCount(), 0);
  car->Disableboostereffect();
  EXPECT_EQ(emitting(car->boostParticles), 0);
}

// The loose parts of a crash: a soft hit swings them on their hinges and none comes off; a hard one
// breaks some off.
TEST_F(CatalogueTest, ASoftCrashSwingsTheLoosePartsAndAHardOneBreaksSomeOff) {
  struct Case {
    const char* vehicle;
    float kmh;
    bool someBreak;
  };
  const Case cases[] = {
      {"Hatchback", 20, false}, {"Hatchback", 45, false}, {"Hatchback", 120, true},
      {"Pickup", 20, false},    {"Pickup", 45, false},    {"Pickup", 120, true},
      {"Monster", 45, false},   {"Monster", 120, true},
  };
  // The wall's face a metre ahead of the longest front (the Pickup's, 2.6 m before its centre).
  GameObject* wall = Objects::Create("Wall");
  // The last 0.5 is half the wall's thickness, which puts its near face at z = 23.6, while the
  // cars spawn at z = 20.
  wall->transform().setPosition({0, 2, 20 + 2.6f + 1.0f + 0.5f});
  wall->AddComponent<BoxCollider>()->size = {40, 4, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vehicle) + " at " + std::to_string(int(c.kmh)) + " km/h");
    C_CarController* car = Spawn(c.vehicle, {0, 0.05f, 20});
    ASSERT_NE(car, nullptr);
    Seconds(1.0f);
    // Reference rotations are taken after the car has settled, so swing from the drop is not
    // counted. Entry i belongs to detachableJoints[i], and the loop below relies on that order.
    std::vector<std::pair<Transform*, Quaternion>> parts;
    for (const DetachableJoint& d : car->detachableJoints)
      parts.push_back({&d.joint->transform(), d.joint->transform().localRotation()});
    // Flying into the wall after a launch: the first contact is the crash.
    car->isControllable = false;
    car->Islaunched = true;
    // The whole vehicle at speed, its loose parts with it, as the run-up would leave them.
    for (Rigidbody* body : car->gameObject().GetComponentsInChildren<Rigidbody>()) body->SetVelocity({0, 0, c.kmh / 3.6f});
    int broken = 0;
    float swing = 0;
    // Even at 20 km/h (5.6 m/s) a gap of 1 m is crossed in about 0.2 s, so most of these steps
    // follow the impact.
    for (int step = 0; step < 75; ++step) {
      Steps(1);
      // A broken joint leaves its handle empty, so that part no longer adds to the swing and is
      // counted as broken afterwards.
      for (std::size_t i = 0; i < parts.size(); ++i)
        if (car->detachableJoints[i].joint)
          swing = std::max(swing, Quaternion::Angle(parts[i].second, parts[i].first->localRotation()));
    }
    for (const DetachableJoint& d : car->detachableJoints) broken += d.joint ? 0 : 1;
    std::printf("%s %.0f km/h: %d of %zu broken, widest swing %.1f degrees\n", c.vehicle, c.kmh, broken, parts.size(),
                swing);
    EXPECT_TRUE(car->isCrashed);
    if (c.someBreak) {
      EXPECT_GE(broken, 1);
    } else {
      EXPECT_EQ(broken, 0);
      EXPECT_GT(swing, 3.0f) << "the parts swing";
    }
    Objects::Destroy(&car->gameObject());
    Steps(1);
  }
}

}  // namespace
}  // namespace vehicle_test

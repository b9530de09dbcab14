// The course around the vehicle: the launch trigger, the finish trigger, obstacles and their layer,
// and breakable pieces that rest until struck.

#include <algorithm>

#include "vehicle_test_support.hpp"

namespace vehicle_test {
namespace {

// The callback is a plain function with no state of its own, so its count lives here; SetUp zeroes
// it, as an earlier test in the same process could leave a total behind.
int g_launches = 0;
void CountLaunch() { ++g_launches; }

class WorldTest : public VehicleWorld {
 protected:
  void SetUp() override {
    // The base set-up must come first: it makes the engine and the empty scene that the floor goes
    // into. It also clears the launch event, so listeners are added in the test body.
    VehicleWorld::SetUp();
    g_launches = 0;
    MakeFloor();
  }
  // The box is centred on `position` and `size` is its full extent: {0, 1, 20} with {10, 4, 2}
  // covers y from -1 to 3 and z from 19 to 21.
  GameObject* TriggerBox(const std::string& name, Vector3 position, Vector3 size) {
    GameObject* o = Objects::Create(name);
    o->transform().setPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return o;
  }
  /// A resting piece of a breakable prop: a kinematic box on the "Fragment" layer.
  C_Fragments* Piece(const std::string& name, Vector3 position) {
    GameObject* o = Objects::Create(name);
    // The object stays inactive while it is put together and is switched on last, so the piece
    // starts with its layer, body and collider in place.
    o->SetActive(false);
    o->transform().setPosition(position);
    o->setLayer(Layers::NameToLayer("Fragment"));
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->mass = 20;
    o->AddComponent<BoxCollider>();
    auto* piece = o->AddComponent<C_Fragments>();
    o->SetActive(true);
    return piece;
  }
};

TEST_F(WorldTest, EnteringTheLaunchTriggerLaunchesEveryTimeEvenWithoutASession) {
  C_CarController::isvehiclelaunchedevent.Add(&CountLaunch);
  GameObject* launcher = TriggerBox("Launch", {0, 1, 20}, {10, 4, 2});
  launcher->AddComponent<C_Launcher>();
  C_CarController* car = SpawnCar({0, 0.3f, 0});
  ASSERT_NE(car, nullptr);
  Steps(5);
  // Gravity starts from a value other than the one expected at the end, so the last check can pass
  // only if something in between sets it to -9.81.
  Physics::SetGravity({0, -2, 0});
  EXPECT_FALSE(car->Islaunched);
  // The count must equal the pass number. A launch that happened once per session would fail on
  // pass 2, and one repeated on both steps inside the box would already give 2 on pass 1.
  for (int pass = 1; pass <= 2; ++pass) {
    car->rigid->SetPosition({0, 0.6f, 20});
    Steps(2);
    EXPECT_TRUE(car->Islaunched);
    EXPECT_EQ(g_launches, pass);
    // The car's position goes back to z = 0, well short of the box's near face at z = 19, so the
    // next pass is a new entry.
    car->rigid->SetPosition({0, 0.6f, 0});
    Steps(2);
  }
  EXPECT_EQ(Physics::gravity(), (Vector3{0, -9.81f, 0}));
}

TEST_F(WorldTest, WithASessionTheLaunchGoesThroughItAndTheFinishCompletesTheLevel) {
  auto* session = Objects::Create("GameManager")->AddComponent<C_GameManager>();
  TriggerBox("Launch", {0, 1, 20}, {10, 4, 2})->AddComponent<C_Launcher>();
  TriggerBox("Finish", {0, 1, 40}, {10, 4, 2})->AddComponent<C_Finisher>();
  C_CarController* car = SpawnCar({0, 0.3f, 0});
  ASSERT_NE(car, nullptr);
  Steps(5);
  session->playerVehicle = car;
  // Set by hand, so that the false expected after the launch shows a change and not a starting
  // value.
  car->isControllable = true;
  car->rigid->SetPosition({0, 0.6f, 20});
  Steps(2);
  EXPECT_TRUE(car->Islaunched);
  EXPECT_FALSE(car->isControllable) << "the session's launch ends the run-up";
  EXPECT_FALSE(session->gameCompleted);
  car->rigid->SetPosition({0, 0.6f, 40});
  Steps(2);
  EXPECT_TRUE(session->gameCompleted);
}

TEST_F(WorldTest, TheFinishTriggerIgnoresAnythingButAPlayerVehicle) {
  auto* session = Objects::Create("GameManager")->AddComponent<C_GameManager>();
  TriggerBox("Finish", {0, 1, 40}, {10, 4, 2})->AddComponent<C_Finisher>();
  // The crate is created at the centre of the finish box with a body and a solid collider, so it
  // overlaps the trigger from the first step without being a car.
  GameObject* crate = Objects::Create("Crate");
  crate->transform().setPosition({0, 1, 40});
  crate->AddComponent<Rigidbody>();
  crate->AddComponent<BoxCollider>();
  Steps(3);
  EXPECT_FALSE(session->gameCompleted);
}

TEST_F(WorldTest, ObstaclesMoveTheirWholeHierarchyToTheObstacleLayer) {
  GameObject* stack = Objects::Create("Stack");
  stack->SetActive(false);
  GameObject* crate = Objects::Create("Crate");
  crate->transform().SetParent(&stack->transform());
  GameObject* hidden = Objects::Create("Hidden");
  hidden->transform().SetParent(&crate->transform());
  // This child stays inactive after the stack is switched on, which shows that the layer change
  // also reaches inactive objects.
  hidden->SetActive(false);
  stack->AddComponent<C_Obstable>();
  stack->SetActive(true);
  Steps(1);
  for (GameObject* o : {stack, crate, hidden}) EXPECT_EQ(o->layer(), Layers::NameToLayer("Obstacle")) << o->name();
}

TEST_F(WorldTest, AnObstacleLayerThatDoesNotExistIsReportedAndLeavesDefault) {
  C_Settings::Instance()->obstacleLayer = "Rubble";
  LogCapture log;
  GameObject* cone = Objects::Create("Cone");
  // Any layer but 0 will do as a start: the 0 expected below then proves that the layer was reset.
  cone->setLayer(8);
  cone->AddComponent<C_Obstable>();
  Steps(1);
  EXPECT_EQ(cone->layer(), 0);
  EXPECT_EQ(log.errors, (std::vector<std::string>{
                            "Obstacle Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> "
                            "Project Settings --> Tags & Layers, and create a new layer named ''Rubble''.",
                            "From now on, ''Setting Tags and Layers'' disabled! You can enable this when you created "
                            "this layer."}));

  C_Settings::Instance()->obstacleLayer = "";
  // This capture takes over the log's sink while the first one still exists, so later errors land
  // in `empty` and the first list stays as it was checked.
  LogCapture empty;
  Objects::Create("Barrel")->AddComponent<C_Obstable>();
  Steps(1);
  EXPECT_EQ(empty.errors, (std::vector<std::string>{"Obstacle Layer is missing in Settings. Go to Skarvel --> Edit "
                                                    "Settings, and set the layer of Obstacle."}));
}

TEST_F(WorldTest, ASleepingObstaclePutsItsFirstBodyToRest) {
  GameObject* barrel = Objects::Create("Barrel");
  barrel->SetActive(false);
  barrel->transform().setPosition({0, 3, 0});
  // The body sits on the child and C_Obstable on the parent, so the obstacle has to look down its
  // hierarchy to find it.
  GameObject* shell = Objects::Create("Shell");
  shell->transform().SetParent(&barrel->transform(), false);
  shell->AddComponent<Rigidbody>();
  shell->AddComponent<BoxCollider>();
  barrel->AddComponent<C_Obstable>()->isSleeping = true;
  barrel->SetActive(true);
  // Ten steps are 0.2 s, in which a free body would fall about 0.2 m, far beyond the tolerance of
  // 0.0001.
  Steps(10);
  EXPECT_NEAR(shell->transform().position().y, 3.0f, 1e-4f) << "asleep in mid-air until touched";
}

TEST_F(WorldTest, PiecesRestTogetherUntilSomethingElseStrikesOne) {
  C_Fragments* bottom = Piece("Bottom", {0, 0.5f, 10});
  C_Fragments* top = Piece("Top", {0, 1.5f, 10});
  C_Fragments* aside = Piece("Aside", {3, 0.5f, 10});
  Seconds(1.0f);
  for (C_Fragments* p : {bottom, top, aside}) EXPECT_TRUE(p->rigid->isKinematic) << p->name();

  // A ball dropped on the top piece wakes it; the pieces it then knocks are woken in turn.
  GameObject* ball = Objects::Create("Ball");
  // The ball shares x and z with the stack and is 3 m away from `aside`. Falling freely for 1.5 s
  // would cover about 11 m, so it has reached the stack by the time of the checks.
  ball->transform().setPosition({0, 4, 10});
  ball->AddComponent<Rigidbody>()->mass = 50;
  ball->AddComponent<SphereCollider>()->radius = 0.4f;
  Seconds(1.5f);
  EXPECT_FALSE(top->rigid->isKinematic);
  EXPECT_TRUE(aside->rigid->isKinematic);
}

TEST_F(WorldTest, AStrikeSlowerThanFiveCentimetresPerSecondLeavesAPieceStanding) {
  C_Fragments* piece = Piece("Piece", {0, 0.5f, 10});
  Steps(1);
  GameObject* car = Objects::Create("Car");
  // The collision is built by hand and passed straight to the handler, because a simulated hit
  // could not give an exact speed. The strikes that must leave the piece standing come before the
  // one that wakes it.
  Collision touch;
  touch.gameObject = car;
  touch.contacts.push_back({{0, 1, 10}, {0, 1, 0}});
  touch.relativeVelocity = {0, 0, 0.049f};
  piece->OnCollisionEnter(touch);
  EXPECT_TRUE(piece->rigid->isKinematic);
  GameObject* other = Objects::Create("OtherPiece");
  other->setLayer(Layers::NameToLayer("Fragment"));
  touch.gameObject = other;
  // At 3 m/s the speed is far above the limit, so the striker's layer is what keeps the piece at
  // rest.
  touch.relativeVelocity = {0, 0, 3};
  piece->OnCollisionEnter(touch);
  EXPECT_TRUE(piece->rigid->isKinematic) << "another piece never wakes it";
  touch.gameObject = car;
  // The limit itself counts as a strike: 0.049 leaves the piece kinematic and 0.05 frees it.
  touch.relativeVelocity = {0, 0, 0.05f};
  piece->OnCollisionEnter(touch);
  EXPECT_FALSE(piece->rigid->isKinematic);
}

}  // namespace
}  // namespace vehicle_test

// The player vehicle's sounds and particle effects on a shipped garage model: the looping sources
// and wheel dust made at set-up, the per-frame sound and particle steps driven by speed and slip,
// the run-up smoke that stops at the launch, the boost sound, and the crash sound and sparks of
// every collision.

#include <map>
#include <set>

#include "tests/vehicle/vehicle_test_support.hpp"

namespace effects_test {
namespace {

using namespace platform;
using vehicle_test::VehicleWorld;

// Template() and Spawn() have to name the same model, or a changed authored value would not reach
// the spawned car.
constexpr const char* kModel = "vehicles/Sedan";

class EffectsTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    Resources::SetRoot(CRASHGAME_SOURCE_ASSETS);
    C_Settings::Reset();
    Objects::Create("Input")->AddComponent<C_InputManager>();
    // This fixture makes no floor either, so the car stays in the air and the collisions are the
    // ones a test hands over.
    Physics::SetGravity(Vector3::zero());
  }

  /// The model's template, to change authored values before a copy is made.
  C_CarController& Template() {
    // Works because SpawnCar copies from this same loaded prefab: what a test changes here shows
    // up in cars spawned afterwards, not in one that already exists.
    GameObject* prefab = Resources::LoadPrefab(std::string("prefabs/") + kModel);
    EXPECT_NE(prefab, nullptr);
    return *prefab->GetComponent<C_CarController>();
  }
  /// A car floating high above everything, as the session leaves it at spawn.
  C_CarController* Spawn() {
    C_CarController* car = SpawnCar({0, 30, 0}, kModel);
    EXPECT_NE(car, nullptr);
    // With the flag down the engine sound stays at volume 0 and a collision counts as a crash, not
    // as part of the run-up.
    if (car) car->isControllable = false;
    return car;
  }

  // Searches the whole world by the name of the owning object, which for a crash sound is its
  // clip's name. Objects already marked destroyed can still be listed, so they are left out.
  static std::vector<AudioSource*> SourcesNamed(const std::string& name) {
    std::vector<AudioSource*> found;
    for (AudioSource* s : Objects::FindObjectsOfType<AudioSource>())
      if (s->gameObject().name() == name && !s->gameObject().destroyed()) found.push_back(s);
    return found;
  }

  // Points are in world space and their order matters, as the sparks go to the first one. The
  // speed of 2 is too low to dent, and the wall carries no obstacle points.
  static Collision HitAt(std::vector<Vector3> points) {
    Collision c;
    c.gameObject = Objects::Create("Wall");
    for (Vector3 p : points) c.contacts.push_back({p, {0, 0, -1}});
    c.relativeVelocity = {0, 0, -2};
    return c;
  }
};

TEST_F(EffectsTest, SetUpMakesFourSilentLoopingSourcesUnderTheVehicle) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  struct Expected {
    AudioSource* source;
    std::string name;
    // A reference into the car's own field, so the table is valid only while the car lives.
    const AudioClip& clip;
  };
  // The skid source has a fixed object name, while the other three take the name of their clip.
  const Expected expected[] = {{car->engineSource.get(), car->engineClip->name(), car->engineClip},
                               {car->windClipSource.get(), car->windClip->name(), car->windClip},
                               {car->nosClipSource.get(), car->nosClip->name(), car->nosClip},
                               {car->skidSource.get(), "Skid Sound AudioSource", car->skidClip}};
  for (const Expected& e : expected) {
    ASSERT_NE(e.source, nullptr) << e.name;
    EXPECT_EQ(e.source->gameObject().name(), e.name);
    EXPECT_EQ(e.source->clip.get(), e.clip.get()) << e.name;
    EXPECT_TRUE(e.source->transform().IsChildOf(car->transform())) << e.name;
    EXPECT_TRUE(e.source->loop) << e.name;
    EXPECT_TRUE(e.source->isPlaying()) << e.name << " plays from set-up on";
    // The loops run from the start and are made audible through their volume alone, so a silent
    // source is still a playing one.
    EXPECT_FLOAT_EQ(e.source->volume, 0.0f) << e.name;
    EXPECT_FLOAT_EQ(e.source->minDistance, 5.0f) << e.name;
    EXPECT_FLOAT_EQ(e.source->maxDistance, 50.0f) << e.name;
  }
  // If both clips had one name, the name check above could not tell the engine source from the
  // wind source.
  EXPECT_NE(expected[0].name, expected[1].name) << "each source is named after its own clip";
}

TEST_F(EffectsTest, SourceWithoutAClipIsNotMade) {
  // The clips have to be cleared before Spawn(), because the sources are made while the car is set
  // up.
  Template().engineClip = {};
  Template().skidClip = {};
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(car->engineSource);
  EXPECT_FALSE(car->skidSource);
  EXPECT_TRUE(car->windClipSource);
  EXPECT_TRUE(car->nosClipSource);
  // A speed above 0 makes the wind audible, which shows that UpdateSounds still serves the sources
  // that exist.
  car->speed = 100;
  car->UpdateSounds();  // the missing ones are skipped
  EXPECT_GT(car->windClipSource->volume, 0.0f);
}

TEST_F(EffectsTest, EnginePitchAndWindFollowTheSpeedSkidTheSlip) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  struct Case {
    float speed, pitch, wind;
  };
  // Pitch fits 0.25 + speed / 150 and wind fits speed / 150, both held from 150 on: 75 gives 0.25
  // + 0.5 = 0.75 and 0.5. The 151 case looks just past the limit.
  const Case cases[] = {{0, 0.25f, 0}, {75, 0.75f, 0.5f}, {150, 1.25f, 1}, {151, 1.25f, 1}, {400, 1.25f, 1}};
  for (const Case& c : cases) {
    car->speed = c.speed;
    // Gives the skid sound a different value in each case, from 0 up to 400 / 400 = 1, so it
    // cannot pass by copying the wind volume.
    car->totalSlip = c.speed / 400;
    car->UpdateSounds();
    EXPECT_NEAR(car->engineSource->pitch, c.pitch, 1e-6f) << c.speed << " km/h";
    EXPECT_NEAR(car->windClipSource->volume, c.wind, 1e-6f) << c.speed << " km/h";
    EXPECT_FLOAT_EQ(car->skidSource->volume, car->totalSlip);
  }
}

TEST_F(EffectsTest, EngineIsSilentUntilControllableThenFadesInAndOutAgain) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  Seconds(1);
  EXPECT_FLOAT_EQ(car->engineSource->volume, 0.0f) << "standing at spawn, no throttle phase yet";

  car->isControllable = true;
  Steps(1);
  // Each frame closes a share of the gap to the target equal to the frame's duration. From 0
  // towards 1 the first frame therefore gives kStep itself, and after 3 s about 1 - e^-3 = 0.95 is
  // reached, hence the bound of 0.9.
  const float first = car->engineSource->volume;
  EXPECT_NEAR(first, vehicle_test::kStep, 1e-6f) << "one frame moves the volume by the frame duration";
  Seconds(3);
  const float faded = car->engineSource->volume;
  EXPECT_GT(faded, 0.9f);
  EXPECT_LE(faded, 1.0f);

  car->isControllable = false;  // the launch
  Steps(1);
  // The same rule towards 0: one frame leaves 1 - kStep of the volume. Three more seconds leave
  // about 0.95 × 0.05 = 0.05, under the 0.1 checked below.
  EXPECT_NEAR(car->engineSource->volume, faded * (1 - vehicle_test::kStep), 1e-5f);
  Seconds(3);
  EXPECT_LT(car->engineSource->volume, 0.1f);
}

TEST_F(EffectsTest, EveryWheelGetsADustEmitterOnItsColliderSwitchedOff) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  // Collects the emitters by address, so two wheels sharing one would make the set smaller than
  // the number of wheels.
  std::set<ParticleSystem*> distinct;
  for (const Wheel& w : car->wheels) {
    ASSERT_TRUE(w.particles);
    distinct.insert(w.particles.get());
    Transform& dust = w.particles->transform();
    // Sitting on the collider's transform without offset or turn, the emitter goes wherever the
    // wheel goes.
    EXPECT_EQ(dust.parent(), &w.wheelCollider->transform());
    EXPECT_NEAR((dust.localPosition() - Vector3::zero()).magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(dust.localRotation(), Quaternion::identity()), 0.0f, 1e-3f);
    EXPECT_FALSE(w.particles->emission.enabled);
    EXPECT_NE(w.particles.get(), car->wheelParticles.get()) << "a copy, not the template";
  }
  EXPECT_EQ(distinct.size(), car->wheels.size());
}

TEST_F(EffectsTest, WithoutADustTemplateNoWheelGetsDust) {
  Template().wheelParticles = {};
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  for (const Wheel& w : car->wheels) EXPECT_FALSE(w.particles);
  // A slip of 1 is over the threshold, so UpdateParticles would switch this wheel's dust on if it
  // had any.
  car->wheels[0].slip = 1;
  car->UpdateParticles();  // nothing to switch, nothing breaks
}

TEST_F(EffectsTest, DustShowsOnlyAtWheelsSlippingOverAHalf) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->wheels.size(), 4u);
  // 0.5 and 0.51 bracket the threshold, which is strict: a slip of exactly 0.5 raises no dust.
  const float slips[] = {0.5f, 0.51f, 0.0f, 1.0f};
  for (std::size_t i = 0; i < 4; ++i) car->wheels[i].slip = slips[i];
  car->UpdateParticles();
  EXPECT_FALSE(car->wheels[0].particles->emission.enabled) << "exactly 0.5";
  EXPECT_TRUE(car->wheels[1].particles->emission.enabled) << "0.51";
  EXPECT_FALSE(car->wheels[2].particles->emission.enabled);
  EXPECT_TRUE(car->wheels[3].particles->emission.enabled);

  car->wheels[1].slip = 0.2f;
  car->UpdateParticles();
  EXPECT_FALSE(car->wheels[1].particles->emission.enabled) << "dust stops with the slip";
}

TEST_F(EffectsTest, SpeedStreakRateFollowsTheSpeedUpTo200) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(car->speedingParticles);
  // The rate is a quarter of the speed, held at 50: 100 gives 25, while 260 would give 65 and is
  // cut.
  const std::pair<float, float> cases[] = {{0, 0}, {100, 25}, {200, 50}, {260, 50}};
  for (auto [speed, rate] : cases) {
    car->speed = speed;
    car->UpdateParticles();
    EXPECT_NEAR(car->speedingParticles->emission.rateOverTime, rate, 1e-5f) << speed << " km/h";
  }
}

TEST_F(EffectsTest, RunUpSmokeFollowsTheSpeedUntilTheLaunchThenStaysOff) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->Smokeparticles.size(), 1u);
  ParticleSystem& smoke = *car->Smokeparticles[0];
  EXPECT_FALSE(smoke.emission.enabled) << "off at set-up";
  for (ParticleSystem* boost : {car->boostParticles[0].get(), car->boostParticles[1].get()})
    EXPECT_FALSE(boost->emission.enabled) << "off at set-up";

  // The rate is a tenth of the speed, held at 5: 25 gives 2.5, while 120 would give 12 and is cut.
  // At speed 0 the emission is already enabled, only with a rate of 0.
  const std::pair<float, float> cases[] = {{0, 0}, {25, 2.5f}, {50, 5}, {120, 5}};
  for (auto [speed, rate] : cases) {
    car->speed = speed;
    car->UpdateParticles();
    EXPECT_TRUE(smoke.emission.enabled) << speed << " km/h";
    EXPECT_NEAR(smoke.emission.rateOverTime, rate, 1e-6f) << speed << " km/h";
  }

  GameObject* ramp = Objects::Create("LaunchTrigger");
  auto* trigger = ramp->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  ramp->AddComponent<C_Launcher>();
  // The smoke is checked straight after this call with no frame in between, so the switch-off has
  // to happen inside OnTriggerEnter.
  car->OnTriggerEnter(*trigger);
  ASSERT_TRUE(car->Islaunched);
  EXPECT_FALSE(smoke.emission.enabled) << "switched off at the launch";

  // Were the rate still updated, a speed of 20 would set it to 2. It keeps the 5 left by the last
  // case above.
  car->speed = 20;
  car->UpdateParticles();
  Seconds(0.5f);
  EXPECT_FALSE(smoke.emission.enabled);
  EXPECT_FLOAT_EQ(smoke.emission.rateOverTime, 5.0f) << "the rate is no longer updated";
}

TEST_F(EffectsTest, TimedBoostRaisesTheBoostSoundWhilePushingAndSilencesItAtTheEnd) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  car->boostTime = 0.2f;
  // Boost() works without Islaunched, unlike Applyboostertovehicle. Sound and flames are on as
  // soon as it returns, and the one second run below far outlasts the 0.2 s of boost.
  car->Boost();
  EXPECT_FLOAT_EQ(car->nosClipSource->volume, 1.0f);
  EXPECT_TRUE(car->boostParticles[0]->emission.enabled);
  Seconds(1);
  EXPECT_FLOAT_EQ(car->nosClipSource->volume, 0.0f);
  EXPECT_FALSE(car->boostParticles[0]->emission.enabled);
}

TEST_F(EffectsTest, SessionDrivenBoostSwitchesTheFlamesButLeavesTheBoostSoundSilent) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  // Applyboostertovehicle does nothing before the launch, so the flag has to be up first.
  car->Islaunched = true;
  car->Applyboostertovehicle();
  for (auto& flame : car->boostParticles) EXPECT_TRUE(flame->emission.enabled);
  // Raising the sound belongs to Boost(). This path switches only the flames, and
  // Disableboostereffect puts them out again.
  EXPECT_FLOAT_EQ(car->nosClipSource->volume, 0.0f);
  car->Disableboostereffect();
  for (auto& flame : car->boostParticles) EXPECT_FALSE(flame->emission.enabled);
}

TEST_F(EffectsTest, EveryCollisionPlaysOneCrashClipDrawnFromTheWholeArray) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->crashClip.size(), 4u);
  std::map<std::string, int> plays;
  // With an even draw from four clips, the chance that 60 draws miss one of them is about 4 ×
  // 0.75^60, roughly one in ten million. No time passes between the hits, so no sound has ended
  // before it is counted.
  const int collisions = 60;
  for (int i = 0; i < collisions; ++i) car->OnCollisionEnter(HitAt({car->transform().position()}));
  for (const AudioClip& clip : car->crashClip) {
    for (AudioSource* s : SourcesNamed(clip->name())) {
      ++plays[clip->name()];
      EXPECT_EQ(s->clip.get(), clip.get());
      EXPECT_FLOAT_EQ(s->volume, 1.0f);
      EXPECT_FALSE(s->loop);
      EXPECT_TRUE(s->isPlaying());
      EXPECT_FLOAT_EQ(s->minDistance, 5.0f);
      EXPECT_FLOAT_EQ(s->maxDistance, 50.0f);
      EXPECT_TRUE(s->transform().IsChildOf(car->transform()));
    }
  }
  int total = 0;
  for (auto& [name, count] : plays) total += count;
  EXPECT_EQ(total, collisions) << "one sound per collision";
  EXPECT_EQ(plays.size(), 4u) << "the first and the last clip are drawn too";
}

TEST_F(EffectsTest, SingleCrashClipAlwaysPlaysAndEmptyArrayPlaysNothing) {
  C_CarController& authored = Template();
  // A copy, not a reference, because the next line replaces the array it comes from.
  const AudioClip only = authored.crashClip[2];
  authored.crashClip = {only};
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  for (int i = 0; i < 5; ++i) car->OnCollisionEnter(HitAt({car->transform().position()}));
  EXPECT_EQ(SourcesNamed(only->name()).size(), 5u);

  car->crashClip.clear();
  // An empty array leaves no clip name to look for, so the sources in the whole world are counted
  // before and after.
  const std::size_t before = Objects::FindObjectsOfType<AudioSource>().size();
  car->OnCollisionEnter(HitAt({car->transform().position()}));
  EXPECT_EQ(Objects::FindObjectsOfType<AudioSource>().size(), before);
}

TEST_F(EffectsTest, CrashSoundObjectRemovesItselfWhenItsClipEnds) {
  C_CarController& authored = Template();
  // With a single clip left the draw is fixed, so the test knows which name to look for and how
  // long the sound lasts.
  authored.crashClip = {authored.crashClip[0]};
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  const AudioClip clip = car->crashClip[0];
  ASSERT_GT(clip->length(), 0.1f);
  car->OnCollisionEnter(HitAt({car->transform().position()}));
  ASSERT_EQ(SourcesNamed(clip->name()).size(), 1u);
  // A handle turns false once its object is gone, where a plain pointer would be left dangling.
  Handle<GameObject> sound = &SourcesNamed(clip->name())[0]->gameObject();
  Seconds(clip->length() * 0.5f);
  EXPECT_TRUE(sound) << "still playing";
  // Together with the first half this passes the clip's end by 0.1 s, room for the frames that
  // notice the end and remove the object. A clip of 1 s is checked at 0.5 s and at 1.1 s.
  Seconds(clip->length() * 0.5f + 0.1f);
  EXPECT_FALSE(sound) << "gone once the clip has played out";
  EXPECT_TRUE(car->engineSource) << "the looping sources stay";
}

TEST_F(EffectsTest, SparksJumpToTheFirstContactAndBurstTenEach) {
  C_CarController* car = Spawn();
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(car->contactParticles.size(), 2u);
  const Vector3 first = car->transform().position() + Vector3{0.6f, 0.3f, 2.2f};
  const Vector3 second = car->transform().position() + Vector3{-0.6f, 0.3f, 2.2f};
  // Both spark systems have to go to the first point. One that took the second contact would end
  // up 1.2 units off in x.
  car->OnCollisionEnter(HitAt({first, second}));
  for (auto& sparks : car->contactParticles) {
    EXPECT_NEAR((sparks->transform().position() - first).magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(sparks->particleCount(), 10);
    EXPECT_FALSE(sparks->emission.enabled) << "a burst, not a stream";
  }
  // No frame runs between the hits, so none of the first ten particles has aged out: 10 + 10 = 20,
  // even though the emitter has moved.
  car->OnCollisionEnter(HitAt({second}));
  for (auto& sparks : car->contactParticles) {
    EXPECT_NEAR((sparks->transform().position() - second).magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(sparks->particleCount(), 20) << "the earlier burst lives on";
  }
}

}  // namespace
}  // namespace effects_test

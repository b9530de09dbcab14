// The scene core: lifecycle, handles, activation, events, delayed calls, sequences, loading and copying.

#include <gtest/gtest.h>

#include "platform/scene/loader.hpp"
#include "platform/scene/scene.hpp"

using namespace platform;

namespace {

// One log for all Recorders, in call order. SetUp empties it, so a scene test starts without
// entries from an earlier one.
std::vector<std::string> g_calls;

// Writes its lifecycle calls to g_calls as label.Hook, except Update, which only counts so that
// frames do not flood the log. A Recorder added in code still has the label r while Awake and
// OnEnable run.
class Recorder : public Component {
 public:
  std::string label = "r";
  Handle<GameObject> target;
  float speed = 1;
  int updates = 0;

  // Scene files, Invoke and InvokeOperation use these names, so a renamed entry breaks whatever
  // spells it out. updates is not listed and stays out of files.
  static void Reflect(TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label).Field("target", &Recorder::target).Field("speed", &Recorder::speed);
    t.Operation("Ping", &Recorder::Ping).Operation("SetSpeed", &Recorder::SetSpeed);
  }
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
  void Ping() { g_calls.push_back(label + ".Ping"); }
  void SetSpeed(float s) { speed = s; }
};
PLATFORM_REGISTER_TYPE(Recorder);

// A data asset loaded by path. car points at a component inside a prefab template, and the default
// of 60 differs from the file's 30, so a value that was never read shows up.
class TestSettings : public Asset {
 public:
  int frameRate = 60;
  Handle<Recorder> car;
  static void Reflect(TypeBuilder<TestSettings>& t) {
    t.Field("frameRate", &TestSettings::frameRate).Field("car", &TestSettings::car);
  }
};
PLATFORM_REGISTER_TYPE(TestSettings);

// Every test gets its own engine and the asset root core. The build list order matters: Beta has
// index 1, which the async load uses.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/core");
    engine = std::make_unique<Engine>();
    engine->SetBuildList({"Alpha", "Beta"});
  }
  void TearDown() override {
    engine.reset();
    Resources::Clear();
  }
  // At the default step 60 frames are one second of game time, so 30 frames stand for 0.5 s in the
  // timing tests.
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->Tick(dt);
  }
  // The label is set only after AddComponent, so later calls are logged under it but the first
  // Awake and OnEnable are not. The caller does not own the object; out is optional.
  Recorder* Make(const std::string& label, GameObject** out = nullptr) {
    GameObject* o = Objects::Create(label);
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    if (out) *out = o;
    return r;
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(SceneTest, LifecycleOrderThroughCreationDeactivationAndDestruction) {
  engine->NewEmptyScene();
  GameObject* o = Objects::Create("A");
  auto* r = o->AddComponent<Recorder>();  // label is "r" when Awake runs
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  // Start waits for the first frame, and that same frame already runs Update.
  Frames(1);
  EXPECT_EQ(g_calls.back(), "r.Start");
  EXPECT_EQ(r->updates, 1);
  o->SetActive(false);
  EXPECT_EQ(g_calls.back(), "r.OnDisable");
  Frames(2);
  EXPECT_EQ(r->updates, 1) << "an inactive object gets no frames";
  o->SetActive(true);
  EXPECT_EQ(g_calls.back(), "r.OnEnable");
  Frames(1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Start"), 1) << "Start runs once";
  Objects::Destroy(o);
  EXPECT_EQ(g_calls.back(), "r.OnDestroy");
  // Both calls happen inside Destroy, OnDisable before OnDestroy, without waiting for the frame to
  // end.
  EXPECT_EQ(*(g_calls.end() - 2), "r.OnDisable");
}

TEST_F(SceneTest, AwakeWaitsForTheFirstActivationAndChildrenFollowTheirParent) {
  engine->NewEmptyScene();
  GameObject* parent = Objects::Create("P");
  GameObject* child = Objects::Create("C");
  child->transform().SetParent(&parent->transform());
  // Must come before AddComponent: under an active parent Awake would run at once.
  parent->SetActive(false);
  child->AddComponent<Recorder>();
  EXPECT_TRUE(g_calls.empty()) << "no Awake under an inactive parent";
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(SceneTest, DestroyedHandlesReadEmptyAtOnceAndMemoryGoesAtFrameEnd) {
  engine->NewEmptyScene();
  GameObject* o = nullptr;
  Recorder* r = Make("x", &o);
  Handle<GameObject> ho(o);
  Handle<Recorder> hr(r);
  // Taken while both still exist. Destroy empties the handles at once; the object and its
  // Recorder, two tracked entries, are checked to have left the count after the next frame.
  std::size_t before = Engine::liveTrackedCount();
  Objects::Destroy(o);
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hr);
  EXPECT_EQ(Objects::Find("x"), nullptr);
  Frames(1);
  EXPECT_EQ(Engine::liveTrackedCount(), before - 2);
  // A new object may reuse the slot; the old handle must still read empty.
  Make("y");
  EXPECT_FALSE(ho);
}

TEST_F(SceneTest, DelayedDestroyWaitsItsTime) {
  engine->NewEmptyScene();
  GameObject* o = nullptr;
  Make("x", &o);
  Handle<GameObject> h(o);
  Objects::Destroy(o, 0.5f);
  // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 lands on the limit itself, where rounding
  // decides, so it is not checked.
  Frames(29);
  EXPECT_TRUE(h);
  Frames(2);
  EXPECT_FALSE(h);
}

struct Listener {
  int hits = 0;
  void On(int v) { hits += v; }
  void Other(int v) { hits -= v; }
};

TEST(EventTest, SubscribersByIdentityAndChangesDuringARaise) {
  Event<int> e;
  Listener a, b;
  e.Raise(1);  // no subscribers: nothing happens
  e.Add(&a, &Listener::On);
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  e.Raise(1);
  EXPECT_EQ(a.hits, 2) << "added twice, called twice";
  // Takes out one of the two equal entries: on the next raise a goes from 2 to 3 and b from 1 to
  // 2, and two subscribers remain.
  e.Remove(&a, &Listener::On);
  e.Remove(&a, &Listener::Other);  // never added: nothing removed
  e.Raise(1);
  EXPECT_EQ(a.hits, 3);
  EXPECT_EQ(b.hits, 2);
  EXPECT_EQ(e.count(), 2u);

  // A handler that removes another and adds a third while the event is raised.
  Event<int> f;
  Listener c, d, late;
  // Static because a member function of a local class cannot use the enclosing function's
  // automatic variables.
  static Event<int>* current;
  static Listener *pd, *plate;
  current = &f;

  pd = &d;
  plate = &late;
  struct Meddler {
    static void Meddle(int) {
      current->Remove(pd, &Listener::On);
      current->Add(plate, &Listener::On);
    }
  };
  // Added first, so it runs before c and d: d is already removed from the event when its turn
  // comes, and is called all the same.
  f.Add(&Meddler::Meddle);
  f.Add(&c, &Listener::On);
  f.Add(&d, &Listener::On);
  f.Raise(1);
  EXPECT_EQ(c.hits, 1);
  EXPECT_EQ(d.hits, 1) << "the raise in progress keeps its snapshot";
  EXPECT_EQ(late.hits, 0) << "a handler added during a raise waits for the next one";
  // Now c and late follow the meddler. It adds late a second time during this raise, but that
  // entry waits too, so late gets one hit, not two.
  f.Raise(1);
  EXPECT_EQ(d.hits, 1);
  EXPECT_EQ(late.hits, 1);
}

// forgot never unsubscribes. The event must notice by itself that the component is gone, both
// before and after its memory is freed: three raises give kept three calls and forgot one.
TEST_F(SceneTest, AnEventSkipsASubscriberWhoseObjectWasDestroyed) {
  engine->NewEmptyScene();
  Event<> e;
  GameObject* gone = nullptr;
  Recorder* kept = Make("kept");
  Recorder* forgot = Make("forgot", &gone);
  e.Add(kept, &Recorder::Ping);
  e.Add(forgot, &Recorder::Ping);
  e.Raise();
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "forgot.Ping"), 1);
  Objects::Destroy(gone);
  e.Raise();  // destroyed, memory still there
  Frames(1);
  e.Raise();  // memory freed: calling it would be a use after free
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "forgot.Ping"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "kept.Ping"), 3);
  EXPECT_EQ(e.count(), 2u) << "the missed unsubscribe still shows";
}

TEST_F(SceneTest, DelayedCallsByNameCanBeCancelled) {
  engine->NewEmptyScene();
  Recorder* r = Make("d");
  r->Invoke("Ping", 1.0f);
  r->Invoke("Ping", 2.0f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  // 59 frames are 0.983 s, just short of the first call; two more make 1.017 s, past it but well
  // before the second at 2 s.
  Frames(59);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "d.Ping"), 0);
  Frames(2);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "d.Ping"), 1) << "due after 1 s";
  // Drops the call still waiting for 2 s. The next 120 frames go past that time, so a surviving
  // call would raise the count to 2.
  r->CancelInvoke("Ping");
  EXPECT_FALSE(r->IsInvoking("Ping"));
  Frames(120);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "d.Ping"), 1);

  r->Invoke("Ping", 0.5f);
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  Frames(60);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "d.Ping"), 1) << "deactivation cancels delayed calls";
}

class Sequencer : public Component {
 public:
  std::vector<std::string> steps;
  bool flag = false;
  Sequence Run() {
    steps.push_back("begin");
    co_await WaitForSeconds(0.5f);
    steps.push_back("half second");
    co_await WaitForFrames(2);
    steps.push_back("two frames");
    // The condition reads flag through a bare this, so the sequence must not outlive its
    // component.
    co_await WaitUntil([this] { return flag; });
    steps.push_back("flag");
  }
};

TEST_F(SceneTest, TimedSequencesWaitAndStopWithTheirObject) {
  engine->NewEmptyScene();
  GameObject* o = Objects::Create("s");
  auto* s = o->AddComponent<Sequencer>();
  s->StartCoroutine(s->Run());
  EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"})) << "runs at once up to the first wait";
  // Frame 30 completes the 0.5 s; then the two-frame wait takes frames 31 and 32.
  Frames(29);
  EXPECT_EQ(s->steps.size(), 1u);
  Frames(1);
  EXPECT_EQ(s->steps.back(), "half second");
  Frames(1);
  EXPECT_EQ(s->steps.size(), 2u);
  Frames(1);
  EXPECT_EQ(s->steps.back(), "two frames");
  Frames(5);
  EXPECT_EQ(s->steps.size(), 3u);
  s->flag = true;
  Frames(1);
  EXPECT_EQ(s->steps.back(), "flag");
  EXPECT_EQ(engine->sequenceCount(), 0u);

  s->steps.clear();
  // flag is still true from the first run, so this one would finish in about 33 frames. With 60
  // frames run after reactivation, only a sequence that is really gone leaves the steps at begin.
  s->StartCoroutine(s->Run());
  o->SetActive(false);
  EXPECT_EQ(engine->sequenceCount(), 0u);
  o->SetActive(true);
  Frames(60);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"})) << "a deactivated object's sequence is gone";
}

TEST_F(SceneTest, SceneFileBuildsObjectsReferencesAndPrefabInstances) {
  ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
  Scene* s = engine->activeScene();
  EXPECT_EQ(s->name(), "Alpha");
  EXPECT_FLOAT_EQ(s->ambientLight.g, 0.3f);
  GameObject* manager = Objects::Find("/Manager");
  ASSERT_NE(manager, nullptr);
  auto* m = manager->GetComponent<Recorder>();
  EXPECT_EQ(m->label, "manager");
  EXPECT_FLOAT_EQ(m->speed, 2.5f);
  ASSERT_TRUE(m->target);
  EXPECT_EQ(m->target->name(), "Box");
  EXPECT_EQ(m->target->transform().position(), Vector3(1, 2, 3));

  GameObject* car = Objects::Find("/World/Car");
  ASSERT_NE(car, nullptr);
  auto* c = car->GetComponent<Recorder>();
  EXPECT_EQ(c->label, "car") << "fields the instance does not override come from the prefab";
  EXPECT_FLOAT_EQ(c->speed, 9.0f);
  ASSERT_TRUE(c->target);
  EXPECT_EQ(c->target.get(), &car->transform().Find("Body/Wheel")->gameObject()) << "points into the instance";
  auto* wheel = car->transform().Find("Body/Wheel")->gameObject().GetComponent<Recorder>();
  EXPECT_EQ(wheel->target.get(), car);
  EXPECT_FALSE(car->transform().Find("Wheel")->gameObject().activeSelf()) << "override by child path";
  EXPECT_EQ(car->transform().position(), Vector3(0, 0, 10));
}

TEST_F(SceneTest, CopiesPointIntoTheCopyAndKeepOutsideReferences) {
  ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
  GameObject* car = Objects::Find("/World/Car");
  GameObject* box = Objects::Find("/World/Box");
  // The file gives 9 and 4 is set on the live object, so finding 4 in the copy shows that it comes
  // from the current state, not from the prefab.
  car->GetComponent<Recorder>()->speed = 4;
  // Now one reference leads out of the hierarchy, to Box, while car's own target still leads
  // inside. The copy has to redirect the second and leave the first.
  car->transform().Find("Body/Wheel")->gameObject().GetComponent<Recorder>()->target = Handle<GameObject>(box);
  GameObject* copy = Objects::Instantiate(*car, Vector3(5, 0, 0), Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Car(Clone)");
  auto* rc = copy->GetComponent<Recorder>();
  EXPECT_FLOAT_EQ(rc->speed, 4.0f);
  EXPECT_EQ(rc->target.get(), &copy->transform().Find("Body/Wheel")->gameObject());
  EXPECT_NE(rc->target.get(), car->GetComponent<Recorder>()->target.get());
  EXPECT_EQ(copy->transform().Find("Body/Wheel")->gameObject().GetComponent<Recorder>()->target.get(), box)
      << "a reference outside the copied hierarchy stays as it was";
  EXPECT_EQ(copy->transform().position(), Vector3(5, 0, 0));
}

TEST_F(SceneTest, DataAssetsAndPrefabTemplatesLoadByPath) {
  auto settings = Resources::Load<TestSettings>("data/Settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->frameRate, 30);
  ASSERT_TRUE(settings->car);
  EXPECT_EQ(settings->car->label, "car");
  EXPECT_FALSE(settings->car->gameObject().activeInHierarchy()) << "templates never run";
  EXPECT_EQ(Resources::Load<TestSettings>("data/Missing"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressThenTheLoadedScene) {
  ASSERT_TRUE(engine->LoadSceneNow("Alpha"));
  GameObject* keeper = Objects::Create("Keeper");
  Objects::DontDestroyOnLoad(keeper);
  Handle<GameObject> old(Objects::Find("/Manager"));
  std::vector<std::pair<std::string, int>> loaded;
  struct Sink {
    std::vector<std::pair<std::string, int>>* out;
    void On(Scene& s, int i) { out->push_back({s.name(), i}); }
  } sink{&loaded};
  engine->sceneLoaded.Add(&sink, &Sink::On);
  auto op = SceneManager::LoadSceneAsync(1);
  std::vector<float> progress;
  for (int i = 0; i < 10 && !op->isDone; ++i) {
    Frames(1);
    progress.push_back(op->progress);
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_GE(progress.size(), 3u) << "progress is visible before the switch";
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Beta");
  EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{"Beta", 1}}));
  EXPECT_FALSE(old) << "the old scene's objects are gone";
  EXPECT_NE(Objects::Find("Keeper"), nullptr) << "keep-alive objects survive";
  EXPECT_NE(Objects::Find("BetaRoot"), nullptr);
  // sink is a local and dies with this body, while the engine lives until TearDown; a subscription
  // left behind would keep a dangling pointer.
  engine->sceneLoaded.Remove(&sink, &Sink::On);
}

TEST_F(SceneTest, OperationsByNameWithArguments) {
  engine->NewEmptyScene();
  GameObject* o = nullptr;
  Recorder* r = Make("op", &o);
  Json v = 7.5;
  // Holds the address of v, so v has to outlive the call.
  OperationArgument arg{&v, nullptr};
  EXPECT_TRUE(InvokeOperation(*o, "", "SetSpeed", arg));
  EXPECT_FLOAT_EQ(r->speed, 7.5f);
  // An unknown name is reported by false, an argument that does not convert by LoadError.
  EXPECT_FALSE(InvokeOperation(*o, "", "NoSuchOperation", {}));
  Json bad = "fast";
  OperationArgument badArg{&bad, nullptr};
  EXPECT_THROW(InvokeOperation(*o, "", "SetSpeed", badArg), LoadError);
}

struct BadCase {
  const char* name;
  const char* json;
  const char* expected;  // part of the one error line
};

class BadSceneTest : public SceneTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, ReportsFileAndPointerAndFails) {
  const BadCase& c = GetParam();
  // Stays empty when nothing is thrown, and then both searches below fail: a file accepted by
  // mistake fails the test.
  std::string error;
  try {
    BuildSceneFile(Json::parse(c.json), "scenes/Bad.json");
  } catch (const LoadError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find(c.expected), std::string::npos) << error;
}

// Each expected text starts with the JSON pointer to the faulty spot, counted from 0. In
// UnknownField, /objects/0/components/0/lable is the misspelt key in the first component of the
// first object.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadCase{"UnknownClass", R"({"objects":[{"name":"a","components":[{"class":"Nope"}]}]})",
                "/objects/0/components/0/class: unknown class 'Nope'"},
        BadCase{"UnknownField", R"({"objects":[{"name":"a","components":[{"class":"Recorder","lable":"x"}]}]})",
                "/objects/0/components/0/lable: unknown field 'lable' of class Recorder"},
        BadCase{"WrongType", R"({"objects":[{"name":"a","components":[{"class":"Recorder","speed":"fast"}]}]})",
                "/objects/0/components/0/speed: expected a number"},
        BadCase{"DanglingReference",
                R"({"objects":[{"name":"a","components":[{"class":"Recorder","target":"/Nowhere"}]}]})",
                "/objects/0/components/0/target: reference '/Nowhere' names no object"},
        BadCase{"UnknownObjectKey", R"({"objects":[{"name":"a","colour":"red"}]})", "/objects/0/colour: unknown key"},
        BadCase{"UnknownLayer", R"({"objects":[{"name":"a","layer":"Nope"}]})", "/objects/0/layer: unknown layer"},
        BadCase{"MissingPrefab", R"({"objects":[{"prefab":"prefabs/None"}]})", "/objects/0/prefab: prefab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, MissingOrMalformedSceneFileFailsTheLoadWithOneLine) {
  // Nope is in the build list, so the load fails at the file and not at the list.
  engine->SetBuildList({"Alpha", "Nope"});
  EXPECT_FALSE(engine->LoadSceneNow("Nope"));
  EXPECT_NE(engine->lastLoadError().find("scenes/Nope.json: cannot open file"), std::string::npos);
  EXPECT_THROW(ReadJsonFile(std::string(CRASHGAME_TEST_FIXTURES) + "/core/prefabs/Car.json.nope", "x.json"),
               LoadError);
}

}  // namespace

namespace {
// token is 7 and nothing sets it to 0, so Wait never finishes by itself. That leaves the sequence
// suspended, with its owners countable through the shared count.
class Holder : public platform::Component {
 public:
  std::shared_ptr<int> token = std::make_shared<int>(7);
  platform::Sequence Wait() {
    auto t = token;
    auto done = [t] { return *t == 0; };  // an owning capture is bound to a local, not a temporary
    co_await platform::WaitUntil(done);
  }
};

TEST(SequenceLifetimeTest, DestroyingASuspendedSequenceReleasesItsCapturesOnce) {
  Engine engine;
  engine.NewEmptyScene();
  GameObject* o = Objects::Create("holder");
  auto* h = o->AddComponent<Holder>();
  std::weak_ptr<int> watch = h->token;
  h->StartCoroutine(h->Wait());
  engine.Tick(0.02f);
  EXPECT_EQ(watch.use_count(), 4) << "the component, the sequence's local, the lambda and the wait's copy";
  Objects::Destroy(o);
  engine.Tick(0.02f);
  EXPECT_EQ(watch.use_count(), 0) << "every owner let go exactly once";
}
struct LookedUpSystem : EngineSystem {};
struct LookingUpSystem : EngineSystem {
  // -1 means the destructor never ran, 0 that it found no system, 1 that it found one. Static,
  // because the system itself is gone when the test reads it.
  static inline int lookupsThatFoundASystem = -1;
  ~LookingUpSystem() override {
    lookupsThatFoundASystem = Engine::Get().FindSystem<LookedUpSystem>() != nullptr ? 1 : 0;
  }
};

TEST(EngineTest, ASystemTornDownWithTheEngineFindsNoOtherSystem) {
  {
    // The inner block ends the engine's life before the check. Both systems exist up to then, so
    // an empty result comes from the teardown.
    Engine engine;
    engine.System<LookedUpSystem>();
    engine.System<LookingUpSystem>();
  }
  EXPECT_EQ(LookingUpSystem::lookupsThatFoundASystem, 0);
}
}  // namespace

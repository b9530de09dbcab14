/*
 * Runs the game frame and owns what lives in it: scenes, delayed calls, sequences and pending
 * destruction. Tick fixes the order: starts, fixed steps, updates, delayed calls, sequences, timed
 * destroys, late updates, rendering, and then freeing and scene switching. Game code called from
 * these lists may change them, so they are walked by index, entries are nulled or reset in place,
 * and the gaps are closed after the pass. Destroyed objects are parked until FlushDestroyed, and a
 * load requested during a frame waits for its end. The layer and tag table at the bottom is
 * independent of the engine instance.
 */
#include "platform/scene/engine.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/loader.hpp"

namespace platform {

// ---------------------------------------------------------------- scene

Scene::~Scene() = default;

// Returns a copy without the destroyed roots, so a caller can go on looping while callbacks add or
// remove roots.
std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_)
    if (!r->destroyed()) out.push_back(r.get());
  return out;
}

// Takes ownership and links the scene, but does not wake the object; that is left to
// Engine::Activate.
GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
  GameObject* raw = object.get();
  raw->scene_ = this;
  roots_.push_back(std::move(object));
  return raw;
}

// Hands ownership back to the caller, so ignoring the result frees the object. Returns null when
// it is not a root of this scene.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* object) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == object) {
      auto owned = std::move(*it);
      roots_.erase(it);
      owned->scene_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

// Counts destroyed roots that are still stored, so the index can differ from the position in
// roots().
int Scene::RootIndex(const GameObject* object) const {
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == object) return static_cast<int>(i);
  return -1;
}

void Scene::MoveRoot(const GameObject* object, int index) {
  int from = RootIndex(object);
  if (from < 0) return;
  auto item = std::move(roots_[from]);
  roots_.erase(roots_.begin() + from);
  // `index` is the position after the object has been taken out: moving A to 2 in A B C D gives B
  // C A D. Values outside the range go to the nearer end, and an unknown object was already
  // ignored above.
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, std::move(item));
}

// ---------------------------------------------------------------- engine

namespace {
Engine* g_engine = nullptr;
constexpr double kTimeSlack = 1e-6;  // float frame times summed in double land a hair short of round numbers
}  // namespace

// The scene for objects that outlive scene changes has build index -1, meaning it is in no build
// list. The newest engine becomes the one Get returns.
Engine::Engine() : keepAlive_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  g_engine = this;
  Time::Reset();
}

Engine::~Engine() {
  // Unload like a quitting game: every live object is disabled and destroyed.
  UnloadActive();
  for (GameObject* r : keepAlive_->roots()) r->MarkDestroyed();
  // Coroutine frames go while the kept objects still exist in memory, because destroying a frame
  // runs the destructors of its locals, which may refer to them.
  for (auto& s : sequences_)
    if (s.handle) s.handle.destroy();
  sequences_.clear();
  keepAlive_.reset();
  doomedObjects_.clear();
  doomedComponents_.clear();
  // The systems leave the table before any is destroyed: one whose teardown looks another up (an ad
  // giving the sound back, say) finds nothing rather than a system half torn down.
  auto systems = std::move(systems_);
  systems_.clear();
  systemOrder_.clear();
  systems.clear();
  // Leaves the pointer alone if a newer engine has taken over.
  if (g_engine == this) g_engine = nullptr;
}

// Having no engine is a fatal error here; callers that may run without one ask Exists first.
Engine& Engine::Get() {
  if (!g_engine) {
    log::Always(log::Level::Error, "engine", "no engine is running");
    std::abort();
  }
  return *g_engine;
}
bool Engine::Exists() { return g_engine != nullptr; }

void Engine::Tick(float unscaledDelta) {
  inFrame_ = true;
  Time::BeginFrame(unscaledDelta);
  Input::BeginFrame(unscaledDelta);
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->BeginFrame();
  FlushStarts();

  const double fixed = Time::fixedDeltaTime();
  fixedAccumulator_ += Time::deltaTime();
  // Limits the catch-up work of one frame. With a fixed step of 0.02, 0.3334 / 0.02 is 16.67, so
  // at most 17 steps run.
  const int maxSteps = static_cast<int>(std::ceil(0.3334 / fixed));
  int steps = 0;
  // Without the slack, a sum that should equal one step but lands just below it would put the step
  // off to the next frame.
  while (fixedAccumulator_ + kTimeSlack >= fixed && steps < maxSteps) {
    Time::BeginFixedStep();
    RunList(fixedUpdaters_, &Component::FixedUpdate);
    // Systems step after the components' FixedUpdate, so they see what the components set in this
    // same step.
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->FixedStep(static_cast<float>(fixed));
    Time::EndFixedStep();
    // Components created during a step get their Start before the next step calls them.
    FlushStarts();
    fixedAccumulator_ -= fixed;
    ++steps;
  }
  // With 1.0 s in the accumulator and steps of 0.02, 17 steps use 0.34 and the remaining 0.66 is
  // dropped. Otherwise the following frames would also run at the limit. A remainder of up to one
  // step is kept.
  if (steps == maxSteps && fixedAccumulator_ > fixed) fixedAccumulator_ = 0;  // a long stall: drop the backlog

  RunList(updaters_, &Component::Update);
  RunInvokes();
  RunSequences();
  for (std::size_t i = 0; i < timedDestroys_.size();) {
    auto& [h, due] = timedDestroys_[i];
    if (!h) {
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
    } else if (Time::timeAsDouble() + kTimeSlack >= due) {
      // `h` refers into the vector, so the object is fetched before the erase. The entry goes
      // before Destroy because callbacks may add timed destroys of their own. The index stays put,
      // as the next entry has moved into this slot.
      GameObject* o = h.get();
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
      Objects::Destroy(o);
    } else {
      ++i;
    }
  }
  RunList(lateUpdaters_, &Component::LateUpdate);
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->Render();
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->EndFrame();
  // Freed after rendering, so objects destroyed during the frame remain valid memory for the code
  // that ran in it. The scene switch follows, when none of the lists above is being walked.
  FlushDestroyed();
  ProcessPendingLoad();
  Time::EndFrame();
  inFrame_ = false;
}

// A component passes here twice on its way in: first it is queued for Start, then FlushStarts
// calls again and it joins the lists its type has methods for. Enabled again later, it goes
// straight to those lists. They are not checked for duplicates, so a disable must come between two
// enables of a started component.
void Engine::ComponentEnabled(Component& c) {
  if (!c.started_) {
    if (std::find(pendingStart_.begin(), pendingStart_.end(), &c) == pendingStart_.end()) pendingStart_.push_back(&c);
    return;
  }
  const TypeInfo& t = c.type();
  if (t.hasFixedUpdate) fixedUpdaters_.push_back(&c);
  if (t.hasUpdate) updaters_.push_back(&c);
  if (t.hasLateUpdate) lateUpdaters_.push_back(&c);
}

// Entries are nulled, not erased, because a component may be disabled from within a pass over the
// same list, and erasing would shift the entries under that loop.
void Engine::ComponentDisabled(Component& c) {
  for (auto* list : {&pendingStart_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
    for (auto& p : *list)
      if (p == &c) p = nullptr;
}

void Engine::FlushStarts() {
  // The size is read again on each round, so components enabled by a Start are started in the same
  // flush.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // A component that is inactive at this point keeps its place and is looked at again in the
    // next flush.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so a Start that throws is logged and not repeated; the component still
    // gets its updates.
    c->started_ = true;
    try {
      c->Start();
    } catch (const std::exception& e) {
      log::Always(log::Level::Error, c->type().name, std::string("Start failed: ") + e.what());
    }
    // Start may have disabled its own component or, through nested calls, emptied the queue; the
    // slot is touched just when neither happened.
    if (c->isActiveAndEnabled() && !pendingStart_.empty()) {
      pendingStart_[i] = nullptr;
      ComponentEnabled(*c);
    }
  }
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
  // Entries nulled by ComponentDisabled while not started stay out; started ones were moved on.
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](Component* c) { return c->started_; }),
                      pendingStart_.end());
}

// Calls one method on the listed components, including those added during the pass. An exception
// is logged under the component's type and the rest still run. Nulled entries are removed after
// the loop, when no index depends on them.
void Engine::RunList(std::vector<Component*>& list, void (Component::*call)()) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c) continue;
    try {
      (c->*call)();
    } catch (const std::exception& e) {
      log::Always(log::Level::Error, c->type().name, e.what());
    }
  }
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void Engine::AddInvoke(Component& c, const std::string& operation, float delay, float repeat) {
  // An unknown name is reported here and nothing is queued, which is why RunInvokes can use its
  // lookup without a check.
  if (!c.type().FindOperation(operation)) {
    log::Error("schedule", "Trying to Invoke method: " + c.type().name + "." + operation + " couldn't be called.");
    return;
  }
  // Stores an absolute due time: a delay of 2 requested at time 10 is due at 12. A repeat of zero
  // or less means a single call.
  invokes_.push_back({Handle<Component>(&c), operation, Time::timeAsDouble() + delay, repeat});
}

// A null `operation` cancels all calls of the component. Resetting the target marks an entry as
// dead, since this may be called from inside RunInvokes; the entry is erased at the end of its
// pass.
void Engine::CancelInvokes(const Component& c, const std::string* operation) {
  for (auto& inv : invokes_)
    if (inv.target.get() == &c && (!operation || inv.operation == *operation)) inv.target.reset();
}

bool Engine::HasInvoke(const Component& c, const std::string& operation) const {
  for (auto& inv : invokes_)
    if (inv.target.get() == &c && inv.operation == operation) return true;
  return false;
}

void Engine::RunInvokes() {
  const double now = Time::timeAsDouble();
  // Calls may schedule or cancel others: walk by index; new ones wait for the next frame.
  const std::size_t count = invokes_.size();
  for (std::size_t i = 0; i < count && i < invokes_.size(); ++i) {
    Invoke& inv = invokes_[i];
    Component* c = inv.target.get();
    // An inactive object loses its delayed calls for good; they do not resume when it is
    // activated. Disabling just the component does not stop them.
    if (!c || !c->gameObject().activeInHierarchy()) {
      inv.target.reset();
      continue;
    }
    if (now + kTimeSlack < inv.due) continue;
    // Copied because the call below may add entries and move the vector, after which `inv` is
    // invalid. For the same reason the entry is updated before the call.
    std::string op = inv.operation;
    // Adds to the due time, not to the current time, so late frames cause no drift: due at 1.0
    // with repeat 0.5 and called at 1.02, it is next due at 1.5. At most one call is made per
    // frame, so missed repeats are caught up one frame at a time.
    if (inv.repeat > 0) inv.due += inv.repeat;
    else inv.target.reset();
    const OperationInfo* info = c->type().FindOperation(op);
    try {
      OperationArgument none;
      info->call(c->type().castComponent(c), none);
    } catch (const std::exception& e) {
      log::Always(log::Level::Error, c->type().name, "delayed call " + op + " failed: " + e.what());
    }
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return !i.target; }),
                 invokes_.end());
}

// Takes over the coroutine frame. The entry is stored before the first run so the body can already
// be stopped by its id, and it carries the current frame number so that RunSequences does not
// resume it a second time in this frame. An empty sequence gives 0.
std::uint64_t Engine::AddSequence(Component& c, Sequence s) {
  auto handle = s.release();
  if (!handle) return 0;
  std::uint64_t id = nextSequenceId_++;
  sequences_.push_back({Handle<Component>(&c), id, handle, 0, Time::frameCount()});
  // The body runs at once up to its first wait.
  Resume(id, handle);
  return id;
}

void Engine::Resume(std::uint64_t id, Sequence::handle_type handle) {
  // A stack rather than a single id, because a body may start another sequence, which then runs
  // inside this one.
  runningIds_.push_back(id);
  // Clears the condition that was just met; a body that suspends without setting a new one is
  // ready again in the next frame.
  handle.promise().wait = WaitCondition{};
  handle.resume();
  runningIds_.pop_back();
  // A stop requested while the body ran is honoured here, once the coroutine is suspended and its
  // frame may be destroyed.
  bool finished = handle.promise().finished || stopRequested_.erase(id) > 0;
  // The list may have grown while the body ran: find the entry again.
  RunningSequence* entry = nullptr;
  for (auto& rs : sequences_)
    if (rs.id == id) entry = &rs;
  if (finished) {
    handle.destroy();
    if (entry) entry->handle = nullptr;
  } else if (entry) {
    entry->framesLeft = handle.promise().wait.frames;
    entry->lastStepFrame = Time::frameCount();
  }
}

// Ends a sequence from outside or from within its own body. A running coroutine cannot be
// destroyed, so its id is noted and Resume, which holds its own copy of the handle, does it
// afterwards. The entry's handle is cleared in both cases, so the sequence counts as gone at once.
void Engine::StopEntry(RunningSequence& s) {
  if (!s.handle) return;
  if (std::find(runningIds_.begin(), runningIds_.end(), s.id) != runningIds_.end()) {
    stopRequested_.insert(s.id);  // destroyed once its body returns to us
  } else {
    s.handle.destroy();
  }
  s.handle = nullptr;
}

// The id must belong to this component; one component cannot stop another's sequence by number.
void Engine::StopSequence(const Component& c, std::uint64_t id) {
  for (auto& s : sequences_)
    if (s.id == id && s.owner.get() == &c) StopEntry(s);
}

void Engine::StopSequences(const Component& c) {
  for (auto& s : sequences_)
    if (s.owner.get() == &c) StopEntry(s);
}

void Engine::RunSequences() {
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count && i < sequences_.size(); ++i) {
    RunningSequence& s = sequences_[i];
    if (!s.handle) continue;
    Component* owner = s.owner.get();
    // As with delayed calls, an inactive object ends its sequences instead of pausing them.
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      StopEntry(s);
      continue;
    }
    if (s.lastStepFrame == Time::frameCount()) continue;  // started or resumed this very frame
    auto& wait = s.handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      case WaitCondition::Kind::None: ready = true; break;
      case WaitCondition::Kind::GameSeconds: ready = Time::timeAsDouble() + kTimeSlack >= wait.until; break;
      case WaitCondition::Kind::RealSeconds: ready = detail::RealTimeNow() + kTimeSlack >= wait.until; break;
      // A wait of 2 frames counts down to 1 in the next frame and is ready in the one after it.
      case WaitCondition::Kind::Frames: ready = --s.framesLeft <= 0; break;
      // A missing predicate counts as fulfilled, so it cannot hold the sequence up forever.
      case WaitCondition::Kind::Predicate: ready = !wait.predicate || wait.predicate(); break;
    }
    // Last use of `s` in this round: the body may start sequences and move the vector.
    if (ready) Resume(s.id, s.handle);
  }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const RunningSequence& s) { return !s.handle; }),
                   sequences_.end());
}

// Leaves out stopped and finished entries that the next pass has yet to erase.
std::size_t Engine::sequenceCount() const {
  return static_cast<std::size_t>(
      std::count_if(sequences_.begin(), sequences_.end(), [](const RunningSequence& s) { return s.handle != nullptr; }));
}

std::size_t Engine::invokeCount() const {
  return static_cast<std::size_t>(
      std::count_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return static_cast<bool>(i.target); }));
}

// The engine owns the object from here until FlushDestroyed frees it.
void Engine::ScheduleDestroy(std::unique_ptr<GameObject> object) { doomedObjects_.push_back(std::move(object)); }
void Engine::ScheduleDestroy(std::unique_ptr<Component> component) {
  doomedComponents_.push_back(std::move(component));
}
void Engine::DestroyAfter(GameObject* object, float seconds) {
  timedDestroys_.push_back({Handle<GameObject>(object), Time::timeAsDouble() + seconds});
}

void Engine::FlushDestroyed() {
  // Freeing may run destructors that destroy more; loop until quiet.
  while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
    // The lists are moved out before freeing, so destructors that schedule more destruction fill
    // the members and not the vectors being cleared. Objects are freed before separately scheduled
    // components.
    auto objects = std::move(doomedObjects_);
    auto components = std::move(doomedComponents_);
    doomedObjects_.clear();
    doomedComponents_.clear();
    objects.clear();
    components.clear();
  }
}

// A child takes its parent's state; a root counts as active if it belongs to a scene.
void Engine::Activate(GameObject& root) {
  Transform* p = root.transform().parent();
  bool parentActive = p ? p->gameObject().activeInHierarchy() : root.scene() != nullptr;
  root.PropagateActive(parentActive);
}

// ---------------------------------------------------------------- scene loading

void Engine::SetBuildList(std::vector<std::string> sceneNames) { buildList_ = std::move(sceneNames); }

int Engine::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

// The old scene is unloaded before the new one exists. The returned reference is good until the
// next unload.
Scene& Engine::NewEmptyScene(const std::string& name) {
  UnloadActive();
  active_ = std::make_unique<Scene>(name, IndexOf(name));
  return *active_;
}

void Engine::UnloadActive() {
  if (!active_) return;
  // Systems hear of the unload first, while the scene and its objects are still whole.
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->SceneUnloading(*active_);
  for (GameObject* r : active_->roots()) r->MarkDestroyed();
  // Free after every object has heard OnDisable/OnDestroy.
  auto dying = std::move(active_);
  // active_ is already empty here, so destructors run with no active scene. Components and objects
  // that were scheduled for destruction are freed after it.
  dying.reset();
  FlushDestroyed();
}

// Reads and builds the whole file before touching the active scene, so a LoadError leaves the
// current one running and its message in lastLoadError_.
bool Engine::BuildScene(const std::string& name, int buildIndex) {
  std::string display = "scenes/" + name + ".json";
  BuiltScene built;
  try {
    Json j = ReadJsonFile(Resources::FullPath(display), display);
    built = BuildSceneFile(j, display);
  } catch (const LoadError& e) {
    lastLoadError_ = e.what();
    log::Always(log::Level::Error, "scene", e.what());
    return false;
  }
  lastLoadError_.clear();
  UnloadActive();
  active_ = std::make_unique<Scene>(name, buildIndex);
  if (built.ambientLight) active_->ambientLight = *built.ambientLight;
  std::vector<GameObject*> roots;
  for (auto& r : built.roots) roots.push_back(active_->AddRoot(std::move(r)));
  // The roots have all been added by now, so code that wakes up in the first can find the others.
  // It may also destroy a later root, which is then skipped.
  for (GameObject* r : roots)
    if (!r->destroyed()) Activate(*r);
  sceneLoaded.Raise(*active_, buildIndex);
  return true;
}

// Switches at once, even inside a frame, and also takes names outside the build list, which get
// index -1.
bool Engine::LoadSceneNow(const std::string& name) { return BuildScene(name, IndexOf(name)); }

void Engine::LoadScene(const std::string& name) {
  int index = IndexOf(name);
  if (index < 0) {
    log::Always(log::Level::Error, "scene",
                "Scene '" + name + "' couldn't be loaded because it has not been added to the build list");
    return;
  }
  pendingLoads_.push_back({name, index, nullptr, 0});
  // Outside Tick there is no frame end to wait for, so the queue is processed right away.
  if (!inFrame_) ProcessPendingLoad();
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log::Always(log::Level::Error, "scene",
                "Cannot load scene: invalid scene index " + std::to_string(buildIndex) + " of the build list");
    return;
  }
  LoadScene(buildList_[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  int index = IndexOf(name);
  if (index < 0) {
    log::Always(log::Level::Error, "scene",
                "Scene '" + name + "' couldn't be loaded because it has not been added to the build list");
    // An unknown scene gives an operation that is already done, so code waiting for it does not
    // hang.
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  pendingLoads_.push_back({name, index, op, 0});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    log::Always(log::Level::Error, "scene",
                "Cannot load scene: invalid scene index " + std::to_string(buildIndex) + " of the build list");
    auto op = std::make_shared<AsyncOperation>();
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  return LoadSceneAsync(buildList_[static_cast<std::size_t>(buildIndex)]);
}

// Handles the front entry of the queue, at most one per call, so later requests wait behind it.
void Engine::ProcessPendingLoad() {
  if (pendingLoads_.empty()) return;
  PendingLoad& p = pendingLoads_.front();
  if (p.async) {
    // A background load shows its progress over a few frames before the switch.
    ++p.framesWaited;
    // The first two calls report 0.3 and 0.6. The third sets 0.9 and switches, unless
    // allowSceneActivation is false; then the entry stays at the front and is tried again on later
    // calls.
    if (p.framesWaited < 3) {
      p.async->progress = 0.3f * static_cast<float>(p.framesWaited);
      return;
    }
    p.async->progress = 0.9f;
    if (!p.async->allowSceneActivation) return;
  }
  // Taken out of the queue before building, because scene callbacks may request further loads and
  // so invalidate `p`.
  PendingLoad load = std::move(p);
  pendingLoads_.erase(pendingLoads_.begin());
  BuildScene(load.name, load.buildIndex);
  if (load.async) {
    load.async->progress = 1.0f;
    // Says that the attempt is over; whether it succeeded shows in lastLoadError_.
    load.async->isDone = true;
  }
}

// ---------------------------------------------------------------- layers and tags

namespace {
struct LayerTable {
  std::array<std::string, 32> names;
  // Bit b of collides[a] says whether layers a and b collide. SetCollide writes both rows, so the
  // table stays symmetric.
  std::array<std::uint32_t, 32> collides;
  std::vector<std::string> tags;
  LayerTable() { Reset(); }
  void Reset() {
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    collides.fill(0xFFFFFFFFu);
    tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
  }
};
// Built with its defaults on first use, so it does not depend on the initialisation order of other
// statics.
LayerTable& Table() {
  static LayerTable t;
  return t;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  auto& t = Table();
  for (int i = 0; i < 32; ++i)
    if (t.names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}
std::string Layers::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? Table().names[static_cast<std::size_t>(layer)] : std::string();
}
void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Table().names[static_cast<std::size_t>(layer)] = std::move(name);
}
int Layers::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit. With the default names, "Water" and "UI" give 1 << 4 | 1 << 5,
    // which is 48.
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}
bool Layers::Collide(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (Table().collides[static_cast<std::size_t>(a)] >> b) & 1u;
}
// SetCollide(2, 5, false) clears bit 5 in row 2 and bit 2 in row 5, so Collide gives the same
// answer for either order. Layers out of range are ignored.
void Layers::SetCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  auto& t = Table();
  auto set = [&](int x, int y) {
    if (collide) t.collides[static_cast<std::size_t>(x)] |= 1u << y;
    else t.collides[static_cast<std::size_t>(x)] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
}
bool Layers::TagExists(std::string_view tag) {
  auto& t = Table().tags;
  return std::find(t.begin(), t.end(), tag) != t.end();
}
void Layers::AddTag(std::string tag) {
  if (!TagExists(tag)) Table().tags.push_back(std::move(tag));
}
void Layers::ResetDefaults() { Table().Reset(); }

bool Layers::Load(const std::string& fullPath) {
  try {
    Json j = ReadJsonFile(fullPath, std::filesystem::path(fullPath).filename().string());
    LoadContext ctx(fullPath, nullptr);
    auto& t = Table();
    // Comes after the file has been read, so an unreadable file leaves the table as it was. What
    // follows is applied on top of the defaults.
    t.Reset();
    if (j.contains("layers")) {
      auto s = ctx.At("layers");
      const Json& l = j["layers"];
      if (!l.is_array() || l.size() > 32) ctx.Fail("expected an array of at most 32 layer names");
      for (std::size_t i = 0; i < l.size(); ++i) {
        auto s2 = ctx.At(i);
        if (!l[i].is_string()) ctx.Fail("expected a layer name");
        // An empty entry keeps the default name: ["", "", "", "Cars"] names layer 3 and leaves 0
        // to 2 alone.
        if (!l[i].get<std::string>().empty()) t.names[i] = l[i].get<std::string>();
      }
    }
    if (j.contains("tags")) {
      auto s = ctx.At("tags");
      for (auto& tag : j["tags"]) {
        if (!tag.is_string()) ctx.Fail("expected tag names");
        AddTag(tag.get<std::string>());
      }
    }
    // Must follow the layers section, since the pairs are looked up by name and may use names
    // defined there. Pairs that are not listed keep colliding.
    if (j.contains("ignore")) {
      auto s = ctx.At("ignore");
      for (std::size_t i = 0; i < j["ignore"].size(); ++i) {
        auto s2 = ctx.At(i);
        const Json& pair = j["ignore"][i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          ctx.Fail("expected a pair of layer names");
        int a = NameToLayer(pair[0].get<std::string>()), b = NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) ctx.Fail("unknown layer in the pair");
        SetCollide(a, b, false);
      }
    }
    return true;
  } catch (const LoadError& e) {
    log::Always(log::Level::Error, "layers", e.what());
    return false;
  }
}

}  // namespace platform

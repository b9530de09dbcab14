#pragma once
// The frame loop, the loaded scenes and the engine systems.
//
// One frame (Engine::Tick), in this order:
//   1. input        — hosts have fed pointer and key events; systems' BeginFrame
//   2. fixed steps  — whole 0.02 s steps for the time accumulated: FixedUpdate calls, then each
//                     system's FixedStep (physics, then trigger and collision calls)
//   3. Update calls
//   4. delayed calls, then timed sequences
//   5. LateUpdate calls
//   6. systems' Render (drawing, audio)
//   7. deferred destruction, then a pending scene load
// Start runs before a component's first fixed step or frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/events.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/reflect.hpp"
#include "platform/scene/sequence.hpp"

namespace platform {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return true; }
  std::vector<GameObject*> roots() const;
  /// Takes ownership of a root object (placed last among the roots).
  GameObject* AddRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> DetachRoot(GameObject* object);
  int RootIndex(const GameObject* object) const;
  void MoveRoot(const GameObject* object, int index);
  /// The scene's ambient (sky) colour, used by the renderer.
  Color ambientLight{0.45f, 0.5f, 0.6f, 1.0f};

 private:
  friend class Engine;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

/// A module of the engine driven by the frame loop (physics, rendering, audio, UI input).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  /// The scene is about to be unloaded (its objects are still alive).
  virtual void SceneUnloading(Scene&) {}
};

/// A scene being loaded in the background: progress goes from 0 to 1, then isDone.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  /// While false, the load stops at 0.9 and waits.
  bool allowSceneActivation = true;
};

class Engine {
 public:
  /// Creates the engine and makes it the current one. Tests make a fresh one per case.
  Engine();
  ~Engine();
  static Engine& Get();
  static bool Exists();

  /// Runs one frame of `unscaledDelta` seconds (see the frame order above).
  void Tick(float unscaledDelta);

  // ---- scenes
  /// Scene names in build order; index 0 is the first scene of the game.
  void SetBuildList(std::vector<std::string> sceneNames);
  const std::vector<std::string>& buildList() const { return buildList_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  /// The scene files live at scenes/NAME.json under the asset root.
  Scene* activeScene() const { return active_.get(); }
  Scene& keepAliveScene() { return *keepAlive_; }
  /// Replaces the active scene at the end of this frame (or at once when no frame is running).
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  /// Builds a scene from a file now (tests and tools); false and one error line when it fails.
  bool LoadSceneNow(const std::string& name);
  /// An empty active scene (tests that build their scene in code).
  Scene& NewEmptyScene(const std::string& name = "Test");
  /// Raised after a scene's objects are awake and enabled: the scene and its build index.
  Event<Scene&, int> sceneLoaded;
  /// The last scene load failure (file, pointer and message), empty when none.
  const std::string& lastLoadError() const { return lastLoadError_; }
  /// Something the game cannot go on without failed (a required data asset, say): the host ends the
  /// game after this frame with `message` (one line naming the file). The first report is kept.
  void ReportFailure(const std::string& message) {
    if (failure_.empty()) failure_ = message;
  }
  const std::string& failure() const { return failure_; }

  // ---- systems (may be created in the middle of a frame: the loop walks them by index)
  template <class T>
  T& System() {
    auto it = systems_.find(typeid(T));
    if (it == systems_.end()) {
      auto sys = std::make_unique<T>();
      T* raw = sys.get();
      systemOrder_.push_back(raw);
      systems_.emplace(typeid(T), std::move(sys));
      return *raw;
    }
    return static_cast<T&>(*it->second);
  }
  template <class T>
  T* FindSystem() const {
    auto it = systems_.find(typeid(T));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // ---- used by objects and components
  void ComponentEnabled(Component& c);
  void ComponentDisabled(Component& c);
  void ScheduleDestroy(std::unique_ptr<GameObject> object);
  void ScheduleDestroy(std::unique_ptr<Component> component);
  void DestroyAfter(GameObject* object, float seconds);
  void AddInvoke(Component& c, const std::string& operation, float delay, float repeat);
  void CancelInvokes(const Component& c, const std::string* operation);
  bool HasInvoke(const Component& c, const std::string& operation) const;
  std::uint64_t AddSequence(Component& c, Sequence s);
  void StopSequence(const Component& c, std::uint64_t id);
  void StopSequences(const Component& c);
  /// Calls Awake and OnEnable through a freshly built hierarchy (scene load, prefab copy).
  void Activate(GameObject& root);
  bool inFrame() const { return inFrame_; }
  std::size_t sequenceCount() const;
  std::size_t invokeCount() const;
  /// Objects and components alive in the handle table (for leak checks).
  static std::size_t liveTrackedCount();

 private:
  struct Invoke {
    Handle<Component> target;
    std::string operation;
    double due;
    float repeat;
  };
  struct RunningSequence {
    Handle<Component> owner;
    std::uint64_t id;
    Sequence::handle_type handle;
    int framesLeft;
    int lastStepFrame;
  };
  void FlushStarts();
  void RunList(std::vector<Component*>& list, void (Component::*call)());
  void RunInvokes();
  void RunSequences();
  void Resume(std::uint64_t id, Sequence::handle_type handle);
  void StopEntry(RunningSequence& s);
  void FlushDestroyed();
  void ProcessPendingLoad();
  bool BuildScene(const std::string& name, int buildIndex);
  void UnloadActive();
  int IndexOf(const std::string& name) const;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> keepAlive_;
  std::vector<std::string> buildList_;
  std::vector<Component*> pendingStart_, fixedUpdaters_, updaters_, lateUpdaters_;
  std::vector<Invoke> invokes_;
  std::vector<RunningSequence> sequences_;
  std::uint64_t nextSequenceId_ = 1;
  std::vector<std::uint64_t> runningIds_;
  std::set<std::uint64_t> stopRequested_;
  std::vector<std::unique_ptr<GameObject>> doomedObjects_;
  std::vector<std::unique_ptr<Component>> doomedComponents_;
  std::vector<std::pair<Handle<GameObject>, double>> timedDestroys_;
  std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemOrder_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  struct PendingLoad {
    std::string name;
    int buildIndex = -1;
    std::shared_ptr<AsyncOperation> async;
    int framesWaited = 0;
  };
  std::vector<PendingLoad> pendingLoads_;
  std::string lastLoadError_;
  std::string failure_;
};

/// Scene loading by name or build index, as the game calls it.
class SceneManager {
 public:
  static void LoadScene(const std::string& name) { Engine::Get().LoadScene(name); }
  static void LoadScene(int buildIndex) { Engine::Get().LoadScene(buildIndex); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
    return Engine::Get().LoadSceneAsync(name);
  }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
    return Engine::Get().LoadSceneAsync(buildIndex);
  }
  static std::string ActiveSceneName() {
    auto* s = Engine::Get().activeScene();
    return s ? s->name() : std::string();
  }
  static int sceneCountInBuildSettings() { return Engine::Get().sceneCountInBuildSettings(); }
};

/// The project's 32 collision layers and its tags.
class Layers {
 public:
  /// Index of the layer called `name`, −1 when there is none.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static void SetName(int layer, std::string name);
  static int GetMask(std::initializer_list<std::string_view> names);
  /// Whether objects on layers a and b collide (the project's collision matrix).
  static bool Collide(int a, int b);
  /// The layers that layer a collides with, one bit each; 0 for a layer out of range.
  static std::uint32_t CollisionRow(int a);
  /// Changes whenever the collision matrix may have changed (a set, a load, a reset).
  static std::uint32_t CollisionVersion();
  static void SetCollide(int a, int b, bool collide);
  static bool TagExists(std::string_view tag);
  static void AddTag(std::string tag);
  /// Loads the table from the asset file layers.json: {"layers": [...32 names...], "tags": [...],
  /// "ignore": [["A", "B"], ...]}; false and one error line on a bad file.
  static bool Load(const std::string& fullPath);
  static void ResetDefaults();
};

}  // namespace platform

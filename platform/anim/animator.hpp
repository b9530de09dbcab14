#pragma once
// Animation controllers. A controller (a data asset) holds clips and states; named triggers move
// between states; an Animator component on an object plays its controller on that object and its
// descendants. Clips key local position, local Euler angles, local scale, or opacity, sampled
// linearly between keys; a clip plays once or loops. Switching the Animator off freezes the pose.
//
// Controller asset:
//   {"class": "AnimatorController", "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": {...}}, {"name": "Out", "clip": {...}, "next": "Idle"}],
//    "transitions": [{"trigger": "Out", "from": "", "to": "Out"}]}
// Clip: {"length": 0.25, "loop": false,
//        "curves": [{"path": "", "property": "scale", "keys": [{"time": 0, "value": [1,1,1]}, ...]}]}
// "property" is one of "position", "rotation", "scale", "alpha" (value [a]); "path" is a child path.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.hpp"

namespace platform {

struct AnimationKey {
  float time = 0;
  std::vector<float> value;
  static void Reflect(TypeBuilder<AnimationKey>& t);
};

struct AnimationCurve {
  std::string path;
  std::string property;
  std::vector<AnimationKey> keys;
  static void Reflect(TypeBuilder<AnimationCurve>& t);
  /// The value at `time` (held before the first key and after the last).
  std::vector<float> Sample(float time) const;
};

struct AnimationClip {
  float length = 1;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  static void Reflect(TypeBuilder<AnimationClip>& t);
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  /// The state to go to when a clip that does not loop has played to its end; empty = stay.
  std::string next;
  static void Reflect(TypeBuilder<AnimatorState>& t);
};

struct AnimatorTransition {
  std::string trigger;
  /// The state it leaves from; empty = any state.
  std::string from;
  std::string to;
  static void Reflect(TypeBuilder<AnimatorTransition>& t);
};

class AnimatorController : public Asset {
 public:
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  const AnimatorState* FindState(const std::string& name) const;
  void OnAfterLoad() override;
  static void Reflect(TypeBuilder<AnimatorController>& t);
};

class Animator : public Component {
 public:
  Res<AnimatorController> controller;

  /// Sets the trigger; it stays set until a transition from the current state takes it.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  /// Jumps to a state and plays it from the start.
  void Play(const std::string& state);
  const std::string& currentState() const { return state_; }
  float stateTime() const { return time_; }
  bool HasTrigger(const std::string& name) const;

  /// Applies opacity keys; the UI installs the real one (a canvas group's alpha).
  static std::function<void(GameObject&, float)> applyOpacity;

  void Start() override;
  void Update() override;
  static void Reflect(TypeBuilder<Animator>& t);

 private:
  void Enter(const std::string& state);
  void Apply(const AnimatorState& s);
  std::string state_;
  float time_ = 0;
  std::vector<std::string> triggers_;
};

}  // namespace platform

/*
 * Plays keyframed clips on an object and its descendants. Update either takes one triggered
 * transition or advances time_ within the current state, then Apply samples the state's curves and
 * writes the results to the transforms. Start, Play and Update change state through Enter, which
 * rewinds the clock and poses the object at once. The controller holds the clips and states, while
 * state_, time_ and the pending triggers belong to each Animator.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>

namespace platform {

// Shared by all Animators. While it is empty, Apply passes over alpha curves.
std::function<void(GameObject&, float)> Animator::applyOpacity;

void AnimationKey::Reflect(TypeBuilder<AnimationKey>& t) {
  t.Field("time", &AnimationKey::time).Field("value", &AnimationKey::value);
}
void AnimationCurve::Reflect(TypeBuilder<AnimationCurve>& t) {
  t.Field("path", &AnimationCurve::path).Field("property", &AnimationCurve::property).Field("keys", &AnimationCurve::keys);
}
void AnimationClip::Reflect(TypeBuilder<AnimationClip>& t) {
  t.Field("length", &AnimationClip::length).Field("loop", &AnimationClip::loop).Field("curves", &AnimationClip::curves);
}
void AnimatorState::Reflect(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name).Field("clip", &AnimatorState::clip).Field("next", &AnimatorState::next);
}
void AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& t) {
  t.Field("trigger", &AnimatorTransition::trigger).Field("from", &AnimatorTransition::from).Field("to", &AnimatorTransition::to);
}
void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
  t.Field("defaultState", &AnimatorController::defaultState)
      .Field("states", &AnimatorController::states)
      .Field("transitions", &AnimatorController::transitions);
}
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller);
  t.Operation("SetTrigger", &Animator::SetTrigger).Operation("Play", &Animator::Play);
  t.Property("state", [](const Animator& a) { return a.currentState(); });
}
PLATFORM_REGISTER_TYPE(AnimationKey);
PLATFORM_REGISTER_TYPE(AnimationCurve);
PLATFORM_REGISTER_TYPE(AnimationClip);
PLATFORM_REGISTER_TYPE(AnimatorState);
PLATFORM_REGISTER_TYPE(AnimatorTransition);
PLATFORM_REGISTER_TYPE(AnimatorController);
PLATFORM_REGISTER_TYPE(Animator);

// Keys must be in ascending time order, since the first and last entries are taken as the ends.
// With keys (0, [1]) and (0.5, [3]), time 0.125 gives t = 0.25 and the result [1.5]. No keys give
// an empty vector, which Apply skips.
std::vector<float> AnimationCurve::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const AnimationKey& b = keys[i];
    // Once this check passes, time lies after the previous key and no later than b. Two inner keys
    // at the same time therefore make a step: that exact time reads the earlier key, anything
    // later starts from the second.
    if (time > b.time) continue;
    const AnimationKey& a = keys[i - 1];
    float span = b.time - a.time;
    float t = span > 0 ? (time - a.time) / span : 1.0f;
    // The shorter of the two values sets the component count, so both reads below stay in range.
    std::vector<float> out(std::min(a.value.size(), b.value.size()));
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = a.value[k] + (b.value[k] - a.value[k]) * t;
    return out;
  }
  return keys.back().value;
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Only reports the problem. The curve stays in the clip, and Apply matches it to no property, so
// it moves nothing.
void AnimatorController::OnAfterLoad() {
  for (auto& s : states)
    for (auto& c : s.clip.curves)
      if (c.property != "position" && c.property != "rotation" && c.property != "scale" && c.property != "alpha")
        log::Always(log::Level::Error, "anim",
                    resourcePath + ".json: state '" + s.name + "' keys an unknown property '" + c.property +
                        "' (position, rotation, scale or alpha)");
}

void Animator::SetTrigger(const std::string& name) {
  // A trigger set several times before it is taken still causes a single transition.
  if (!HasTrigger(name)) triggers_.push_back(name);
}
void Animator::ResetTrigger(const std::string& name) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}
bool Animator::HasTrigger(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

// Pending triggers are left set, so the next Update may leave the new state at once. Playing the
// current state restarts it.
void Animator::Play(const std::string& state) {
  if (!controller || !controller->FindState(state)) {
    log::Warning("anim", "Animator on '" + gameObject().name() + "' has no state '" + state + "'");
    return;
  }
  Enter(state);
}

// Callers must have checked that the controller exists and holds the state. Applying here shows
// the pose at time 0 without waiting for the next Update.
void Animator::Enter(const std::string& state) {
  state_ = state;
  time_ = 0;
  if (const AnimatorState* s = controller->FindState(state)) Apply(*s);
}

void Animator::Start() {
  // The empty check keeps a state chosen by Play before Start from being replaced by the default.
  if (controller && state_.empty() && controller->FindState(controller->defaultState)) Enter(controller->defaultState);
}

void Animator::Update() {
  if (!controller) return;
  // List order is priority: the first usable transition wins and the other triggers stay set. A
  // trigger is not consumed by a transition whose target state does not exist.
  for (auto& tr : controller->transitions) {
    if (!HasTrigger(tr.trigger) || !(tr.from.empty() || tr.from == state_)) continue;
    if (!controller->FindState(tr.to)) continue;
    ResetTrigger(tr.trigger);
    Enter(tr.to);
    return;
  }
  const AnimatorState* s = controller->FindState(state_);
  if (!s) return;
  time_ += Time::deltaTime();
  const AnimationClip& clip = s->clip;
  // With length 0.25 and time_ at 0.3, a looping clip wraps to 0.05, a clip with a next state
  // enters it at 0, and any other is held at 0.25. The length check avoids fmod by zero, which
  // yields NaN.
  if (time_ >= clip.length) {
    if (clip.loop && clip.length > 0) {
      time_ = std::fmod(time_, clip.length);
    } else if (!s->next.empty() && controller->FindState(s->next)) {
      Apply(*s);  // finish this clip's pose before moving on
      Enter(s->next);
      return;
    } else {
      time_ = clip.length;
    }
  }
  Apply(*s);
}

void Animator::Apply(const AnimatorState& s) {
  for (auto& curve : s.clip.curves) {
    Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
    if (!t) continue;
    std::vector<float> v = curve.Sample(time_);
    // Handled before the size check below because an opacity key has one component, not three.
    if (curve.property == "alpha") {
      if (!v.empty() && applyOpacity) applyOpacity(t->gameObject(), v[0]);
      continue;
    }
    if (v.size() < 3) continue;
    Vector3 vec{v[0], v[1], v[2]};
    if (curve.property == "position") t->setLocalPosition(vec);
    else if (curve.property == "rotation") t->setLocalEulerAngles(vec);
    else if (curve.property == "scale") t->setLocalScale(vec);
  }
}

}  // namespace platform

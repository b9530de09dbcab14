#pragma once
// Tweens: an object's position or scale, or a plain number, moved from a start to a target over a
// time, after an optional delay, with an ease and a loop type. Tweens belong to an object: they stop
// when it is destroyed, and Tween::Cancel(object) stops all of them. They step at the start of each
// frame, in game time unless told to ignore the time scale.
//
//   Tween::Scale(popup, {1, 1, 1}, 0.3f).setFrom({0, 0, 0}).setEase(Ease::Spring);
//   Tween::Value(label, 0, 500, 1.0f).setOnUpdate([&](float v) { text->text = ...; });

#include <cstdint>
#include <functional>

#include "platform/core/math.hpp"
#include "platform/scene/engine.hpp"

namespace platform {

enum class Ease { Linear, Spring, InQuad, OutQuad, InOutQuad, OutBack };
enum class LoopType { None, Loop, PingPong };

/// The shape of an ease at t in [0, 1] (0 → 0, 1 → 1; spring overshoots and settles).
float EaseValue(Ease ease, float t);

/// Returned by the Tween starters to chain set-up calls; use it at once, do not keep it.
class TweenDescr {
 public:
  TweenDescr& setDelay(float seconds);
  TweenDescr& setEase(Ease ease);
  /// LoopType::None plays once; Loop restarts from the start; PingPong goes there and back.
  /// `count` cycles, or −1 for ever.
  TweenDescr& setLoopType(LoopType type, int count = -1);
  TweenDescr& setIgnoreTimeScale(bool ignore);
  TweenDescr& setFrom(Vector3 from);
  TweenDescr& setFrom(float from);
  TweenDescr& setOnUpdate(std::function<void(float)> onUpdate);
  TweenDescr& setOnComplete(std::function<void()> onComplete);
  std::uint64_t id() const { return id_; }

 private:
  friend class TweenSystem;
  friend class Tween;
  enum class Kind { Move, MoveLocal, Scale, Value };
  std::uint64_t id_ = 0;
  Kind kind = Kind::Value;
  Handle<GameObject> target;
  Vector3 from, to;
  bool fromSet = false;
  float time = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::Linear;
  LoopType loop = LoopType::None;
  int loopsLeft = -1;
  bool ignoreTimeScale = false, started = false, done = false, forward = true;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
};

class Tween {
 public:
  /// World position to `to`.
  static TweenDescr& Move(GameObject* object, Vector3 to, float time);
  static TweenDescr& MoveLocal(GameObject* object, Vector3 to, float time);
  static TweenDescr& Scale(GameObject* object, Vector3 to, float time);
  /// A number from `from` to `to`; its value reaches the update callback every step.
  static TweenDescr& Value(GameObject* object, float from, float to, float time);
  /// Stops every tween of `object` (their completion callbacks do not run).
  static void Cancel(GameObject* object);
  static void Cancel(std::uint64_t id);
  static bool IsTweening(GameObject* object);
  static std::size_t Count();

 private:
  static TweenDescr& Start(GameObject* object, Vector3 to, float time, TweenDescr::Kind kind);
};

class TweenSystem : public EngineSystem {
 public:
  void BeginFrame() override;
  TweenDescr& Add(TweenDescr d);
  void Cancel(const GameObject* object);
  void Cancel(std::uint64_t id);
  bool IsTweening(const GameObject* object) const;
  std::size_t Count() const;

 private:
  void Step(TweenDescr& d, float dt);
  void Apply(TweenDescr& d, float eased);
  std::vector<std::unique_ptr<TweenDescr>> tweens_;
  std::uint64_t nextId_ = 1;
};

}  // namespace platform

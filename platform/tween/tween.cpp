/*
 * Steps animations of objects and plain numbers once per frame. A starter hands a fresh descriptor
 * to the tween system, and the chained setters then edit that stored descriptor in place. On the
 * next frame pass, BeginFrame gives each running tween its time slice through Step, which eases
 * the progress and lets Apply write the result. Cancelling and finishing only raise the done flag;
 * the entry itself goes at the end of a frame pass.
 */
#include "platform/tween/tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/time.hpp"

namespace platform {

float EaseValue(Ease ease, float t) {
  t = mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::Spring:
      // Overshoots and settles, the spring ease of the common tweening libraries.
      return (std::sin(t * mathf::PI * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
             (1.0f + 1.2f * (1.0f - t));
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // The two halves meet at t = 0.5, where both formulas give 0.5.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::OutBack: {
      const float s = 1.70158f;
      float u = t - 1.0f;
      // Rises above 1 before settling: t = 0.5 gives u = -0.5 and a result of about 1.088, while t
      // = 1 gives exactly 1.
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
  }
  return t;
}

TweenDescr& TweenDescr::setDelay(float seconds) {
  delay = std::max(0.0f, seconds);
  return *this;
}
TweenDescr& TweenDescr::setEase(Ease e) {
  ease = e;
  return *this;
}
// With Loop or PingPong, a count of zero or below repeats without end, since Step ends only on a
// count of exactly 1.
TweenDescr& TweenDescr::setLoopType(LoopType type, int count) {
  loop = type;
  loopsLeft = count;
  return *this;
}
TweenDescr& TweenDescr::setIgnoreTimeScale(bool ignore) {
  ignoreTimeScale = ignore;
  return *this;
}
TweenDescr& TweenDescr::setFrom(Vector3 f) {
  from = f;
  fromSet = true;
  return *this;
}
TweenDescr& TweenDescr::setFrom(float f) {
  from = {f, 0, 0};
  fromSet = true;
  return *this;
}
TweenDescr& TweenDescr::setOnUpdate(std::function<void(float)> f) {
  onUpdate = std::move(f);
  return *this;
}
TweenDescr& TweenDescr::setOnComplete(std::function<void()> f) {
  onComplete = std::move(f);
  return *this;
}

// Each descriptor has its own heap allocation, so the returned reference, and the one Step is
// holding, survive growth of the vector when a callback starts another tween.
TweenDescr& TweenSystem::Add(TweenDescr d) {
  d.id_ = nextId_++;
  tweens_.push_back(std::make_unique<TweenDescr>(std::move(d)));
  return *tweens_.back();
}

// Marks without erasing, so a callback may call this while BeginFrame is walking the list by
// index.
void TweenSystem::Cancel(const GameObject* object) {
  for (auto& t : tweens_)
    if (t->target.get() == object) t->done = true;
}
void TweenSystem::Cancel(std::uint64_t id) {
  for (auto& t : tweens_)
    if (t->id_ == id) t->done = true;
}
bool TweenSystem::IsTweening(const GameObject* object) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& t) { return !t->done && t->target.get() == object; });
}
std::size_t TweenSystem::Count() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->done; }));
}

// The blend is not clamped, so eases that overshoot carry the value past the target. The update
// callback gets only the x component, whatever the kind.
void TweenSystem::Apply(TweenDescr& d, float eased) {
  GameObject* o = d.target.get();
  Vector3 v = d.from + (d.to - d.from) * eased;
  switch (d.kind) {
    case TweenDescr::Kind::Move: o->transform().setPosition(v); break;
    case TweenDescr::Kind::MoveLocal: o->transform().setLocalPosition(v); break;
    case TweenDescr::Kind::Scale: o->transform().setLocalScale(v); break;
    case TweenDescr::Kind::Value: break;
  }
  if (d.onUpdate) d.onUpdate(v.x);
}

void TweenSystem::Step(TweenDescr& d, float dt) {
  if (!d.target) {
    d.done = true;
    return;
  }
  if (d.delay > 0) {
    d.delay -= dt;
    if (d.delay > 0) return;
    // The part of the frame beyond the delay counts as play time: a delay of 0.02 with a step of
    // 0.05 leaves 0.03.
    dt = -d.delay;
    d.delay = 0;
  }
  if (!d.started) {
    d.started = true;
    // The start is read only once the delay is over, so movement of the object during the delay is
    // taken into account.
    if (!d.fromSet) {
      Transform& t = d.target->transform();
      d.from = d.kind == TweenDescr::Kind::Move ? t.position()
               : d.kind == TweenDescr::Kind::MoveLocal ? t.localPosition()
               : d.kind == TweenDescr::Kind::Scale ? t.localScale()
                                                   : d.from;
    }
  }
  d.elapsed += dt;
  // A zero duration completes on its first step instead of dividing by zero.
  float p = d.time > 0 ? d.elapsed / d.time : 1.0f;
  bool cycleDone = p >= 1.0f;
  p = mathf::Clamp01(p);
  // A backward leg retraces the forward curve: InQuad at p = 0.25 evaluates 0.75 and gives 0.5625.
  Apply(d, EaseValue(d.ease, d.forward ? p : 1.0f - p));
  if (!cycleDone) return;
  // For PingPong each leg uses up one count, so a count of 2 goes there and back, then completes.
  if (d.loop == LoopType::None || d.loopsLeft == 1) {
    d.done = true;
    if (d.onComplete) d.onComplete();
    return;
  }
  if (d.loopsLeft > 0) --d.loopsLeft;
  d.elapsed = 0;
  if (d.loop == LoopType::PingPong) d.forward = !d.forward;
}

void TweenSystem::BeginFrame() {
  // Callbacks may start or cancel tweens: walk by index over what existed at the start.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
    TweenDescr& d = *tweens_[i];
    if (d.done) continue;
    // The delay stands still too while paused. A tween whose target is gone passes on to Step,
    // which marks it done.
    if (d.target && !d.target->activeInHierarchy()) continue;  // paused while its object is off
    Step(d, d.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->done; }), tweens_.end());
}

TweenDescr& Tween::Start(GameObject* object, Vector3 to, float time, TweenDescr::Kind kind) {
  TweenDescr& added = Engine::Get().System<TweenSystem>().Add(TweenDescr{});
  added.target.reset(object);
  added.to = to;
  added.time = std::max(0.0f, time);
  added.kind = kind;
  return added;
}

TweenDescr& Tween::Move(GameObject* object, Vector3 to, float time) {
  return Start(object, to, time, TweenDescr::Kind::Move);
}
TweenDescr& Tween::MoveLocal(GameObject* object, Vector3 to, float time) {
  return Start(object, to, time, TweenDescr::Kind::MoveLocal);
}
TweenDescr& Tween::Scale(GameObject* object, Vector3 to, float time) {
  return Start(object, to, time, TweenDescr::Kind::Scale);
}
// The number travels in the x component, and setFrom keeps Step from choosing a start itself.
TweenDescr& Tween::Value(GameObject* object, float from, float to, float time) {
  return Start(object, {to, 0, 0}, time, TweenDescr::Kind::Value).setFrom(from);
}
void Tween::Cancel(GameObject* object) { Engine::Get().System<TweenSystem>().Cancel(object); }
void Tween::Cancel(std::uint64_t id) { Engine::Get().System<TweenSystem>().Cancel(id); }
bool Tween::IsTweening(GameObject* object) { return Engine::Get().System<TweenSystem>().IsTweening(object); }
std::size_t Tween::Count() { return Engine::Get().System<TweenSystem>().Count(); }

}  // namespace platform

/*
 * Awake records the resting position and moves the label off-screen; Animate only raises actNow,
 * and Update does the sliding once Waiting lets it through. Arrive ends the slide directly or
 * hands over to a count animation, which reports back through CountEnded. endedAnimation is what
 * the next label in a chain watches, so every path that finishes a label must set it.
 */
#include "ui/sc_button_slide_animation.hpp"

#include <cmath>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/rect_transform.hpp"
#include "ui/sc_count_animation.hpp"
#include "ui/shell_sounds.hpp"

using namespace platform;

void SC_ButtonSlideAnimation::Awake() {
  getRect.reset(GetComponent<RectTransform>());
  // Has to be read before SetOffset, which overwrites the anchored position; afterwards the
  // resting place could not be recovered.
  if (RectTransform* r = getRect.get()) originalPosition = r->anchoredPosition();
  SetOffset();
}

void SC_ButtonSlideAnimation::SetOffset() {
  RectTransform* r = getRect.get();
  if (!r) return;
  Vector2 p = r->anchoredPosition();
  // Only the sliding axis is replaced. A label resting at (120, 40) with Left starts at (-3000,
  // 40) and so travels horizontally.
  switch (slideFrom) {
    case SlideFrom::Left: p.x = -3000; break;
    case SlideFrom::Right: p.x = 3000; break;
    case SlideFrom::Top: p.y = 1500; break;
    case SlideFrom::Buttom: p.y = -1500; break;
  }
  r->setAnchoredPosition(p);
}

void SC_ButtonSlideAnimation::OnEnable() {
  if (!actWhenEnabled) return;
  SetOffset();
  endedAnimation = false;
  soundMade_ = false;
  Animate();
}

void SC_ButtonSlideAnimation::Animate() { actNow = true; }

bool SC_ButtonSlideAnimation::Waiting() {
  if (!playWhenThisEnds || chainLoops_) return false;
  // The chain is walked once, the first time this label has to ask, and the result is kept in
  // chainLoops_.
  if (!chainChecked_) {
    chainChecked_ = true;
    std::vector<SC_ButtonSlideAnimation*> chain{this};
    // Follows the links until they end or reach a label already collected. For A -> B -> C -> B
    // the walk stops at the second B.
    for (SC_ButtonSlideAnimation* at = playWhenThisEnds.get(); at; at = at->playWhenThisEnds.get()) {
      bool seen = false;
      for (auto* c : chain) seen = seen || c == at;
      if (seen) {
        std::string names;
        for (auto* c : chain) names += (names.empty() ? "'" : " -> '") + c->gameObject().name() + "'";
        log::Always(log::Level::Error, "ui",
                    "label slide chain loops (" + names + " -> '" + at->gameObject().name() +
                        "'): these labels slide in without waiting");
        // Marks every collected label, including those leading into the loop, so none of them
        // waits or reports the same loop again.
        for (auto* c : chain) c->chainChecked_ = c->chainLoops_ = true;
        return false;
      }
      chain.push_back(at);
    }
  }
  return !playWhenThisEnds->endedAnimation;
}

void SC_ButtonSlideAnimation::Update() {
  if (!actNow || endedAnimation) return;
  if (Waiting()) return;
  RectTransform* r = getRect.get();
  // Without a rectangle there is nothing to slide; the label counts as ended so that those chained
  // behind it are not held up.
  if (!r) {
    endedAnimation = true;
    return;
  }
  // The flag, not the handle, records that the sound was made: the source may be gone before the
  // slide ends, and testing the handle would create another.
  if (playSound && !soundMade_) {
    soundMade_ = true;
    slidingAudioSource.reset(ShellSounds::NewLabelSlide());
  }
  if (AudioSource* s = slidingAudioSource.get(); s && playSound && !s->isPlaying() && s->isActiveAndEnabled())
    s->Play();
  Vector2 p = r->anchoredPosition();
  const Vector2 d = originalPosition - p;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  const float step = kSlideSpeed * Time::unscaledDeltaTime();
  // Moves at most one step and lands exactly when the rest is shorter. At 0.02 s per frame the
  // step is 100, so 3120 units take 31 full steps and a last one of 20. A distance of 0 takes the
  // first branch, which avoids dividing by zero.
  p = distance <= step ? originalPosition : p + d * (step / distance);
  r->setAnchoredPosition(p);
  const Vector2 left = originalPosition - p;
  if (std::sqrt(left.x * left.x + left.y * left.y) < kSnapDistance) Arrive();
}

void SC_ButtonSlideAnimation::Arrive() {
  if (AudioSource* s = slidingAudioSource.get(); s && playSound && s->isPlaying()) s->Stop();
  if (RectTransform* r = getRect.get()) r->setAnchoredPosition(originalPosition);
  if (SC_CountAnimation* count = gameObject().GetComponentInChildren<SC_CountAnimation>(true)) {
    // endedAnimation stays false during the count, so Update comes back here each frame; the check
    // keeps Count from being called again.
    if (!count->actNow) count->Count();
    return;  // the count ends this label
  }
  endedAnimation = true;
  // A label that slides at each showing keeps its component enabled for the next one.
  if (!actWhenEnabled) setEnabled(false);
}

void SC_ButtonSlideAnimation::CountEnded() {
  endedAnimation = true;
  if (!actWhenEnabled) setEnabled(false);
}

void SC_ButtonSlideAnimation::Reflect(TypeBuilder<SC_ButtonSlideAnimation>& t) {
  t.Field("slideFrom", &SC_ButtonSlideAnimation::slideFrom)
      .Field("actWhenEnabled", &SC_ButtonSlideAnimation::actWhenEnabled)
      .Field("playSound", &SC_ButtonSlideAnimation::playSound)
      .Field("getRect", &SC_ButtonSlideAnimation::getRect)
      .Field("originalPosition", &SC_ButtonSlideAnimation::originalPosition)
      .Field("actNow", &SC_ButtonSlideAnimation::actNow)
      .Field("endedAnimation", &SC_ButtonSlideAnimation::endedAnimation)
      .Field("playWhenThisEnds", &SC_ButtonSlideAnimation::playWhenThisEnds)
      .Field("slidingAudioSource", &SC_ButtonSlideAnimation::slidingAudioSource);
  t.Operation("SetOffset", &SC_ButtonSlideAnimation::SetOffset).Operation("Animate", &SC_ButtonSlideAnimation::Animate);
}
PLATFORM_REGISTER_TYPE(SC_ButtonSlideAnimation);

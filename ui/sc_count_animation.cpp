/*
 * GetNumber reads the label's own text as the target and shows 0 in its place; Count obtains a
 * sound and raises actNow, after which Update counts up each frame. At the end the component
 * releases the sound, tells a slide animation on the object or above it, and disables itself.
 */
#include "ui/sc_count_animation.hpp"

#include <cmath>
#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/graphic.hpp"
#include "ui/sc_button_slide_animation.hpp"
#include "ui/shell_sounds.hpp"

using namespace platform;

bool SC_CountAnimation::ParseNumber(const std::string& s, float* value) {
  std::string digits;
  // Drops separators, so "1,250" reads as 1250.
  for (char c : s)
    if (c != ',' && c != ' ') digits += c;
  if (digits.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(digits.c_str(), &end);
  // strtof stops at the first character it cannot use, so "12a" fails the end check. It also
  // accepts "inf" and "nan" and turns overflow into infinity, which isfinite rejects. On failure
  // *value is left untouched.
  if (end != digits.c_str() + digits.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

void SC_CountAnimation::Awake() {
  text.reset(GetComponent<Text>());
  if (Text* t = text.get()) originalText = t->text;
}

void SC_CountAnimation::OnEnable() {
  // A finished count keeps its final number when shown again.
  if (!endedAnimation) GetNumber();
}

void SC_CountAnimation::GetNumber() {
  Text* t = text.get();
  if (!t) return;
  if (!ParseNumber(t->text, &originalValue)) {
    log::Always(log::Level::Error, "ui",
                "count animation on '" + gameObject().name() + "': '" + t->text + "' is not a number; counting to 0");
    originalValue = 0;
  }
  targetValue = 0;
  // Overwrites the text, so it must follow the parsing above.
  Show(0);
}

void SC_CountAnimation::Count() {
  if (!countingAudioSource) {
    countingAudioSource.reset(ShellSounds::FindCounting());
    if (!countingAudioSource) {
      countingAudioSource.reset(ShellSounds::NewCounting());
      // Only a source created here is owned; one that was found may be in use elsewhere.
      ownsSound_ = countingAudioSource != nullptr;
    }
  }
  actNow = true;
}

void SC_CountAnimation::Show(float value) {
  // Rounds to a whole number and writes no separators: "1,250" ends as "1250".
  if (Text* t = text.get()) t->text = std::to_string(static_cast<long long>(std::llround(value)));
}

void SC_CountAnimation::Update() {
  if (!actNow || endedAnimation) return;
  AudioSource* sound = countingAudioSource.get();
  if (sound && !sound->isPlaying() && sound->isActiveAndEnabled()) sound->Play();
  // MoveTowards does not pass its target, so a long frame cannot overshoot.
  targetValue = mathf::MoveTowards(targetValue, originalValue, kCountSpeed * Time::unscaledDeltaTime());
  Show(targetValue);
  // A target of 0, as after unreadable text, ends on the first counted frame.
  if (originalValue - targetValue > 0.05f) return;
  if (sound) sound->Stop();
  if (ownsSound_ && sound) Objects::Destroy(&sound->gameObject());
  // Forgetting the source here keeps OnDestroy from destroying it a second time.
  countingAudioSource.reset();
  ownsSound_ = false;
  Show(originalValue);
  endedAnimation = true;
  if (auto* slide = gameObject().GetComponentInParent<SC_ButtonSlideAnimation>()) slide->CountEnded();
  setEnabled(false);
}

void SC_CountAnimation::OnDestroy() {
  // Covers removal in the middle of a count: an owned source is destroyed too, a found one is left
  // alone.
  if (AudioSource* sound = countingAudioSource.get(); sound && ownsSound_) Objects::Destroy(&sound->gameObject());
}

void SC_CountAnimation::Reflect(TypeBuilder<SC_CountAnimation>& t) {
  t.Field("text", &SC_CountAnimation::text)
      .Field("originalText", &SC_CountAnimation::originalText)
      .Field("originalValue", &SC_CountAnimation::originalValue)
      .Field("targetValue", &SC_CountAnimation::targetValue)
      .Field("actNow", &SC_CountAnimation::actNow)
      .Field("endedAnimation", &SC_CountAnimation::endedAnimation)
      .Field("countingAudioSource", &SC_CountAnimation::countingAudioSource);
  t.Operation("GetNumber", &SC_CountAnimation::GetNumber).Operation("Count", &SC_CountAnimation::Count);
}
PLATFORM_REGISTER_TYPE(SC_CountAnimation);

/*
 * Each enable cancels the object's tweens, sets the starting opacity and launches a delayed fade
 * whose updates all go through OnUpdateProcess.
 */
#include "ui/fade_effect_handler.hpp"

#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

void FadeEffectHandler::OnEnable() {
  // A fade left from an earlier showing would otherwise go on writing opacity against the new one.
  Tween::Cancel(&gameObject());
  // Applied before the tween is requested, so the starting opacity already holds while fadeDelay
  // runs.
  SetToDefaultValue();
  RequestToFadeFrom(fadeTime, fadeDelay, fadeAmount);
}

void FadeEffectHandler::SetToDefaultValue() { OnUpdateProcess(_fademode == eFADE_MODE::FadeIn ? 0.0f : 1.0f); }

void FadeEffectHandler::RequestToFadeFrom(float _fd_time, float _fd_delay, float _fd_Amount) {
  const float from = _fademode == eFADE_MODE::FadeIn ? 0.0f : 1.0f;
  Handle<FadeEffectHandler> self(this);
  // Ignores the time scale, so it also runs while the game is paused. With FadeIn, an amount of
  // 0.8 and a time of 2 s, opacity is 0.4 one second after the delay.
  Tween::Value(&gameObject(), from, _fd_Amount, _fd_time)
      .setDelay(_fd_delay)
      .setEase(Ease::Linear)
      .setIgnoreTimeScale(true)
      .setOnUpdate([self](float v) {
        if (self) self->OnUpdateProcess(v);
      });
}

void FadeEffectHandler::OnUpdateProcess(float _value) {
  if (Graphic* g = GetComponent<Graphic>()) g->color.a = _value;
}

void FadeEffectHandler::Reflect(TypeBuilder<FadeEffectHandler>& t) {
  t.Field("_fademode", &FadeEffectHandler::_fademode)
      .Field("fadeAmount", &FadeEffectHandler::fadeAmount)
      .Field("fadeTime", &FadeEffectHandler::fadeTime)
      .Field("fadeDelay", &FadeEffectHandler::fadeDelay);
  t.Operation("SetToDefaultValue", &FadeEffectHandler::SetToDefaultValue)
      .Operation("OnUpdateProcess", &FadeEffectHandler::OnUpdateProcess);
}
PLATFORM_REGISTER_TYPE(FadeEffectHandler);

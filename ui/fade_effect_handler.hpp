#pragma once
// An opacity fade of the object's picture (or text) each time it is shown: from 0 (FadeIn) or 1
// (fadeOut) to `fadeAmount` over `fadeTime` after `fadeDelay`, linear; the colour is kept.

#include "platform/scene/scene.hpp"

class FadeEffectHandler : public platform::Component {
 public:
  enum class eFADE_MODE { FadeIn, fadeOut };

  eFADE_MODE _fademode = eFADE_MODE::FadeIn;
  float fadeAmount = 0;  ///< final opacity
  float fadeTime = 0;    ///< s
  float fadeDelay = 0;   ///< s

  /// Opacity 0 for FadeIn, 1 for fadeOut.
  void SetToDefaultValue();
  void RequestToFadeFrom(float _fd_time, float _fd_delay, float _fd_Amount);
  void OnUpdateProcess(float _value);

  void OnEnable() override;
  static void Reflect(platform::TypeBuilder<FadeEffectHandler>& t);
};

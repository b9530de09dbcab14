#pragma once
// A number that counts up from 0 to what its text said when it was shown, at most 3000 a second of
// unscaled time, with the counting sound; it counts once per component. A text that is not a number
// counts to 0 after one error line.

#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class SC_CountAnimation : public platform::Component {
 public:
  static constexpr float kCountSpeed = 3000.0f;

  platform::Handle<platform::Text> text;
  std::string originalText;
  float originalValue = 0;  ///< the number counted up to
  float targetValue = 0;    ///< the number shown now
  bool actNow = false;
  bool endedAnimation = false;
  platform::Handle<platform::AudioSource> countingAudioSource;

  /// Reads the number to count to from the text and shows 0.
  void GetNumber();
  void Count();

  /// The text as a number, group separators allowed ("1,500" is 1500); false when it is none.
  static bool ParseNumber(const std::string& text, float* value);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(platform::TypeBuilder<SC_CountAnimation>& t);

 private:
  void Show(float value);
  bool ownsSound_ = false;
};

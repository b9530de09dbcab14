#pragma once
// A label that slides in from off-screen and may then count up its number.
//
// When created the label is put off-screen (SetOffset). Animate() starts the slide: every frame it
// moves its anchored position towards the resting place by at most 5000 units × the unscaled frame
// time, so it runs at full speed while the game is paused; within 0.05 it snaps. A count animation on
// the label or below it then counts up, and the label has ended once the count has. A label with
// `playWhenThisEnds` waits until that one has ended, so chained labels come in one after another.

#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"

namespace platform {
class RectTransform;
}

class SC_ButtonSlideAnimation : public platform::Component {
 public:
  enum class SlideFrom { Left, Right, Top, Buttom };

  /// Units per second of unscaled time.
  static constexpr float kSlideSpeed = 5000.0f;
  static constexpr float kSnapDistance = 0.05f;

  SlideFrom slideFrom = SlideFrom::Left;
  bool actWhenEnabled = false;  ///< slide in each time the object is shown
  bool playSound = true;        ///< the slide sound plays while the label moves
  platform::Handle<platform::RectTransform> getRect;
  platform::Vector2 originalPosition;  ///< the resting anchored position
  bool actNow = false;
  bool endedAnimation = false;
  platform::Handle<SC_ButtonSlideAnimation> playWhenThisEnds;
  platform::Handle<platform::AudioSource> slidingAudioSource;

  void SetOffset();
  void Animate();
  /// Called by the count animation of this label when it has counted up.
  void CountEnded();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  static void Reflect(platform::TypeBuilder<SC_ButtonSlideAnimation>& t);

 private:
  /// True while the label must wait for `playWhenThisEnds`. A chain that loops back is reported once
  /// and waits for nothing.
  bool Waiting();
  void Arrive();
  bool chainChecked_ = false;
  bool chainLoops_ = false;
  bool soundMade_ = false;  ///< the slide sound of this slide was made (it removes itself when done)
};

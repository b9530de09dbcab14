#pragma once
// The crash lands: at the player vehicle's first impact faster than `minImpactSpeed` km/h, game
// time runs at `slowScale` for `realSeconds` of real time, and every sound's pitch follows. Once per
// run (per scene load). Off in headless runs unless `playInHeadless` is set, so scripted and
// balance runs stay as they were.
//   {"class": "C_SlowMotion", "slowScale": 0.3, "realSeconds": 0.5, "minImpactSpeed": 40}

#include "platform/scene/scene.hpp"

class C_SlowMotion : public platform::Component {
 public:
  float slowScale = 0.3f;
  float realSeconds = 0.5f;
  float minImpactSpeed = 40.0f;
  bool playInHeadless = false;

  /// Real seconds of slow motion left; 0 when time runs as usual.
  float remaining() const { return remaining_; }
  bool played() const { return played_; }

  void Update() override;
  void OnDisable() override;

  static void Reflect(platform::TypeBuilder<C_SlowMotion>& t);

 private:
  void Slow(float scale);
  bool played_ = false;
  bool wasCrashed_ = false;
  float lastSpeed_ = 0;
  float remaining_ = 0;
  float scaleBefore_ = 1;
};

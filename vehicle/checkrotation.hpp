#pragma once
// The flip counter on a player vehicle: counts how far its object turns over about pitch and roll
// (from the platform's Euler decomposition) and reports every new half turn to the session's flip
// event, ×1000 for pitch and ×100 for roll. Only decreasing angles count: for pitch, the nose going up
// and over. Both axes share one half-turn count and one threshold.

#include "platform/scene/scene.hpp"

class Checkrotation : public platform::Component {
 public:
  int flips = 0;
  float fliptest = 0;
  float deltaRotation = 0, deltaRotationz = 0;
  float currentRotation = 0, currentRotationz = 0;
  float WindupRotation = 0, WindupRotationz = 0;

  void FixedUpdate() override;
  /// One step of the counter for the given reported pitch (x) and roll (z) Euler angles.
  void Count(float pitchDegrees, float rollDegrees);

  static void Reflect(platform::TypeBuilder<Checkrotation>& t);

 private:
  void CountAxis(float angle, float& current, float& delta, float& windup, int points);
};

/*
 * Each physics step adds the object's backward turn to two running sums, pitch first and then
 * roll, and raises the flip event when either sum reaches a half turn beyond the shared threshold.
 * Nothing here resets the sums or the threshold.
 */
#include "vehicle/checkrotation.hpp"

#include <cmath>
#include <string>

#include "vehicle/session_hooks.hpp"

using namespace platform;

void Checkrotation::FixedUpdate() {
  Vector3 e = transform().eulerAngles();
  Count(e.x, e.z);
}

void Checkrotation::Count(float pitchDegrees, float rollDegrees) {
  CountAxis(pitchDegrees, currentRotation, deltaRotation, WindupRotation, 1000);
  CountAxis(rollDegrees, currentRotationz, deltaRotationz, WindupRotationz, 100);
}

void Checkrotation::CountAxis(float angle, float& current, float& delta, float& windup, int points) {
  delta = current - angle;
  current = angle;
  // Undoes the jump at 0/360: going from 10 to 350 gives -340, which becomes 20 degrees of counted
  // turn.
  if (delta < -180.0f) delta += 360.0f;
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < 0.0f) delta = 0.0f;
  windup += delta;
  flips = static_cast<int>(std::floor(windup / 180.0f));
  // The first call only moves the threshold from 0 to 1. A pitch windup of 200 then gives flips 1,
  // raises 1000 and moves it to 2. It advances even without listeners, so that half turn is not
  // reported later.
  if (fliptest <= static_cast<float>(flips)) {
    fliptest += 1.0f;
    if (fliptest > 1.0f && !SessionEvents::_checkflipnowevent.empty()) {
      log::Debug("Checkrotation", "half turn " + std::to_string(flips) + ": flip bonus " + std::to_string(flips * points));
      SessionEvents::_checkflipnowevent.Raise(flips * points);
    }
  }
}

void Checkrotation::Reflect(TypeBuilder<Checkrotation>& t) {
  t.Field("flips", &Checkrotation::flips)
      .Field("fliptest", &Checkrotation::fliptest)
      .Field("deltaRotation", &Checkrotation::deltaRotation)
      .Field("deltaRotationz", &Checkrotation::deltaRotationz)
      .Field("currentRotation", &Checkrotation::currentRotation)
      .Field("currentRotationz", &Checkrotation::currentRotationz)
      .Field("WindupRotation", &Checkrotation::WindupRotation)
      .Field("WindupRotationz", &Checkrotation::WindupRotationz);
}
PLATFORM_REGISTER_TYPE(Checkrotation);

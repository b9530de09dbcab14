/*
 * Slows game time and sound pitch together on a hard crash, then puts both back. Update compares
 * the car's crash flag and speed with those of the previous frame, and Slow applies the scale.
 */
#include "vehicle/c_slow_motion.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/device/device.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;

void C_SlowMotion::Update() {
  if (remaining_ > 0) {
    // Unscaled time keeps the countdown in real seconds while the game itself is slowed.
    remaining_ -= Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
      remaining_ = 0;
      Slow(scaleBefore_);
    }
  }
  if (Device::headless() && !playInHeadless) return;
  const C_CarController* car = Objects::FindObjectOfType<C_CarController>();
  if (!car) return;
  // The speed of the frame before the impact: the crash itself has already slowed the body.
  if (!played_ && car->isCrashed && !wasCrashed_ && lastSpeed_ >= minImpactSpeed) {
    played_ = true;
    remaining_ = realSeconds;
    scaleBefore_ = Time::timeScale();
    Slow(slowScale);
  }
  // Stored after the check above, so that the check still sees the previous frame's values.
  wasCrashed_ = car->isCrashed;
  lastSpeed_ = car->speed;
}

void C_SlowMotion::OnDisable() {
  // Disabling the component mid-effect would stop the countdown, so the earlier time scale is
  // restored here.
  if (remaining_ > 0) {
    remaining_ = 0;
    Slow(scaleBefore_);
  }
}

void C_SlowMotion::Slow(float scale) {
  Time::setTimeScale(scale);
  if (Engine::Exists()) Engine::Get().System<AudioSystem>().engine().SetMasterPitch(scale);
}

void C_SlowMotion::Reflect(TypeBuilder<C_SlowMotion>& t) {
  t.Field("slowScale", &C_SlowMotion::slowScale)
      .Field("realSeconds", &C_SlowMotion::realSeconds)
      .Field("minImpactSpeed", &C_SlowMotion::minImpactSpeed)
      .Field("playInHeadless", &C_SlowMotion::playInHeadless);
  t.Property("remaining", [](const C_SlowMotion& s) { return s.remaining(); });
  t.Property("played", [](const C_SlowMotion& s) { return s.played(); });
}
PLATFORM_REGISTER_TYPE(C_SlowMotion);

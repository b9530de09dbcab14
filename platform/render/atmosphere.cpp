/*
 * Feeds a scene's sky, fog and shadow settings into the frame's lighting. Enabling registers the
 * component with the RenderSystem and disabling takes it out again. Update changes nothing but the
 * cloud drift, which Apply then copies out with the authored values.
 */
#include "platform/render/atmosphere.hpp"

#include "platform/core/time.hpp"
#include "platform/render/render_system.hpp"

namespace platform {

void Atmosphere::OnEnable() { Engine::Get().System<RenderSystem>().Add(*this); }

void Atmosphere::OnDisable() {
  // Disabling can happen after the engine is gone, so its existence is checked before the
  // RenderSystem is looked up.
  if (Engine::Exists()) Engine::Get().System<RenderSystem>().Remove(*this);
}

// Summing per frame means a new cloudSpeed alters the pace without a jump. At x speed 0.004, ten
// seconds add 0.04.
void Atmosphere::Update() { drift_ += cloudSpeed * Time::deltaTime(); }

void Atmosphere::Apply(render::Lighting& lighting) const {
  render::Sky& sky = lighting.sky;
  sky.enabled = true;
  sky.zenith = zenith;
  sky.horizon = horizon;
  sky.below = below;
  sky.sunColor = sunColor;
  sky.sunSize = sunSize;
  sky.sunGlow = sunGlow;
  sky.cloudCover = cloudCover;
  sky.cloudScale = cloudScale;
  sky.cloudColor = cloudColor;
  sky.cloudDrift = drift_;
  // Alpha is the switch here: at 0 the caller's groundAmbient stays.
  if (groundLight.a > 0) lighting.groundAmbient = groundLight;
  if (fogEnd > 0) {
    lighting.fog.mode = render::FogMode::Linear;
    lighting.fog.color = horizon;
    lighting.fog.start = fogStart;
    lighting.fog.end = fogEnd;
  }
  lighting.shadows.enabled = shadows;
  lighting.shadows.focusDistance = shadowDistance;
  lighting.shadows.radius = shadowRadius;
  lighting.shadows.strength = shadowStrength;
}

void Atmosphere::Reflect(TypeBuilder<Atmosphere>& t) {
  // These strings are the keys used in scene data, so renaming one breaks scenes that set it.
  t.Field("zenith", &Atmosphere::zenith)
      .Field("horizon", &Atmosphere::horizon)
      .Field("below", &Atmosphere::below)
      .Field("groundLight", &Atmosphere::groundLight)
      .Field("sunSize", &Atmosphere::sunSize)
      .Field("sunGlow", &Atmosphere::sunGlow)
      .Field("sunColor", &Atmosphere::sunColor)
      .Field("cloudCover", &Atmosphere::cloudCover)
      .Field("cloudScale", &Atmosphere::cloudScale)
      .Field("cloudColor", &Atmosphere::cloudColor)
      .Field("cloudSpeed", &Atmosphere::cloudSpeed)
      .Field("fogStart", &Atmosphere::fogStart)
      .Field("fogEnd", &Atmosphere::fogEnd)
      .Field("shadows", &Atmosphere::shadows)
      .Field("shadowDistance", &Atmosphere::shadowDistance)
      .Field("shadowRadius", &Atmosphere::shadowRadius)
      .Field("shadowStrength", &Atmosphere::shadowStrength);
}
PLATFORM_REGISTER_TYPE(Atmosphere);

}  // namespace platform

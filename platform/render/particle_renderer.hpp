#pragma once
// Draws the particles of the ParticleSystem on its object as camera-facing quads, in the scene's
// render pass. Only three things of its material count: `color` (multiplies each particle's colour),
// `mainTexture` (none: a soft round spot) and `renderMode` (Additive adds light, as flames and sparks
// do; Transparent and Opaque blend by alpha, far particles first). In scene files:
//   {"class": "ParticleSystemRenderer", "material": {"color": "#ffffff", "renderMode": 2}}

#include <vector>

#include "platform/render/material.hpp"
#include "platform/render/render_device.hpp"
#include "platform/render/renderer.hpp"

namespace platform {

class ParticleSystemRenderer : public Renderer {
 public:
  Material material;
  /// Seconds of travel each particle is stretched along (0: round quads). Sparks as streaks:
  ///   {"class": "ParticleSystemRenderer", "velocityScale": 0.04, "material": {...}}
  float velocityScale = 0;

  /// The box around the live particles, each with its size; a point at the object without any.
  Bounds bounds() const override;
  void Render(RenderSystem& system) override;

  static void Reflect(TypeBuilder<ParticleSystemRenderer>& t);

 private:
  std::vector<render::ParticleQuad> quads_;  // kept between frames to spare the allocation
};

}  // namespace platform

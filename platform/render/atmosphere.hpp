#pragma once
// The look of a scene's air: the sky behind it (gradient, sun, clouds), the light thrown back by the
// ground, distance fog and the sun's shadows. One per scene, authored as data:
//   {"class": "Atmosphere", "zenith": "#4a7fd0", "horizon": "#c8dcf0", "groundLight": "#506040",
//    "fogStart": 120, "fogEnd": 600, "cloudCover": 0.4, "shadows": true}
// The fog takes the horizon's colour, so far land melts into the sky.

#include "platform/render/view.hpp"
#include "platform/scene/reflect.hpp"

namespace platform {

class Atmosphere : public Component {
 public:
  Color zenith{0.30f, 0.52f, 0.88f, 1.0f};
  Color horizon{0.78f, 0.86f, 0.95f, 1.0f};
  Color below{0.45f, 0.50f, 0.45f, 1.0f};
  /// Ambient on faces turned down; alpha 0: the scene's ambient everywhere.
  Color groundLight{0, 0, 0, 0};
  float sunSize = 1.6f;
  float sunGlow = 0.6f;
  Color sunColor{1.0f, 0.95f, 0.85f, 1.0f};
  float cloudCover = 0.4f;
  float cloudScale = 0.35f;
  Color cloudColor = Color::white();
  /// How fast the clouds drift, in pattern units per second of game time.
  Vector2 cloudSpeed{0.004f, 0.002f};
  /// 0 switches the fog off.
  float fogEnd = 700.0f;
  float fogStart = 150.0f;
  bool shadows = true;
  float shadowDistance = 18.0f;
  float shadowRadius = 30.0f;
  float shadowStrength = 0.6f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Writes this atmosphere into the frame's lighting.
  void Apply(render::Lighting& lighting) const;

  static void Reflect(TypeBuilder<Atmosphere>& t);

 private:
  Vector2 drift_;
};

}  // namespace platform

#pragma once
// A light on a scene object. The renderer lights the scene with one directional light (shining along
// its object's forward): the brightest enabled one on an active object. Point and spot lights are
// kept as data and not drawn.

#include "platform/scene/reflect.hpp"

namespace platform {

class Light : public Component {
 public:
  enum class Type { Spot = 0, Directional = 1, Point = 2 };

  Type type = Type::Directional;
  Color color = Color::white();
  float intensity = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Light>& t);
};

}  // namespace platform

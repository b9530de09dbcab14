#pragma once
// Tints the dust the player vehicle's wheels throw up with the colour of the level's ground, so it
// reads on grass, sand, snow and asphalt alike. One per level scene:
//   {"class": "C_GroundDust", "color": [0.8, 0.7, 0.5, 1]}

#include "platform/scene/scene.hpp"

class C_GroundDust : public platform::Component {
 public:
  platform::Color color = platform::Color::white();

  void Update() override;

  static void Reflect(platform::TypeBuilder<C_GroundDust>& t);
};

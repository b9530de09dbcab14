#pragma once
// Hides its object `Timevalue` seconds after each showing; showing it again restarts the time.

#include "platform/scene/scene.hpp"

class Disableit : public platform::Component {
 public:
  float Timevalue = 1.0f;  ///< s

  void Disableobjnow();
  void OnEnable() override;
  static void Reflect(platform::TypeBuilder<Disableit>& t);
};

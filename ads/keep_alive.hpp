#pragma once
// Keeps its object (the root of its hierarchy) across scene loads, from the moment it is created.

#include "platform/scene/scene.hpp"

class KeepAlive : public platform::Component {
 public:
  void Awake() override;
  static void Reflect(platform::TypeBuilder<KeepAlive>& t);
};

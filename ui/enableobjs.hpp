#pragma once
// Shows a set of objects when its own object is created.

#include <vector>

#include "platform/scene/scene.hpp"

class Enableobjs : public platform::Component {
 public:
  std::vector<platform::Handle<platform::GameObject>> Allobjs;

  void Awake() override;
  static void Reflect(platform::TypeBuilder<Enableobjs>& t);
};

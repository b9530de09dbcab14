#pragma once
// A short-lived points label: shows a number and removes itself `lifeTime` seconds after it appears.

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class C_UIPoints : public platform::Component {
 public:
  /// Found on the object or its children when the object is created.
  platform::Handle<platform::Text> text;
  float lifeTime = 1;

  void Display(int points);

  void Awake() override;
  void OnEnable() override;

  static void Reflect(platform::TypeBuilder<C_UIPoints>& t);
};

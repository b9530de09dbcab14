#pragma once
// Marks a trigger volume as the launch trigger of the course: the vehicle that enters it is launched.

#include "platform/scene/scene.hpp"

class C_Launcher : public platform::Component {
 public:
  static void Reflect(platform::TypeBuilder<C_Launcher>&) {}
};

#pragma once
// The first launch's switch to full screen: leave full screen now, enter it 1 s later and write 1
// to "EnableFullScreen", once per installation. A screen mode the player named (on the command line,
// in the settings file or in the settings page) is honoured: then the switch only writes the key.

#include "platform/scene/scene.hpp"

class FullScreenController : public platform::Component {
 public:
  static constexpr const char* kEnableFullScreen = "EnableFullScreen";

  void ShowFullScreen();
  void Awake() override;
  static void Reflect(platform::TypeBuilder<FullScreenController>& t);
};

#pragma once
// The more-games panel: each time it comes up it shows the next game of the more-games list
// (position kept in "LastShownMGIndex") and pops in; a tap opens that game's store link.

#include "platform/scene/scene.hpp"

namespace platform {
class Image;
}

class OtherGameController : public platform::Component {
 public:
  static constexpr const char* kLastShownKey = "LastShownMGIndex";

  /// Shows the game's picture; the panel is a button bound to MGBtnClick.
  platform::Handle<platform::Image> OtherGameImage;
  /// The game shown now.
  int OtherGameIndex = 0;

  void Close();
  void MGBtnClick();

  void OnEnable() override;

  static void Reflect(platform::TypeBuilder<OtherGameController>& t);
};

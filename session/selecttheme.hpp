#pragma once
// The level page: ten level buttons with lock marks, the level trial for a locked level (a rewarded
// video), and the tutorial's level step that offers level 2.

#include <vector>

#include "platform/scene/scene.hpp"

namespace platform {
class Button;
class ScrollRect;
}  // namespace platform

class Selecttheme : public platform::Component {
 public:
  /// Level of the pending level trial; −1 when none.
  static int Temporaryunlockedtheme;

  /// Level last pressed on the page (outside the tutorial).
  int _Themeindex = 0;
  /// Lock mark of each level; index = level − 1.
  std::vector<platform::Handle<platform::GameObject>> Lockedobjs;
  /// The level buttons; index = level − 1; each is bound to Changetheme with its level.
  std::vector<platform::Handle<platform::Button>> Alllevels;
  /// The tutorial's hand pointing at level 2.
  platform::Handle<platform::GameObject> Levelhandsymbol;
  platform::Handle<platform::ScrollRect> Levelslider;

  /// A level button was pressed.
  void Changetheme(int themeindex);
  /// The level trial's reward: loads the pressed level.
  void Trytheme();

  void OnEnable() override;

  static void Reflect(platform::TypeBuilder<Selecttheme>& t);
};

#pragma once
// The share prompt: its share button hands the game's link to the share sheet; the close button
// comes 2.5 s after the page.

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class SharePage : public platform::Component {
 public:
  static platform::Handle<SharePage> instance;

  platform::Handle<platform::GameObject> PopUp;
  platform::Handle<platform::GameObject> CloseBtn;
  platform::Handle<platform::Text> Desc;

  void Open();
  void ShareClick();
  void Close();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<SharePage>& t);
};

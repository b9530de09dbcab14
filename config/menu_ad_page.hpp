#pragma once
// The menu promotion: a full-screen picture of another game of the publisher with a close button,
// shown at most once per launch over the main menu (AdManager decides when). Its picture fades in
// over 1 s of real time; the close button pops in 2.5 s after the page. A tap on the picture opens
// the promoted link and closes the page; closing brings the banner back.

#include "platform/scene/scene.hpp"

namespace platform {
class RawImage;
}

class MenuAdPage : public platform::Component {
 public:
  /// The page of the running game; set when it is created.
  static platform::Handle<MenuAdPage> instance;

  /// The panel shown and hidden (a child of this object, so delayed calls run while it is hidden).
  platform::Handle<platform::GameObject> Page;
  /// Shows the promotion's picture; the whole picture is a button bound to MenuAdClick.
  platform::Handle<platform::RawImage> MenuAdImg;
  platform::Handle<platform::GameObject> CloseBtn;

  /// Shows the page after AdManager.menuAdDelay seconds.
  void Open();
  /// Shows the page now, unless the player has left the main menu meanwhile.
  void showMenuAd();
  void Close();
  void MenuAdClick();
  /// Puts AdManager.MenuAdTexture into MenuAdImg.
  void SetMenuAdTexture();
  bool isShown() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(platform::TypeBuilder<MenuAdPage>& t);

 private:
  /// A promotion still waiting for its delay is dropped when another scene comes.
  void OnSceneLoaded(platform::Scene& scene, int buildIndex);
  void ReleaseBanner();
  bool subscribed_ = false;
};

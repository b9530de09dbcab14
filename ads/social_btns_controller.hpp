#pragma once
// The follow panel: one follow button at a time (Facebook, YouTube, Twitter, Instagram), cycling
// through the services the player has not used yet, starting after the last one shown
// ("ScocialBtnType"). A service counts as used when its key ("FacebookUsed", …) reads "true".

#include <array>

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class SocialBtnsController : public platform::Component {
 public:
  static platform::Handle<SocialBtnsController> instance;
  static constexpr const char* kNextTypeKey = "ScocialBtnType";
  /// The used-keys in button-type order (0 Facebook, 1 YouTube, 2 Twitter, 3 Instagram).
  static constexpr std::array<const char*, 4> kUsedKeys = {"FacebookUsed", "YoutubeUsed", "TwitterUsed",
                                                           "InstagramUsed"};

  platform::Handle<platform::GameObject> FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
  platform::Handle<platform::Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
  int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
  /// The button type being looked at.
  int BtnType = 0;
  /// A button shows after the last choice.
  bool IsFoundPossibility = false;

  static bool Used(int buttonType);

  void Open();
  void Close();
  void FacebookBtnClick();
  void YoutubeBtnClick();
  void TwitterBtnClick();
  void InstagramBtnClick();

  void Awake() override;
  void OnEnable() override;
  static void Reflect(platform::TypeBuilder<SocialBtnsController>& t);

 private:
  void ChooseButton();
  platform::Handle<platform::GameObject>& ButtonOf(int buttonType);
  bool opening_ = false;
};

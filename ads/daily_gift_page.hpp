#pragma once
// The daily gift: 1000 coins, or 2000 after a rewarded video watched to its reward. Opening the page
// restarts the daily clock, whether or not the player claims.

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class DailyGiftPage : public platform::Component {
 public:
  static platform::Handle<DailyGiftPage> Instance;
  static constexpr int kGift = 1000;

  platform::Handle<platform::GameObject> PopUp;
  platform::Handle<platform::GameObject> ClaimDouble;
  platform::Handle<platform::GameObject> Claim;
  platform::Handle<platform::GameObject> CloseBtn;
  platform::Handle<platform::GameObject> CoinEffect;
  /// Shows CoinsCount (optional).
  platform::Handle<platform::Text> CoinsTxt;
  /// The gift: 1000 when the page opens, 2000 after a watched video.
  int CoinsCount = kGift;

  void Open();
  void ClaimBtnClick();
  void ClaimVideoBtnClick();
  void Close();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<DailyGiftPage>& t);

 private:
  void VideoResult(bool rewarded);
  void SetButtons(bool interactable);
  void ShowCount();
  bool paid_ = false;
};

#pragma once
// The gift box after a level: watch a video for a coin gift drawn from AdManager.GiftBoxCoinsList,
// then the coins-won page shows it. The close button comes 1.5 s after the page.

#include "platform/scene/scene.hpp"

class GiftBoxPopUp : public platform::Component {
 public:
  static platform::Handle<GiftBoxPopUp> instance;

  platform::Handle<platform::GameObject> PopUp;
  platform::Handle<platform::GameObject> ContinueBtn;
  platform::Handle<platform::GameObject> NoThanksBtn;

  void Open();
  /// Asks for the video; the button stays off until the video is skipped or not there.
  void ContinueBtnClick();
  void NoThanksBtnClick();
  void Close();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<GiftBoxPopUp>& t);

 private:
  void VideoResult(bool rewarded);
};

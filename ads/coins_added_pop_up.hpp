#pragma once
// The coins-won page: shows an amount with a plain claim and a doubled claim for another video.
// Every claim credits exactly the number its toast announces, once: both claim buttons go off at
// the first press, and the doubled one comes back only when its video was skipped or not there.

#include "ads/callbacks_controller.hpp"
#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class CoinsAddedPopUp : public platform::Component {
 public:
  static constexpr const char* kAddedSuffix = " coins added successfully";
  static platform::Handle<CoinsAddedPopUp> instance;

  platform::Handle<platform::GameObject> PopUp;
  platform::Handle<platform::GameObject> ClaimBtn;
  platform::Handle<platform::GameObject> Claim2XBtn;
  platform::Handle<platform::Text> Desc;
  platform::Handle<platform::Text> RewardDesc;
  /// The amount shown.
  int gotCoins = 0;

  void Open(int Coins, RewardDescType rewardType);
  void ClaimBtnClick();
  void Claim2XBtnClick();
  void Close();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<CoinsAddedPopUp>& t);

 private:
  void Credit(int coins);
  void DoubledResult(bool rewarded);
  RewardDescType reason_ = RewardDescType::Other;
};

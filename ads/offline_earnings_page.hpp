#pragma once
// The coins earned while the player was away: 200 per whole hour since the page last opened, at
// most 1000. A plain claim credits the amount shown; the doubled claim plays a rewarded video and
// credits twice the amount when it was watched to its reward, the amount once otherwise.

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class OfflineEarningsPage : public platform::Component {
 public:
  static platform::Handle<OfflineEarningsPage> Instance;
  static constexpr int kCoinsPerHour = 200;
  static constexpr int kMaxCoins = 1000;

  platform::Handle<platform::GameObject> PopUp;
  platform::Handle<platform::GameObject> ClaimDouble;
  platform::Handle<platform::GameObject> Claim;
  platform::Handle<platform::Text> CoinsTxt;
  platform::Handle<platform::GameObject> CoinsBlastEffect;
  /// The earnings computed by the last Open (what the page shows).
  int offlineEarningcount = 0;

  /// The earnings for `hours` away: whole hours × 200, from 0 (a clock moved back, a damaged time)
  /// to 1000.
  static int EarningsFor(double hours);

  /// Shows the earnings for `Hours` and restarts the offline clock.
  void Open(double Hours);
  void ClaimBtnClick();
  void Claim_DoubleClick();
  void Close();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<OfflineEarningsPage>& t);

 private:
  void Pay(int coins);
  void VideoResult(bool rewarded);
  void SetButtons(bool interactable);
  bool paid_ = false;
};

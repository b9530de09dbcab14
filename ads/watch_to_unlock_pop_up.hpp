#pragma once
// Watch a video to unlock one offered vehicle. The offered ids are catalogue vehicle indexes: a
// watched offer stores "Sportbike_" + id and makes the player own that vehicle. After a reward the
// page shows the success view every time it opens until the app restarts.

#include <vector>

#include "platform/scene/scene.hpp"

class WatchToUnlockPopUp : public platform::Component {
 public:
  static platform::Handle<WatchToUnlockPopUp> instance;

  platform::Handle<platform::GameObject> PopUp;
  /// Closes the offer; its first child holds the label.
  platform::Handle<platform::GameObject> NoThanksBtn;
  platform::Handle<platform::GameObject> WatchTounlockPop;
  platform::Handle<platform::GameObject> CongratulationsPop;
  /// The watch button of the offer view (turned off while its video runs).
  platform::Handle<platform::GameObject> WatchBtn;
  bool IsShowUnlockedPop = false;
  /// One display model per offered item, in the order of UnlockUpgradeIndexs.
  std::vector<platform::Handle<platform::GameObject>> AllUpgrades;
  int SelectedUpgradeIndex = 0;
  std::vector<int> UnlockUpgradeIndexs;

  void Open();
  void WatchToUnlockBtnClick();
  void ContinueBtnClick();
  void Close();

  /// Every offered item is unlocked (an empty list counts as all).
  bool AllUnlocked() const;
  /// The position of the next locked item from the stored "CurrentUpgradeIndex" on (stored back).
  int NextLockedIndex() const;

  void Awake() override;
  static void Reflect(platform::TypeBuilder<WatchToUnlockPopUp>& t);

 private:
  void ShowItem();
  void VideoResult(bool rewarded);
};

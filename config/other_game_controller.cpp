/*
 * Shows the next picture of AdManager's list each time the object is enabled, keeping the position
 * in PlayerPrefs so the rotation carries on. MGBtnClick uses the same OtherGameIndex to look up
 * the link, so MgImgList and MgLinkToList must be in the same order.
 */
#include "config/other_game_controller.hpp"

#include "ads/ad_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/texture.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "config";
}

void OtherGameController::OnEnable() {
  const AdManager* ads = AdManager::instance.get();
  const std::size_t count = ads ? ads->MgImgList.size() : 0;
  log::Debug(kTag, "more games: " + std::to_string(count) + " pictures");
  if (!ads || ads->MgImgLinkList.empty() || ads->MgImgList.empty()) {
    gameObject().SetActive(false);
    return;
  }
  // A stored position below −1 (a damaged store) reads as "none shown yet".
  const int last = std::max(PlayerPrefs::GetInt(kLastShownKey, -1), -1);
  OtherGameIndex = last + 1;
  // With 3 pictures a stored 2 gives 3, which wraps to 0; a list that has become shorter also
  // restarts at 0.
  if (OtherGameIndex >= static_cast<int>(count)) OtherGameIndex = 0;
  // Stored before the picture is checked, so an empty entry is passed over next time and does not
  // block the rotation.
  PlayerPrefs::SetInt(kLastShownKey, OtherGameIndex);

  const auto& picture = ads->MgImgList[static_cast<std::size_t>(OtherGameIndex)];
  if (!picture) {
    gameObject().SetActive(false);
    return;
  }
  if (Image* image = OtherGameImage.get()) image->SetSprite(Sprite::Create(picture, {}, {0, 0}));
  // Shrunk at once, so the picture is not seen at full size during the 0.3 s delay.
  transform().setLocalScale({0, 0, 0});
  Tween::Scale(&gameObject(), {1, 1, 1}, 1.0f).setFrom({0, 0, 0}).setDelay(0.3f).setEase(Ease::Spring);
}

void OtherGameController::Close() { gameObject().SetActive(false); }

void OtherGameController::MGBtnClick() {
  const AdManager* ads = AdManager::instance.get();
  // The link list has its own length: with 3 pictures and 2 links, index 2 ends in the error
  // branch.
  if (ads && OtherGameIndex >= 0 && OtherGameIndex < static_cast<int>(ads->MgLinkToList.size())) {
    const std::string& link = ads->MgLinkToList[static_cast<std::size_t>(OtherGameIndex)];
    log::Debug(kTag, "MGBtnClick url=" + link);
    Device::OpenURL(link);
  } else {
    log::Error(kTag, "more games: no store link for game " + std::to_string(OtherGameIndex + 1));
  }
  Close();
}

void OtherGameController::Reflect(TypeBuilder<OtherGameController>& t) {
  t.Field("OtherGameImage", &OtherGameController::OtherGameImage).Field("OtherGameIndex", &OtherGameController::OtherGameIndex);
  t.Operation("Close", &OtherGameController::Close).Operation("MGBtnClick", &OtherGameController::MGBtnClick);
}
PLATFORM_REGISTER_TYPE(OtherGameController);

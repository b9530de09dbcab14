// AdManager's rate, share and follow operations and the outside links of the publisher account.

#include "ads/ad_manager.hpp"
#include "ads/native_share_hook.hpp"
#include "ads/social_btns_controller.hpp"
#include "platform/device/device.hpp"
#include "platform/device/settings.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/share/share_sheet.hpp"

using namespace platform;

namespace {
struct ShareTarget {
  Handle<Component> owner;
  std::function<void()> share;
};
ShareTarget& Target() {
  static ShareTarget target;
  return target;
}

/// Opens the maker's page on a service, marks the service used and starts its reward.
void Follow(AdManager& manager, const std::string& page, const char* usedKey, int rewardCoins) {
  Device::OpenURL(page);
  PlayerPrefs::SetString(usedKey, "true");
  if (rewardCoins > 0) manager.AddCoinsWithDelay(2, rewardCoins, RewardDescType::Sharing);
}
}  // namespace

void NativeShareHook::Install(Component* owner, std::function<void()> share) {
  Target() = {Handle<Component>(owner), std::move(share)};
}

bool NativeShareHook::Share() {
  ShareTarget& t = Target();
  if (!t.owner || !t.share) return false;
  t.share();
  return true;
}

void AdManager::ShowSharePopUp() { PopUpPages::Open(PopUpPage::Share); }

void AdManager::FacebookShare(int /*rewardCoins*/) {
  if (!NativeShareHook::Share()) log::Warning("prompts", "no share controller in this scene");
}

void AdManager::FBLike(int rewardCoins) {
  Follow(*this, Settings::Get().facebookPage, SocialBtnsController::kUsedKeys[0], rewardCoins);
}
void AdManager::YoutubeSubscribe(int rewardCoins) {
  Follow(*this, Settings::Get().youtubePage, SocialBtnsController::kUsedKeys[1], rewardCoins);
}
void AdManager::TwitterFollow(int rewardCoins) {
  Follow(*this, Settings::Get().twitterPage, SocialBtnsController::kUsedKeys[2], rewardCoins);
}
void AdManager::InstagramFollow(int rewardCoins) {
  Follow(*this, Settings::Get().instagramPage, SocialBtnsController::kUsedKeys[3], rewardCoins);
}

void AdManager::ShowSocialBtns() {
  if (SocialBtnsController* panel = SocialBtnsController::instance.get()) panel->Open();
}
void AdManager::HideSocialBtns() {
  if (SocialBtnsController* panel = SocialBtnsController::instance.get()) panel->Close();
}

void AdManager::PrivayPolicyClick() {
  const Settings& s = Settings::Get();
  switch (_GameAccnt) {
    case GameAccount::Quillmoor: Device::OpenURL(s.privacyPolicyQuillmoor + "PrivacyPolicy.html"); break;
    case GameAccount::Brindlecap: Device::OpenURL(s.privacyPolicyBrindlecap + "PrivacyPolicy.html"); break;
  }
}

void AdManager::ShowMoreGames() {
  const Settings& s = Settings::Get();
  switch (_GameAccnt) {
    case GameAccount::Quillmoor: Device::OpenURL(s.developerPageQuillmoor); break;
    case GameAccount::Brindlecap: Device::OpenURL(s.developerPageBrindlecap); break;
  }
}

void AdManager::ShareIT() {
  Sharing::CallAndroidStatic("com.velkor.webviewhandler.WebViewActivity", "shareIt",
                             static_cast<int>(RewardDescType::Sharing));
}

void AdManager::ReflectPrompts(TypeBuilder<AdManager>& t) {
  using A = AdManager;
  t.Operation("ShowSharePopUp", &A::ShowSharePopUp)
      .Operation("FacebookShare", &A::FacebookShare)
      .Operation("FBLike", &A::FBLike)
      .Operation("YoutubeSubscribe", &A::YoutubeSubscribe)
      .Operation("TwitterFollow", &A::TwitterFollow)
      .Operation("InstagramFollow", &A::InstagramFollow)
      .Operation("ShowSocialBtns", &A::ShowSocialBtns)
      .Operation("HideSocialBtns", &A::HideSocialBtns)
      .Operation("PrivayPolicyClick", &A::PrivayPolicyClick)
      .Operation("ShowMoreGames", &A::ShowMoreGames)
      .Operation("ShareIT", &A::ShareIT);
}

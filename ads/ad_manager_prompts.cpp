// AdManager's rate, share and follow operations and the outside links of the publisher account.

#include "ads/ad_manager.hpp"
#include "ads/native_share_hook.hpp"
#include "ads/prompt_settings.hpp"
#include "ads/social_btns_controller.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/share/share_sheet.hpp"

using namespace platform;

namespace {
// The owner is kept beside the function so that Share can test whether the component behind it
// still exists before calling into it.
struct ShareTarget {
  Handle<Component> owner;
  std::function<void()> share;
};
// The static inside the function is built on first use, so Install and Share work on the same
// single target whatever order the program's files are initialised in.
ShareTarget& Target() {
  static ShareTarget target;
  return target;
}

/// Opens the maker's page on a service, marks the service used and starts its reward.
void Follow(AdManager& manager, const std::string& page, const char* usedKey, int rewardCoins) {
  Device::OpenURL(page);
  PlayerPrefs::SetString(usedKey, "true");
  // An amount of 0 or less still opens the page and marks the service, and only the reward is
  // skipped. AddCoinsWithDelay credits the coins itself after two seconds, so callers must not add
  // them again.
  if (rewardCoins > 0) manager.AddCoinsWithDelay(2, rewardCoins, RewardDescType::Sharing);
}
}  // namespace

// Owner and function are replaced together, so the latest caller wins and an earlier function is
// never paired with a new owner.
void NativeShareHook::Install(Component* owner, std::function<void()> share) {
  Target() = {Handle<Component>(owner), std::move(share)};
}

bool NativeShareHook::Share() {
  ShareTarget& t = Target();
  // False means that nothing was installed, the owner is gone or the function is empty. True only
  // says that the function was called, not that the player finished sharing.
  if (!t.owner || !t.share) return false;
  t.share();
  return true;
}

void AdManager::ShowSharePopUp() { PopUpPages::Open(PopUpPage::Share); }

void AdManager::FacebookShare(int /*rewardCoins*/) {
  if (!NativeShareHook::Share()) log::Warning("prompts", "no share controller in this scene");
}

// The four methods from here differ in their page setting and key index. The indices 0 to 3 rely
// on the order of SocialBtnsController::kUsedKeys, so reordering that array would mark the wrong
// service as used.
void AdManager::FBLike(int rewardCoins) {
  Follow(*this, prompt_settings::facebookPage.Get(), SocialBtnsController::kUsedKeys[0], rewardCoins);
}
void AdManager::YoutubeSubscribe(int rewardCoins) {
  Follow(*this, prompt_settings::youtubePage.Get(), SocialBtnsController::kUsedKeys[1], rewardCoins);
}
void AdManager::TwitterFollow(int rewardCoins) {
  Follow(*this, prompt_settings::twitterPage.Get(), SocialBtnsController::kUsedKeys[2], rewardCoins);
}
void AdManager::InstagramFollow(int rewardCoins) {
  Follow(*this, prompt_settings::instagramPage.Get(), SocialBtnsController::kUsedKeys[3], rewardCoins);
}

void AdManager::ShowSocialBtns() {
  if (SocialBtnsController* panel = SocialBtnsController::instance.get()) panel->Open();
}
void AdManager::HideSocialBtns() {
  if (SocialBtnsController* panel = SocialBtnsController::instance.get()) panel->Close();
}

void AdManager::PrivayPolicyClick() {
  switch (_GameAccnt) {
    // The file name is appended with nothing between, so the setting has to hold a base address
    // that ends in a slash.
    case GameAccount::Quillmoor: Device::OpenURL(prompt_settings::privacyPolicyQuillmoor.Get() + "PrivacyPolicy.html"); break;
    case GameAccount::Brindlecap: Device::OpenURL(prompt_settings::privacyPolicyBrindlecap.Get() + "PrivacyPolicy.html"); break;
  }
}

void AdManager::ShowMoreGames() {
  switch (_GameAccnt) {
    case GameAccount::Quillmoor: Device::OpenURL(prompt_settings::developerPageQuillmoor.Get()); break;
    case GameAccount::Brindlecap: Device::OpenURL(prompt_settings::developerPageBrindlecap.Get()); break;
  }
}

// The reason crosses to the Java side as a plain number. Sharing is the third entry of
// RewardDescType counted from 0, so 2 is passed, and reordering that enum would change what is
// received there.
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

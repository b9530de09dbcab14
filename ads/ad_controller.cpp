/*
 * Stands between the game's ad rules and the mediation SDK. Requests, shows and hides go in and
 * reach the SDK only after a started check; results come back later as events, which update the
 * banner and reward flags and, where a decision is needed, call AdManager again. Awake configures
 * the service before its first use, OnEnable and Start attach the event handlers, and InitId
 * starts the SDK and makes the first interstitial and banner requests. Without an AdManager,
 * interstitial requests and the not-available toast are handled here directly.
 */
#include "ads/ad_controller.hpp"

#include <exception>

#include "ads/ad_manager.hpp"
#include "platform/ads_sdk/ad_mediation.hpp"
#include "platform/core/log.hpp"
#include "ads/ad_settings.hpp"
#include "platform/net/reachability.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "ads";
const char* YesNo(bool b) { return b ? "True" : "False"; }
}  // namespace

Handle<AdController> AdController::Instance;

// Looks the service up on every call and keeps no copy. The pointer kept in subscribedTo_ serves
// for detaching handlers only.
AdMediation* AdController::Sdk() const { return AdService::Current(); }

// Tests started_ alone. InitId sets it and nothing here clears it, so once this returns true it
// stays true for this component.
bool AdController::Ready(const char* what) const {
  if (started_) return true;
  log::Error(kTag, std::string(what) + ": the ad service is not started yet; nothing asked");
  return false;
}

void AdController::Awake() {
  Instance = this;
  // A key that is already set wins; the setting only fills an empty one.
  if (IronSourceID.empty()) IronSourceID = ads_settings::adAppKey.Get();
  // Configure has to come before the Sdk() call below, and is skipped when a service already
  // exists, so an earlier set-up is kept. The latency setting is in milliseconds and is passed on
  // in seconds: 1500 becomes 1.5.
  if (Engine::Exists() && !AdService::Existing()) {
    Engine::Get().System<AdService>().Configure({ads_settings::adNetwork.Get(), ads_settings::adVideo.Get(),
                                                 ads_settings::adInterstitial.Get(),
                                                 ads_settings::adLatencyMs.Get() / 1000.0});
  }
  Sdk();  // made now, so that automation can steer it from the first frame
}

void AdController::OnEnable() { SubscribeInterstitial(true); }

void AdController::Start() {
  IsIronSourceBannerAdLoaded = false;
  // Handlers are attached before InitId can run from this method, so no banner or video event of
  // the first requests is missed.
  SubscribeVideoAndBanner(true);
  if (AdMediation* sdk = Sdk()) {
    sdk->ShouldTrackNetworkState(true);
    sdk->ValidateIntegration();
  }
  // Reachability is looked at once, here. If the device is offline at this moment, this class does
  // not try again by itself and InitId has to be called from elsewhere.
  if (StartWithoutConfiguration && !TypeRegistry::Find("XMLReader") && Reachability::reachable()) InitId();
}

void AdController::OnDisable() { SubscribeInterstitial(false); }

void AdController::OnDestroy() {
  log::Debug(kTag, "AdController destroyed");
  // Runs while the banner handlers are still attached and the loaded flag still tells whether
  // there is a banner to destroy.
  DestroyIronSourceBannerAd();
  SubscribeVideoAndBanner(false);
  // If another controller has taken over Instance since, it keeps it.
  if (Instance == this) Instance.reset();
}

// Interstitial handlers follow OnEnable and OnDisable, so a disabled controller no longer asks for
// the next interstitial when one closes. The flag makes a repeated call with the same value do
// nothing, which keeps a handler from being added twice. If there is no service yet, the flag
// stays false and a later call can still subscribe.
void AdController::SubscribeInterstitial(bool on) {
  // Detaching goes to the service the handlers were added to, not to whichever is current now.
  // That pointer may be stale, so it is only compared with the existing service, and is used only
  // when the two are equal.
  AdMediation* sdk = on ? Sdk() : subscribedTo_;
  if (!sdk || on == interstitialSubscribed_) return;
  using C = AdController;
  if (on) {
    subscribedTo_ = sdk;
    sdk->onInterstitialAdReady.Add(this, &C::InterstitialReady);
    sdk->onInterstitialAdLoadFailed.Add(this, &C::InterstitialLoadFailed);
    sdk->onInterstitialAdShowSucceeded.Add(this, &C::InterstitialShowSucceeded);
    sdk->onInterstitialAdShowFailed.Add(this, &C::InterstitialShowFailed);
    sdk->onInterstitialAdClicked.Add(this, &C::InterstitialClicked);
    sdk->onInterstitialAdOpened.Add(this, &C::InterstitialOpened);
    sdk->onInterstitialAdClosed.Add(this, &C::InterstitialClosed);
  } else if (AdService::Existing() == sdk) {
    sdk->onInterstitialAdReady.Remove(this, &C::InterstitialReady);
    sdk->onInterstitialAdLoadFailed.Remove(this, &C::InterstitialLoadFailed);
    sdk->onInterstitialAdShowSucceeded.Remove(this, &C::InterstitialShowSucceeded);
    sdk->onInterstitialAdShowFailed.Remove(this, &C::InterstitialShowFailed);
    sdk->onInterstitialAdClicked.Remove(this, &C::InterstitialClicked);
    sdk->onInterstitialAdOpened.Remove(this, &C::InterstitialOpened);
    sdk->onInterstitialAdClosed.Remove(this, &C::InterstitialClosed);
  }
  // Also cleared when the old service is gone, so the next enable subscribes afresh.
  interstitialSubscribed_ = on;
}

// Same scheme as SubscribeInterstitial, but tied to Start and OnDestroy: a controller disabled
// while a video plays still hears its reward and close events. A handler added in one branch needs
// its Remove in the other, or the service would keep calling a destroyed controller.
void AdController::SubscribeVideoAndBanner(bool on) {
  AdMediation* sdk = on ? Sdk() : subscribedTo_;
  if (!sdk || on == otherSubscribed_) return;
  using C = AdController;
  if (on) {
    subscribedTo_ = sdk;
    sdk->onRewardedVideoAdOpened.Add(this, &C::RewardedVideoOpened);
    sdk->onRewardedVideoAdClosed.Add(this, &C::RewardedVideoClosed);
    sdk->onRewardedVideoAvailabilityChanged.Add(this, &C::RewardedVideoAvailabilityChanged);
    sdk->onRewardedVideoAdStarted.Add(this, &C::RewardedVideoStarted);
    sdk->onRewardedVideoAdEnded.Add(this, &C::RewardedVideoEnded);
    sdk->onRewardedVideoAdRewarded.Add(this, &C::RewardedVideoRewarded);
    sdk->onRewardedVideoAdShowFailed.Add(this, &C::RewardedVideoShowFailed);
    sdk->onRewardedVideoAdClicked.Add(this, &C::RewardedVideoClicked);
    sdk->onBannerAdLoaded.Add(this, &C::BannerLoaded);
    sdk->onBannerAdLoadFailed.Add(this, &C::BannerLoadFailed);
    sdk->onBannerAdClicked.Add(this, &C::BannerClicked);
    sdk->onBannerAdScreenPresented.Add(this, &C::BannerScreenPresented);
    sdk->onBannerAdScreenDismissed.Add(this, &C::BannerScreenDismissed);
    sdk->onBannerAdLeftApplication.Add(this, &C::BannerLeftApplication);
  } else if (AdService::Existing() == sdk) {
    sdk->onRewardedVideoAdOpened.Remove(this, &C::RewardedVideoOpened);
    sdk->onRewardedVideoAdClosed.Remove(this, &C::RewardedVideoClosed);
    sdk->onRewardedVideoAvailabilityChanged.Remove(this, &C::RewardedVideoAvailabilityChanged);
    sdk->onRewardedVideoAdStarted.Remove(this, &C::RewardedVideoStarted);
    sdk->onRewardedVideoAdEnded.Remove(this, &C::RewardedVideoEnded);
    sdk->onRewardedVideoAdRewarded.Remove(this, &C::RewardedVideoRewarded);
    sdk->onRewardedVideoAdShowFailed.Remove(this, &C::RewardedVideoShowFailed);
    sdk->onRewardedVideoAdClicked.Remove(this, &C::RewardedVideoClicked);
    sdk->onBannerAdLoaded.Remove(this, &C::BannerLoaded);
    sdk->onBannerAdLoadFailed.Remove(this, &C::BannerLoadFailed);
    sdk->onBannerAdClicked.Remove(this, &C::BannerClicked);
    sdk->onBannerAdScreenPresented.Remove(this, &C::BannerScreenPresented);
    sdk->onBannerAdScreenDismissed.Remove(this, &C::BannerScreenDismissed);
    sdk->onBannerAdLeftApplication.Remove(this, &C::BannerLeftApplication);
  }
  otherSubscribed_ = on;
}

// ---------------------------------------------------------------- start

void AdController::InitId() {
  AdMediation* sdk = Sdk();
  if (!sdk) return;
  // Only the first call starts the SDK. Later calls skip Init and just repeat the requests below.
  if (!started_) sdk->Init(IronSourceID);
  // Both flags must be set before the requests: the interstitial and banner methods check
  // started_, and the banner method also returns early unless a request is allowed.
  started_ = true;
  IsReadyToRequestIronSourceBannerAd = true;
  // The manager's RequestAd resets the request counter and comes back to
  // RequestIronSourceInterstitial, so both branches end in the same load.
  if (AdManager* manager = AdManager::instance.get())
    manager->RequestAd();
  else
    RequestIronSourceInterstitial();
  RequestIronSourceBannerAd();
}

void AdController::IronSourceValidateCheck() {
  if (AdMediation* sdk = Sdk()) sdk->ValidateIntegration();
}

void AdController::OnApplicationPause(bool paused) {
  if (!Ready("pause")) return;
  Sdk()->OnApplicationPause(paused);
}

// ---------------------------------------------------------------- interstitials

void AdController::RequestIronSourceInterstitial() {
  if (!Ready("interstitial request")) return;
  AdMediation* sdk = Sdk();
  if (sdk->IsInterstitialReady()) {
    log::Debug(kTag, "interstitial already loaded");
    return;
  }
  CurrentInterstitialAdType_Request = AdType::IronSource;
  // Counts loads asked for since AdManager::RequestAd last set it to zero. Through the manager it
  // is therefore 1 after a new load and 0 when an interstitial was already there; direct calls
  // keep adding up.
  ++RequestInterstitialLoopCheckCount;
  sdk->LoadInterstitial();
}

void AdController::ShowIronSourceInterstitial() {
  if (!Ready("interstitial show")) return;
  AdMediation* sdk = Sdk();
  if (sdk->IsInterstitialReady()) {
    sdk->ShowInterstitial();
    return;
  }
  // The interstitial asked for here is not shown when it arrives, since InterstitialReady only
  // logs. It waits for the next call of this method.
  log::Debug(kTag, "no interstitial ready: asking for one");
  CurrentInterstitialAdType_Show = AdType::IronSource;
  if (AdManager* manager = AdManager::instance.get())
    manager->RequestAd();
  else
    RequestIronSourceInterstitial();
}

void AdController::InterstitialReady() { log::Debug(kTag, "interstitial ready"); }
void AdController::InterstitialLoadFailed(const AdError& e) {
  log::Debug(kTag, "interstitial load failed: " + e.description);
}
void AdController::InterstitialShowSucceeded() { log::Debug(kTag, "interstitial shown"); }
void AdController::InterstitialShowFailed(const AdError& e) {
  log::Debug(kTag, "interstitial show failed: " + e.description);
}
void AdController::InterstitialClicked() { log::Debug(kTag, "interstitial clicked"); }
void AdController::InterstitialOpened() { log::Debug(kTag, "interstitial opened"); }
void AdController::InterstitialClosed() {
  log::Debug(kTag, "interstitial closed");
  // Loads the next interstitial as soon as this one is closed, so that it can be ready by the next
  // show.
  if (AdManager* manager = AdManager::instance.get())
    manager->RequestAd();
  else
    RequestIronSourceInterstitial();
}

// ---------------------------------------------------------------- rewarded videos

bool AdController::ShowIronSourceRewardedVideo() {
  // Before the start sdk stays null, so the availability question is never put to the service and
  // the code falls through to the toast.
  AdMediation* sdk = started_ ? Sdk() : nullptr;
  const bool available = sdk && sdk->IsRewardedVideoAvailable();
  log::Debug(kTag, std::string("rewarded video available: ") + YesNo(available));
  if (!started_) log::Error(kTag, "rewarded video: the ad service is not started yet; nothing asked");
  if (available) {
    // Cleared before the show, so a reward left from an earlier video cannot count for this one.
    IsVideoRewarded = false;
    sdk->ShowRewardedVideo();
    return true;
  }
  CurrentRewardAdType_Show = AdType::IronSource;
  if (AdManager* manager = AdManager::instance.get())
    manager->ShowToast(kVideoNotAvailable);
  else if (ToastHandler* toast = ToastHandler::Instance.get())
    toast->ShowToast(kVideoNotAvailable);
  return false;
}

// Only notes the reward. The player is told nothing until RewardedVideoClosed passes the flag on,
// so a reward counts only if it arrives before the close.
void AdController::RewardedVideoRewarded(const std::string& placement) {
  log::Debug(kTag, "rewarded video rewarded: " + placement);
  IsVideoRewarded = true;
}

void AdController::RewardedVideoClosed() {
  // Copied and cleared before the manager is called, because the callback it runs may start the
  // next video, which uses the same flag. Closing without a reward event reports false.
  const bool rewarded = IsVideoRewarded;
  IsVideoRewarded = false;
  // The manager runs game callbacks in here. A standard exception from one is logged and does not
  // travel on into the SDK's event call.
  try {
    if (AdManager* manager = AdManager::instance.get()) manager->VideoWatchedSuccessfully(rewarded);
  } catch (const std::exception& e) {
    log::Error(kTag, std::string("------- Admob Exception e=") + e.what());
  }
}

void AdController::RewardedVideoOpened() { log::Debug(kTag, "rewarded video opened"); }
void AdController::RewardedVideoAvailabilityChanged(bool available) {
  log::Debug(kTag, std::string("rewarded video availability: ") + YesNo(available));
}
void AdController::RewardedVideoStarted() { log::Debug(kTag, "rewarded video started"); }
void AdController::RewardedVideoEnded() { log::Debug(kTag, "rewarded video ended"); }
void AdController::RewardedVideoShowFailed(const AdError& e) {
  log::Debug(kTag, "rewarded video show failed: " + e.description);
}
void AdController::RewardedVideoClicked(const std::string& placement) {
  log::Debug(kTag, "rewarded video clicked: " + placement);
}

// ---------------------------------------------------------------- banner

void AdController::RequestIronSourceBannerAd() {
  log::Debug(kTag, std::string("banner request, loaded: ") + YesNo(IsIronSourceBannerAdLoaded));
  if (!IsReadyToRequestIronSourceBannerAd || IsIronSourceBannerAdLoaded) return;
  if (!Ready("banner request")) return;
  // Cleared before LoadBanner: if the SDK reports a failure before that call returns,
  // BannerLoadFailed sets it to true again and this line does not overwrite it.
  IsReadyToRequestIronSourceBannerAd = false;
  Sdk()->LoadBanner();
}

void AdController::ShowIronSourceBannerAd() {
  log::Debug(kTag, std::string("banner show, loaded: ") + YesNo(IsIronSourceBannerAdLoaded));
  if (!started_) {
    log::Debug(kTag, "banner show: the ad service is not started yet");
    return;
  }
  if (IsIronSourceBannerAdLoaded)
    Sdk()->DisplayBanner();
  else
    RequestIronSourceBannerAd();
}

void AdController::HideIronSourceBannerAd() {
  log::Debug(kTag, "banner hide");
  // A banner that is still loading is not cancelled. BannerLoaded asks the manager again, and that
  // decides whether it appears.
  if (started_ && IsIronSourceBannerAdLoaded) Sdk()->HideBanner();
}

void AdController::DestroyIronSourceBannerAd() {
  log::Debug(kTag, "banner destroy");
  if (!started_ || !IsIronSourceBannerAdLoaded) return;
  if (AdMediation* sdk = Sdk()) sdk->DestroyBanner();
  IsIronSourceBannerAdLoaded = false;
}

void AdController::BannerLoaded() {
  // Set before the manager is asked, because its show call displays the banner only when this flag
  // is true and would otherwise try to request another.
  IsIronSourceBannerAdLoaded = true;
  if (AdManager* manager = AdManager::instance.get()) manager->CheckNShowBannerAd();
  log::Debug(kTag, "banner loaded");
}

// Allows a new request but makes none, so a failing network does not cause a tight loop of loads.
// The next banner show or request tries again.
void AdController::BannerLoadFailed(const AdError& e) {
  IsIronSourceBannerAdLoaded = false;
  IsReadyToRequestIronSourceBannerAd = true;
  log::Debug(kTag, "banner load failed: " + e.description);
}

void AdController::BannerClicked() { log::Debug(kTag, "banner clicked"); }
void AdController::BannerScreenPresented() { log::Debug(kTag, "banner screen presented"); }
void AdController::BannerScreenDismissed() { log::Debug(kTag, "banner screen dismissed"); }
void AdController::BannerLeftApplication() { log::Debug(kTag, "banner left the application"); }

void AdController::Reflect(TypeBuilder<AdController>& t) {
  using C = AdController;
  // The key goes through a masking getter. It must not become a Field like the flags after it,
  // which expose the member itself.
  t.Property("IronSourceID", [](const C& c) { return std::string(c.IronSourceID.empty() ? "" : "(hidden)"); })
      .Field("IsIronSourceBannerAdLoaded", &C::IsIronSourceBannerAdLoaded)
      .Field("IsReadyToRequestIronSourceBannerAd", &C::IsReadyToRequestIronSourceBannerAd)
      .Field("IsVideoRewarded", &C::IsVideoRewarded)
      .Field("RequestInterstitialLoopCheckCount", &C::RequestInterstitialLoopCheckCount)
      .Field("CurrentInterstitialAdType_Request", &C::CurrentInterstitialAdType_Request)
      .Field("CurrentInterstitialAdType_Show", &C::CurrentInterstitialAdType_Show)
      .Field("CurrentRewardAdType_Show", &C::CurrentRewardAdType_Show)
      .Field("StartWithoutConfiguration", &C::StartWithoutConfiguration)
      .Property("started", [](const C& c) { return c.started(); })
      .Operation("InitId", &C::InitId)
      .Operation("RequestIronSourceInterstitial", &C::RequestIronSourceInterstitial)
      .Operation("ShowIronSourceInterstitial", &C::ShowIronSourceInterstitial)
      .Operation("ShowIronSourceRewardedVideo", &C::ShowIronSourceRewardedVideo)
      .Operation("RequestIronSourceBannerAd", &C::RequestIronSourceBannerAd)
      .Operation("ShowIronSourceBannerAd", &C::ShowIronSourceBannerAd)
      .Operation("HideIronSourceBannerAd", &C::HideIronSourceBannerAd)
      .Operation("DestroyIronSourceBannerAd", &C::DestroyIronSourceBannerAd)
      .Operation("IronSourceValidateCheck", &C::IronSourceValidateCheck)
      .Operation("OnApplicationPause", &C::OnApplicationPause);
}
PLATFORM_REGISTER_TYPE(AdController);

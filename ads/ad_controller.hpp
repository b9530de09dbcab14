#pragma once
// The adapter to the ad-mediation service: the only code that calls the SDK. It turns AdManager's
// requests into SDK calls, keeps the little state the SDK does not (banner loaded, may a banner be
// requested, was this video rewarded), and turns the SDK's events back into calls on AdManager.
//
// Nothing reaches the SDK before InitId has started it (the configuration reader calls InitId once
// the configuration is read): until then a video request gets the not-available toast and an
// interstitial or banner request does nothing but one log line.
//
// Banner states (IsIronSourceBannerAdLoaded, IsReadyToRequestIronSourceBannerAd):
//   not started (false, false) — show and hide do nothing
//   may request (false, true)  — InitId or a failed load; a show request starts a load
//   loading     (false, false) — a load is running; requests do nothing
//   loaded      (true,  false) — show displays, hide hides

#include <string>

#include "platform/scene/scene.hpp"

namespace platform {
class AdMediation;
struct AdError;
}  // namespace platform

class AdController : public platform::Component {
 public:
  enum class AdType { Admob = 0, IronSource, Facebook, EngineAds };
  static constexpr const char* kVideoNotAvailable = "Video ad not available please check later";

  static platform::Handle<AdController> Instance;

  /// The SDK app key: the `adAppKey` setting until the configuration replaces it. Never logged,
  /// dumped or shown (automation reads it as "(hidden)").
  std::string IronSourceID;
  bool IsIronSourceBannerAdLoaded = false;
  bool IsReadyToRequestIronSourceBannerAd = false;
  bool IsVideoRewarded = false;
  int RequestInterstitialLoopCheckCount = 0;
  AdType CurrentInterstitialAdType_Request = AdType::Admob;
  AdType CurrentInterstitialAdType_Show = AdType::Admob;
  AdType CurrentRewardAdType_Show = AdType::Admob;
  /// Start the service at start-up when the game has no configuration reader to do it (a build
  /// without XMLReader); with one, the reader's InitId is the only start.
  bool StartWithoutConfiguration = false;

  /// Starts the SDK with IronSourceID, then asks for an interstitial and a banner.
  void InitId();
  /// Whether InitId has started the SDK.
  bool started() const { return started_; }

  void RequestIronSourceInterstitial();
  /// Shows a ready interstitial, else asks for one for next time.
  void ShowIronSourceInterstitial();
  /// Shows a rewarded video, or the not-available toast. Returns whether a video is showing.
  bool ShowIronSourceRewardedVideo();
  void RequestIronSourceBannerAd();
  void ShowIronSourceBannerAd();
  void HideIronSourceBannerAd();
  void DestroyIronSourceBannerAd();
  void IronSourceValidateCheck();
  /// Forwards the app's pause state to the SDK.
  void OnApplicationPause(bool paused);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(platform::TypeBuilder<AdController>& t);

 private:
  platform::AdMediation* Sdk() const;
  /// False (and one log line naming `what`) before InitId.
  bool Ready(const char* what) const;

  // SDK events
  void InterstitialReady();
  void InterstitialLoadFailed(const platform::AdError& error);
  void InterstitialShowSucceeded();
  void InterstitialShowFailed(const platform::AdError& error);
  void InterstitialClicked();
  void InterstitialOpened();
  void InterstitialClosed();
  void RewardedVideoOpened();
  void RewardedVideoClosed();
  void RewardedVideoAvailabilityChanged(bool available);
  void RewardedVideoStarted();
  void RewardedVideoEnded();
  void RewardedVideoRewarded(const std::string& placement);
  void RewardedVideoShowFailed(const platform::AdError& error);
  void RewardedVideoClicked(const std::string& placement);
  void BannerLoaded();
  void BannerLoadFailed(const platform::AdError& error);
  void BannerClicked();
  void BannerScreenPresented();
  void BannerScreenDismissed();
  void BannerLeftApplication();

  void SubscribeInterstitial(bool on);
  void SubscribeVideoAndBanner(bool on);

  bool started_ = false;
  bool interstitialSubscribed_ = false;
  bool otherSubscribed_ = false;
  platform::AdMediation* subscribedTo_ = nullptr;
};

#pragma once
// The ad-mediation service as the game's ad adapter sees it: one SDK that serves interstitials,
// rewarded videos and a banner, and reports back through events.
//
// Every event is raised on the main thread from the frame loop (the start of a later frame), never
// inside the call that caused it, so a handler may call the SDK again freely. A network is chosen
// once per engine by the `adNetwork` setting; AdService owns it and pumps its events.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/events.hpp"
#include "platform/scene/engine.hpp"

namespace platform {

struct AdError {
  int code = 0;
  std::string description;
};

/// How the networks are chosen and behave; the game reads them from its settings.
struct AdNetworkOptions {
  /// "scripted", "desktop", or "auto": desktop in a window, scripted headless.
  std::string network = "auto";
  /// What rewarded videos do at first: "watch", "close" or "unavailable" (see Simulate).
  std::string video = "watch";
  /// Whether loads succeed at first: "fill" or "nofill".
  std::string fill = "fill";
  /// Unscaled seconds the desktop network takes to load an ad.
  double latencySeconds = 0.3;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // ---- start and lifetime
  /// Starts every ad kind with the app key. The key is kept inside the SDK and never logged.
  virtual void Init(const std::string& appKey) = 0;
  virtual bool initialised() const = 0;
  virtual void ShouldTrackNetworkState(bool track) = 0;
  /// Writes the SDK's own diagnostics of its set-up to the log.
  virtual void ValidateIntegration() = 0;
  /// The app was paused (true) or resumed (false).
  virtual void OnApplicationPause(bool paused) = 0;

  // ---- interstitials
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;

  // ---- rewarded videos
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo() = 0;

  // ---- banner (standard size, at the bottom of the screen)
  virtual void LoadBanner() = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  /// What automation asks of the simulated behaviour: kind "video" with "watch", "close" or
  /// "unavailable"; kind "interstitial" with "fill" or "nofill". False for an unknown pair.
  virtual bool Simulate(const std::string& kind, const std::string& behaviour) = 0;

  /// Raises the events that are due; called once per frame by AdService.
  void Pump();
  /// Per-frame work of a network that draws (after Pump).
  virtual void Step() {}
  /// Events waiting to be raised.
  std::size_t pendingEvents() const { return queue_.size(); }

  // ---- interstitial events
  Event<> onInterstitialAdReady;
  Event<const AdError&> onInterstitialAdLoadFailed;
  Event<> onInterstitialAdShowSucceeded;
  Event<const AdError&> onInterstitialAdShowFailed;
  Event<> onInterstitialAdClicked;
  Event<> onInterstitialAdOpened;
  Event<> onInterstitialAdClosed;
  // ---- rewarded-video events (the reward always comes before the close of the same video)
  Event<> onRewardedVideoAdOpened;
  Event<> onRewardedVideoAdClosed;
  Event<bool> onRewardedVideoAvailabilityChanged;
  Event<> onRewardedVideoAdStarted;
  Event<> onRewardedVideoAdEnded;
  Event<const std::string&> onRewardedVideoAdRewarded;  ///< the placement
  Event<const AdError&> onRewardedVideoAdShowFailed;
  Event<const std::string&> onRewardedVideoAdClicked;   ///< the placement
  // ---- banner events
  Event<> onBannerAdLoaded;
  Event<const AdError&> onBannerAdLoadFailed;
  Event<> onBannerAdClicked;
  Event<> onBannerAdScreenPresented;
  Event<> onBannerAdScreenDismissed;
  Event<> onBannerAdLeftApplication;

 protected:
  /// Raises `event` in a later frame: at the first pump after `delaySeconds` of unscaled time, and
  /// never in the pump that is running now.
  void Later(std::function<void()> event, double delaySeconds = 0);
  /// Drops every queued event (a network taken down).
  void ClearQueue() { queue_.clear(); }

 private:
  struct Queued {
    std::uint64_t pump;  ///< raised from this pump on
    double due;          ///< unscaled time
    std::function<void()> raise;
  };
  std::deque<Queued> queue_;
  std::uint64_t pumps_ = 0;
};

/// Owns the engine's ad network and raises its events at the start of every frame.
class AdService : public EngineSystem {
 public:
  /// The network of this engine; made on first use as the options say.
  AdMediation& network();
  /// The options the network is made with (before its first use).
  void Configure(AdNetworkOptions options) { options_ = std::move(options); }
  /// Replaces the network (tests); the old one's queued events are dropped with it.
  void Use(std::unique_ptr<AdMediation> network);
  void BeginFrame() override;

  /// The engine's network (made on first use), when an engine exists.
  static AdMediation* Current();
  /// The engine's network if it has been made; never makes one.
  static AdMediation* Existing();
  /// The host tells the started service that the app lost (true) or regained (false) the player's
  /// attention; nothing before the service is started.
  static void ApplicationPaused(bool paused);

 private:
  std::unique_ptr<AdMediation> network_;
  AdNetworkOptions options_;
};

}  // namespace platform

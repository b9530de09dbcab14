/*
 * Plays out ads as flags and queued events, drawing nothing. Calls that load, show or hide an ad
 * are first recorded with the automation registry, even when they are then refused. Simulate sets
 * the outcome that later calls follow, and showing_ keeps two full-screen ads from overlapping.
 */
#include "platform/ads_sdk/scripted_ad_network.hpp"

#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"

namespace platform {
namespace {
constexpr const char* kTag = "ads_sdk";
const AdError kNoFill{509, "no fill"};
const AdError kNoVideo{1023, "no rewarded video available"};
const AdError kNotReady{520, "no interstitial loaded"};
const AdError kBusy{521, "another ad is showing"};
}  // namespace

ScriptedAdNetwork::ScriptedAdNetwork(const AdNetworkOptions& options) {
  // An unknown option is rejected by Simulate and leaves the default, Watch or fill.
  Simulate("video", options.video);
  Simulate("interstitial", options.fill);
}

void ScriptedAdNetwork::Record(const char* kind, const char* operation) {
  AutomationRegistry::RecordAdCall(kind, operation);
}

bool ScriptedAdNetwork::Simulate(const std::string& kind, const std::string& behaviour) {
  if (kind == "video") {
    if (behaviour == "watch") video_ = Video::Watch;
    else if (behaviour == "close") video_ = Video::Close;
    else if (behaviour == "unavailable") video_ = Video::Unavailable;
    else return false;
    const bool available = video_ != Video::Unavailable;
    Later([this, available] { onRewardedVideoAvailabilityChanged.Raise(available); });
    return true;
  }
  if (kind == "interstitial") {
    if (behaviour != "fill" && behaviour != "nofill") return false;
    // Governs banner loads as well as interstitial loads.
    fill_ = behaviour == "fill";
    return true;
  }
  return false;
}

void ScriptedAdNetwork::Init(const std::string&) {
  Record("sdk", "init");
  initialised_ = true;
}

void ScriptedAdNetwork::ShouldTrackNetworkState(bool) {}

void ScriptedAdNetwork::ValidateIntegration() {
  log::Debug(kTag, std::string("scripted network: ") + (initialised_ ? "initialised" : "not initialised"));
}

void ScriptedAdNetwork::OnApplicationPause(bool paused) { Record("sdk", paused ? "pause" : "resume"); }

void ScriptedAdNetwork::LoadInterstitial() {
  Record("interstitial", "load");
  if (fill_) {
    Later([this] {
      interstitialReady_ = true;
      onInterstitialAdReady.Raise();
    });
  } else {
    Later([this] { onInterstitialAdLoadFailed.Raise(kNoFill); });
  }
}

void ScriptedAdNetwork::ShowInterstitial() {
  Record("interstitial", "show");
  if (!interstitialReady_ || showing_) {
    // Busy takes precedence over not loaded, and the refusal does not use up a ready interstitial.
    const AdError error = showing_ ? kBusy : kNotReady;
    Later([this, error] { onInterstitialAdShowFailed.Raise(error); });
    return;
  }
  interstitialReady_ = false;
  showing_ = true;
  Later([this] {
    onInterstitialAdOpened.Raise();
    onInterstitialAdShowSucceeded.Raise();
  });
  // Until this runs, showing_ stays true and further shows are refused. Their failure events are
  // queued behind this one, so a video refused at 0.4 s is reported only after the close at about
  // 1 s.
  Later(
      [this] {
        showing_ = false;
        onInterstitialAdClosed.Raise();
      },
      kInterstitialSeconds);
}

void ScriptedAdNetwork::ShowRewardedVideo() {
  Record("video", "show");
  if (video_ == Video::Unavailable || showing_) {
    const AdError error = showing_ ? kBusy : kNoVideo;
    Later([this, error] { onRewardedVideoAdShowFailed.Raise(error); });
    return;
  }
  // Fixed at the call, so a Simulate before the next pump does not change this video.
  const bool watched = video_ == Video::Watch;
  showing_ = true;
  // The whole video passes in one pump: opened, started, ended, rewarded, closed when watched, or
  // opened, started, closed when not.
  Later([this, watched] {
    onRewardedVideoAdOpened.Raise();
    onRewardedVideoAdStarted.Raise();
    if (watched) {
      onRewardedVideoAdEnded.Raise();
      onRewardedVideoAdRewarded.Raise("DefaultRewardedVideo");
    }
    // Cleared before the closed event so its handler can show another ad straight away.
    showing_ = false;
    onRewardedVideoAdClosed.Raise();
  });
}

void ScriptedAdNetwork::LoadBanner() {
  Record("banner", "load");
  if (fill_) {
    Later([this] {
      bannerLoaded_ = true;
      onBannerAdLoaded.Raise();
    });
  } else {
    Later([this] { onBannerAdLoadFailed.Raise(kNoFill); });
  }
}

void ScriptedAdNetwork::DisplayBanner() {
  Record("banner", "show");
  // Copies the state of the moment: a load that completes later does not bring the banner up, and
  // another DisplayBanner is needed.
  bannerShown_ = bannerLoaded_;
}

void ScriptedAdNetwork::HideBanner() {
  Record("banner", "hide");
  bannerShown_ = false;
}

void ScriptedAdNetwork::DestroyBanner() {
  Record("banner", "destroy");
  bannerLoaded_ = bannerShown_ = false;
}

}  // namespace platform

#pragma once
// The ad network of tests and headless runs: deterministic, every call recorded for the automation
// interface (`ads`), every event raised in the frame after the call. What it does with videos and
// loads follows the options (the settings `adVideo` and `adInterstitial`) and then the commands
// `ad video watch|close|unavailable` and `ad interstitial fill|nofill`. An interstitial closes by
// itself after kInterstitialSeconds of unscaled time; nothing here touches the time scale, so a
// script's `wait` and `until` always advance.

#include "platform/ads_sdk/ad_mediation.hpp"

namespace platform {

class ScriptedAdNetwork : public AdMediation {
 public:
  enum class Video { Watch, Close, Unavailable };
  static constexpr double kInterstitialSeconds = 1.0;

  explicit ScriptedAdNetwork(const AdNetworkOptions& options = {});

  void Init(const std::string& appKey) override;
  bool initialised() const override { return initialised_; }
  void ShouldTrackNetworkState(bool track) override;
  void ValidateIntegration() override;
  void OnApplicationPause(bool paused) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitialReady_; }
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() const override { return video_ != Video::Unavailable; }
  void ShowRewardedVideo() override;
  void LoadBanner() override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  bool Simulate(const std::string& kind, const std::string& behaviour) override;

  Video video() const { return video_; }
  bool fill() const { return fill_; }
  bool bannerShown() const { return bannerShown_; }
  bool showing() const { return showing_; }

 private:
  void Record(const char* kind, const char* operation);

  Video video_ = Video::Watch;
  bool fill_ = true;
  bool initialised_ = false;
  bool interstitialReady_ = false;
  bool bannerLoaded_ = false;
  bool bannerShown_ = false;
  bool showing_ = false;  ///< a full-screen ad is up
};

}  // namespace platform

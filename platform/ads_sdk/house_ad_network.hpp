#pragma once
// The desktop network: house ads for the publisher's other games, drawn by our own renderer on a
// kept canvas above every page.
//   - interstitial: a full-screen card with the game's picture and title; its close button comes
//     after kCloseAfterSeconds;
//   - rewarded video: a clip of kVideoSeconds (slow pan and zoom over the picture, a countdown and a
//     progress bar) with a skip button. Watched to the end it is rewarded — the reward event comes
//     then, before the close the player makes with the button, now reading CLOSE; skipped early it
//     closes unrewarded;
//   - banner: a strip along the bottom of the screen.
// While a full-screen ad shows, the game is held: time scale 0 and sounds paused, both given back
// when it closes. Fill and load latency come from the options (and `ad interstitial fill|nofill`);
// `ad video unavailable` leaves no video to show. All timing is in unscaled time.

#include <memory>
#include <string>
#include <vector>

#include "platform/ads_sdk/ad_mediation.hpp"
#include "platform/scene/handle.hpp"

namespace platform {

class GameObject;
class Text;
class Image;
class Button;
class Texture2D;

class HouseAdNetwork : public AdMediation {
 public:
  static constexpr double kCloseAfterSeconds = 2.0;
  static constexpr double kVideoSeconds = 10.0;
  static constexpr int kSortingOrder = 1000;
  /// Canvas units (1280 × 720 reference): the level pages' lowest buttons start above it.
  static constexpr float kBannerHeight = 44.0f;

  /// One of the publisher's other games.
  struct Promotion {
    std::string title;
    std::string tagline;
    std::shared_ptr<Texture2D> picture;
  };

  explicit HouseAdNetwork(const AdNetworkOptions& options = {});
  ~HouseAdNetwork() override;

  void Init(const std::string& appKey) override;
  bool initialised() const override { return initialised_; }
  void ShouldTrackNetworkState(bool) override {}
  void ValidateIntegration() override;
  void OnApplicationPause(bool paused) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return interstitialReady_; }
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() const override { return videosAvailable_; }
  void ShowRewardedVideo() override;
  void LoadBanner() override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  bool Simulate(const std::string& kind, const std::string& behaviour) override;
  void Step() override;

  /// What is on screen now: "interstitial", "video" or "" (the banner is apart).
  const std::string& showing() const { return showing_; }
  bool bannerShown() const;
  const std::vector<Promotion>& promotions() const { return promotions_; }

  /// The buttons the player presses (tests press them as a player would).
  void PressClose();
  void PressSkip();

 private:
  enum class Kind { None, Interstitial, Video };
  GameObject* Root();
  void Open(Kind kind);
  void CloseFullScreen();
  void HoldGame(bool hold);
  const Promotion& Next();

  std::vector<Promotion> promotions_;
  std::size_t nextPromotion_ = 0;
  bool initialised_ = false;
  bool fill_ = true;
  bool videosAvailable_ = true;
  bool interstitialReady_ = false;
  bool bannerLoaded_ = false;
  double latency_ = 0.3;

  std::string showing_;
  double openedAt_ = 0;
  bool rewarded_ = false;
  float heldTimeScale_ = 1.0f;
  bool heldPause_ = false;
  bool holding_ = false;

  Handle<GameObject> root_, page_, banner_, closeButton_, skipButton_, picture_;
  Handle<Text> countdown_, skipLabel_;
  Handle<Image> progress_;
};

}  // namespace platform

#pragma once
// The ads folder's chief header: the ad and page-flow orchestrator (AdManager), the adapter to the
// ad-mediation service (AdController), the reward hooks, the toast and the pop-up registry.
//
// AdManager is the one place where the game reports what the player sees (a page) and does (an
// action). It decides the banner, interstitials (paced by AdDelay) and the pop-ups after a level,
// carries the rewarded-video request with its result, and runs the app's start-up from the first
// scene to the menu scene. It lives on a kept object for the whole run of the app and is published
// in `instance` when created. Its switches and lists are set by the scene and then by the
// configuration reader, which calls SetInterstitalAdInpages / SetBannerAdInpages after it has
// filled AdInPages and BannerAdInPages.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_controller.hpp"
#include "ads/callbacks_controller.hpp"
#include "ads/pop_up_pages.hpp"
#include "ads/toast_handler.hpp"
#include "platform/scene/scene.hpp"
#include "session/page_reports.hpp"

namespace platform {
class Text;
class Image;
class Texture2D;
}  // namespace platform

class AdManager : public platform::Component, public PageReports {
 public:
  // PageType and Actiontype are PageReports'.
  using RewardType = ::RewardType;
  using RewardDescType = ::RewardDescType;
  enum class Ad_Type { Admob = 0, IronSource, EngineAds, FB };
  enum class GameAccount { Quillmoor = 0, Brindlecap };
  enum class GameCategory { Driving = 0, Simulation, Action, Racing, Casual, Tapping, Match3, Other };
  /// Receives true when the player watched the rewarded video to its reward.
  using RewardVideoCallback = std::function<void(bool rewarded)>;

  /// The orchestrator of the running app; empty before the start-up scene made one.
  static platform::Handle<AdManager> instance;

  static constexpr int kActionCount = 8;  ///< interstitial switches: every action but LC_Next
  static constexpr int kPageCount = 10;

  // ---- configuration and switches
  GameCategory Game_Category = GameCategory::Driving;
  GameAccount _GameAccnt = GameAccount::Quillmoor;
  /// Address of the main configuration document (from the configServer setting when empty).
  std::string AllCommonUrl;
  /// Address of the promotion document of Game_Category; set when the object is created.
  std::string MenuAdUrl;
  float menuAdDelay = 1.0f;
  int AdDelay = 90;
  /// Interstitial switches in action order (Launch_Ad, Menu_Play, …, Pause_Home, Pause_Click).
  std::vector<int> AdInPages = {0, 0, 0, 0, 1, 1, 1, 0};
  /// Banner switches in page order (Menu … Loading).
  std::vector<int> BannerAdInPages = std::vector<int>(kPageCount, 0);
  bool Interstitial_Launch_Ad = false, Interstitial_Menu_Play = false, Interstitial_LvlSelection_Play = false,
       Interstitial_Upgrade_Play = false, Interstitial_Lvl_Win = false, Interstitial_Lvl_Fail = false,
       Interstitial_Pause_Home = false, Interstitial_Pause_Click = false;
  bool BannerAd_Menu = false, BannerAd_LvlSelection = false, BannerAd_Upgrade = false, BannerAd_InGame = false,
       BannerAd_LCPage = false, BannerAd_LFPage = false, BannerAd_Pause = false, BannerAd_Settings = false,
       BannerAd_Store = false, BannerAd_Loading = false;
  int IsAdsOn = 0;
  int IsMenuAdOn = 0;
  int IsDebugOn = 0;
  bool IsLandScapeGame = false;

  // ---- interstitial pacing and banner state
  /// Game time of the last interstitial asked for; −AdDelay at creation.
  float LastAdShownTime = 0;
  bool IsShowBannerAd = false;
  /// The banner stays hidden whatever the page wants (start-up, the menu promotion).
  bool IsForceHideBannerAd = false;

  // ---- pop-up level lists and amounts
  std::vector<int> RatingPopInLevels, SharingPopInLevels, GiftPopInLevels, WatchToUnlockPopList_LC,
      WatchToUnlockPopList_LF;
  std::vector<int> GiftBoxCoinsList;
  float PopUpDelayTime = 1.0f;

  // ---- menu promotion (filled by the configuration and promotion readers)
  std::shared_ptr<platform::Texture2D> MenuAdTexture;
  std::string MenuAdImgLink, MenuAdLinkTo;
  bool IsMenuAdShown = false;
  std::vector<std::shared_ptr<platform::Texture2D>> MgImgList;
  std::vector<std::string> MgImgLinkList, MgLinkToList;

  // ---- counters
  int SessionCount = 0;
  int PageNavigateCount = 0;

  // ---- rewards
  int WelcomeGiftReward = 0;
  int RewardToWatchAnotherVideo = 0;
  RewardType VideoRewardType = RewardType::Coins;
  /// The callback of the pending rewarded video, or none.
  RewardVideoCallback RewardSuccessEvent;

  // ---- rotation state (appears in debug lines only)
  std::vector<Ad_Type> RotationAdsList = {Ad_Type::Admob, Ad_Type::IronSource, Ad_Type::EngineAds};
  std::vector<Ad_Type> RotationVideoAdsList = {Ad_Type::Admob, Ad_Type::IronSource, Ad_Type::EngineAds};
  std::vector<int> RotationBannerAdsList = {1, 2, 3};
  int AdIndexAtRAdsList = 0, AdIndexAtVideoRAdsList = 0, AdIndexAtRBannerAdsList = 0, RotationAdCheckCount = 0,
      RotationVideoAdCheckCount = 0;

  // ---- scene objects
  platform::Handle<platform::GameObject> Loading;
  platform::Handle<platform::Text> LoadingTxt;
  platform::Handle<platform::Image> LoadingBar;
  platform::Handle<platform::GameObject> ParticlesCamera;
  platform::Handle<platform::GameObject> Upgrades_N_Camera;
  /// The menu scene load has been started (goes true once).
  bool IsMenuLoaded = false;

  // ---- reports from the game
  void RunActions(PageType CurrentPage, int LvlNo) override;
  void RunActions(Actiontype CurrentAction, int LvlNo) override;

  // ---- interstitials and banner
  /// An interstitial, unless one was asked for less than AdDelay seconds of game time ago.
  void ShowAd();
  /// Asks the adapter to load an interstitial.
  void RequestAd();
  /// Shows or hides the banner from IsShowBannerAd and IsForceHideBannerAd.
  void CheckNShowBannerAd();
  void hideBannerAd();
  /// Derive the flags from AdInPages / BannerAdInPages (a short list is one error line; its missing
  /// entries read as off).
  void SetInterstitalAdInpages();
  void SetBannerAdInpages();
  void SetInitialAdIndex();

  // ---- rewarded videos
  /// Asks for a rewarded video whose result goes to `SuccessCallback`; a newer request replaces a
  /// pending one. Returns whether a video was shown (false: the not-available toast came instead,
  /// and the callback waits, unanswered, until a newer request replaces it).
  bool ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
  /// Called by the adapter when a rewarded video has closed.
  void VideoWatchedSuccessfully(bool isRewarded);
  /// After `waitTime` seconds, reports (and credits) `coins` through CallbacksController.
  void AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);

  // ---- pop-ups after a level
  bool CheckAndDisplayRateNSharePopUp(int LvlNo);
  void CheckAndDisplayLCpopUp(int LvlNo);
  void CheckAndDisplayLFpopUp(int LvlNo);
  /// The delayed rate prompt; true when it will open.
  bool CheckAndDisplayPopUp(int LvlNo);
  void CheckNDisplayReopenPopups();
  /// Opens the rate page (the settings page's "rate us").
  void ShowRatePopUp();

  // ---- services
  void ShowToast(const std::string& msg);
  bool isWifi_OR_Data_Availble();
  void EnableParticlesCamera();
  void DisableParticlesCamera();

  // ---- start-up (the first scene until the menu scene is there)
  /// Starts the timed opening of the menu scene unless the menu load has started.
  void LoadFirstScene();
  /// Waits `waitTime` seconds, then starts loading the menu scene unless that has started already.
  void OpenMenuScene(float waitTime, bool IsFromXml);
  /// The promotion document's file for a category ("PromotionXmls/Driving.xml"); empty for none.
  static std::string PromotionFile(GameCategory category);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(platform::TypeBuilder<AdManager>& t);

 private:
  platform::Sequence OpenMenuSceneAfter(float waitTime);
  platform::Sequence LoadScene();
  platform::Sequence ReportCoinsAfter(float waitTime, int coins, RewardDescType type);
  platform::Sequence OpenRatePageAfter(float waitTime);
  void OnSceneLoaded(platform::Scene& scene, int buildIndex);
  void OpenDelayedRatePage();
  int CountPageVisit(const char* key);
  bool subscribed_ = false;
  bool launchReported_ = false;
};

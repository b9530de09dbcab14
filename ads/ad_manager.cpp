/*
 * Decides when banners, interstitials, rewarded videos and offer pop-ups appear, and takes the
 * game from its loading screen to the menu scene. Two switch lists are unpacked into flags, one
 * for each page or action. A page report picks the banner flag and may open pop-ups, an action
 * report may show an interstitial, and both reach the SDK through AdController. At start-up a
 * chain of coroutines loads the menu, and the scene event at its end lifts the banner hold and
 * reports the launch. IsShowBannerAd and IsForceHideBannerAd together settle whether a banner may
 * be seen.
 */
#include "ads/ad_manager.hpp"

#include <algorithm>
#include <exception>

#include "ads/gift_box_pop_up.hpp"
#include "ads/watch_to_unlock_pop_up.hpp"
#include "ads/ad_settings.hpp"
#include "platform/net/reachability.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "ads";
// LoadScene loads the menu by this index and OnSceneLoaded recognises it by the same one. If it
// did not match the build order, the loading screen would wait on the wrong scene.
constexpr int kMenuSceneIndex = 1;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

/// Entry `i` of a switch list is on when it is 1; a missing entry is off.
bool SwitchOn(const std::vector<int>& list, int i) {
  // The size test comes first, so a short list is never read past its end. There is no test for a
  // negative index, so callers pass 0 and up. Values other than 1, such as 2, count as off.
  return i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)] == 1;
}
}  // namespace

Handle<AdManager> AdManager::instance;

// ---------------------------------------------------------------- page and action reports

void AdManager::RunActions(PageType CurrentPage, int LvlNo) {
  log::Error(kTag, std::string("Actions page=") + Name(CurrentPage));
  // Each page report lifts a hold left by start-up or by an earlier promotion page. Only the menu
  // case below can set it again.
  IsForceHideBannerAd = false;
  switch (CurrentPage) {
    case PageType::Menu:
      IsShowBannerAd = BannerAd_Menu;
      // Only the menu, level selection and upgrade pages are counted. Other pages leave
      // PageNavigateCount at its last value.
      PageNavigateCount = CountPageVisit("MenuPageNavigationCount");
      // The promotion opens at most once after Awake. While the texture is missing, IsMenuAdShown
      // stays false, so a later visit to the menu can still open it.
      if (IsMenuAdOn == 1 && !IsMenuAdShown && MenuAdTexture && PopUpPages::Exists(PopUpPage::MenuAd)) {
        // Held back only while a promotion page actually opens; it clears this when it closes.
        IsForceHideBannerAd = true;
        PopUpPages::Open(PopUpPage::MenuAd);
        IsMenuAdShown = true;
      }
      break;
    case PageType::LvlSelection:
      IsShowBannerAd = BannerAd_LvlSelection;
      PageNavigateCount = CountPageVisit("LevelsPageNavigationCount");
      break;
    case PageType::Upgrade:
      IsShowBannerAd = BannerAd_Upgrade;
      PageNavigateCount = CountPageVisit("UpgradePageNavigationCount");
      break;
    case PageType::InGame: IsShowBannerAd = BannerAd_InGame; break;
    case PageType::LCPage:
      // The two checks are independent: one level can open the rate or share page and also a gift
      // box or an unlock offer.
      CheckAndDisplayRateNSharePopUp(LvlNo);
      CheckAndDisplayLCpopUp(LvlNo);
      IsShowBannerAd = BannerAd_LCPage;
      break;
    case PageType::LFPage:
      IsShowBannerAd = BannerAd_LFPage;
      CheckAndDisplayLFpopUp(LvlNo);
      break;
    case PageType::Pause: IsShowBannerAd = BannerAd_Pause; break;
    case PageType::Settings: IsShowBannerAd = BannerAd_Settings; break;
    case PageType::Store: IsShowBannerAd = BannerAd_Store; break;
    case PageType::Loading: IsShowBannerAd = BannerAd_Loading; break;
  }
  log::Error(kTag, std::string("showbanner=") + TrueFalse(IsShowBannerAd) + "::" + TrueFalse(IsForceHideBannerAd));
  // Runs after the switch because it needs both flags for the new page. A report thus also hides a
  // banner left over from the page before.
  CheckNShowBannerAd();
}

int AdManager::CountPageVisit(const char* key) {
  // A key with nothing stored reads as 1, so the first call stores and returns 2, the second 3.
  // The count is kept in PlayerPrefs and carries on across sessions.
  const int count = PlayerPrefs::GetInt(key, 1);
  PlayerPrefs::SetInt(key, count + 1);
  return count + 1;
}

void AdManager::RunActions(Actiontype CurrentAction, int LvlNo) {
  log::Error(kTag, std::string("------- RunActions ActionType=") + Name(CurrentAction) + " Currentlevelnumber" +
                       std::to_string(LvlNo));
  bool show = false;
  switch (CurrentAction) {
    case Actiontype::Launch_Ad:
      show = Interstitial_Launch_Ad;
      // The launch switch is used up by the first report. Later ones show nothing until
      // SetInterstitalAdInpages sets it again.
      Interstitial_Launch_Ad = false;
      break;
    case Actiontype::Menu_Play: show = Interstitial_Menu_Play; break;
    case Actiontype::LvlSelection_Play: show = Interstitial_LvlSelection_Play; break;
    case Actiontype::Upgrade_Play: show = Interstitial_Upgrade_Play; break;
    case Actiontype::Lvl_Win: show = Interstitial_Lvl_Win; break;
    case Actiontype::Lvl_Fail: show = Interstitial_Lvl_Fail; break;
    case Actiontype::Pause_Home: show = Interstitial_Pause_Home; break;
    case Actiontype::Pause_Click: show = Interstitial_Pause_Click; break;
    // Has no switch of its own, so this action never shows an interstitial.
    case Actiontype::LC_Next: break;
  }
  if (show) ShowAd();
}

// ---------------------------------------------------------------- interstitials and banner

void AdManager::ShowAd() {
  const float now = Time::time();
  // With AdDelay 30 and the last ad at 100 seconds, a call at 129 is refused and one at 130 goes
  // through. Awake sets the last time to minus AdDelay, so with an unchanged delay even a call at
  // time 0 passes: 0 is not less than -30 + 30.
  if (now < LastAdShownTime + static_cast<float>(AdDelay)) {
    log::Error(kTag, "------- Wait for addelay or Ads Not Activated");
    return;
  }
  if (AdController* adapter = AdController::Instance.get()) adapter->ShowIronSourceInterstitial();
  // The wait starts anew for every call that gets this far, also when the adapter had nothing
  // ready and only asked for a load.
  LastAdShownTime = Time::time();
}

void AdManager::RequestAd() {
  // The common entry for new interstitials: the adapter calls it from InitId, after a close and
  // after a show that found nothing ready. It cannot loop, since RequestIronSourceInterstitial
  // does not call back into the manager.
  AdController* adapter = AdController::Instance.get();
  if (!adapter) return;
  try {
    adapter->RequestInterstitialLoopCheckCount = 0;
    adapter->RequestIronSourceInterstitial();
  } catch (const std::exception& e) {
    log::Error(kTag, std::string("Request Ad With Delay exception=") + e.what());
  }
}

void AdManager::CheckNShowBannerAd() {
  // Called for page reports and again by the adapter when a banner has loaded. A show without a
  // loaded banner only starts a load; the second call then displays it, or keeps it hidden if the
  // player has moved to a page without a banner.
  AdController* adapter = AdController::Instance.get();
  if (!adapter) return;
  if (!IsShowBannerAd || IsForceHideBannerAd)
    adapter->HideIronSourceBannerAd();
  else
    adapter->ShowIronSourceBannerAd();
}

void AdManager::hideBannerAd() {
  // Leaves both flags alone, so the next page report or banner load can bring the banner back.
  if (AdController* adapter = AdController::Instance.get()) adapter->HideIronSourceBannerAd();
}

void AdManager::SetInterstitalAdInpages() {
  if (static_cast<int>(AdInPages.size()) < kActionCount)
    log::Error(kTag, "AdInPages holds " + std::to_string(AdInPages.size()) + " entries, " +
                         std::to_string(kActionCount) + " needed: the missing ones are off");
  // The order here is the meaning of the list positions, counted from 0. For example, {0, 1, 0, 0,
  // 1} turns on Menu_Play and Lvl_Win and turns the others off, the missing ones included. A new
  // entry must be added here and in kActionCount together, or the loop would meet a null pointer.
  bool* flags[kActionCount] = {&Interstitial_Launch_Ad,    &Interstitial_Menu_Play, &Interstitial_LvlSelection_Play,
                               &Interstitial_Upgrade_Play, &Interstitial_Lvl_Win,   &Interstitial_Lvl_Fail,
                               &Interstitial_Pause_Home,   &Interstitial_Pause_Click};
  for (int i = 0; i < kActionCount; ++i) *flags[i] = SwitchOn(AdInPages, i);
}

void AdManager::SetBannerAdInpages() {
  if (static_cast<int>(BannerAdInPages.size()) < kPageCount)
    log::Error(kTag, "BannerAdInPages holds " + std::to_string(BannerAdInPages.size()) + " entries, " +
                         std::to_string(kPageCount) + " needed: the missing ones are off");
  // Positions work as in the interstitial list: {1, 0, 1} allows banners on the menu and upgrade
  // pages only. The flags are read when a page is reported, so a change does not touch the banner
  // of the current page.
  bool* flags[kPageCount] = {&BannerAd_Menu,   &BannerAd_LvlSelection, &BannerAd_Upgrade,  &BannerAd_InGame,
                             &BannerAd_LCPage, &BannerAd_LFPage,       &BannerAd_Pause,    &BannerAd_Settings,
                             &BannerAd_Store,  &BannerAd_Loading};
  for (int i = 0; i < kPageCount; ++i) *flags[i] = SwitchOn(BannerAdInPages, i);
}

void AdManager::SetInitialAdIndex() {
  AdIndexAtRAdsList = AdIndexAtVideoRAdsList = AdIndexAtRBannerAdsList = 0;
  RotationAdCheckCount = RotationVideoAdCheckCount = 0;
  // The video rotation begins at the second entry: a list of three gives index 1. A list with one
  // entry wraps to 0, and so does an empty one, where 0 names no entry; check the size before
  // using the index.
  ++AdIndexAtVideoRAdsList;
  if (AdIndexAtVideoRAdsList >= static_cast<int>(RotationVideoAdsList.size())) AdIndexAtVideoRAdsList = 0;
  ++RotationVideoAdCheckCount;
}

// ---------------------------------------------------------------- rewarded videos

bool AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
  log::Debug(kTag, "rewarded video, rotation index " + std::to_string(AdIndexAtVideoRAdsList));
  // Stored before the adapter is called, so it is in place whenever the close event comes. There
  // is room for one callback only: a new request replaces a pending one.
  RewardSuccessEvent = std::move(SuccessCallback);
  AdController* adapter = AdController::Instance.get();
  if (!adapter) {
    ShowToast(AdController::kVideoNotAvailable);
    return false;
  }
  // True means that a video was started, not that a reward was earned. That answer comes through
  // the callback once the video closes.
  return adapter->ShowIronSourceRewardedVideo();
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
  // A waiting callback takes the result alone; the general hook is called only when there is none.
  // Both also hear of a video closed without a reward, as false.
  if (RewardSuccessEvent) {
    // Cleared before the call, so a callback that asks for the next video keeps its new request.
    RewardVideoCallback callback = std::move(RewardSuccessEvent);
    // A moved-from function object is not promised to be empty. Without this reset the next close
    // could run the same callback again.
    RewardSuccessEvent = nullptr;
    callback(isRewarded);
    return;
  }
  if (CallbacksController* hooks = CallbacksController::instance.get()) hooks->VideoRewardCallback(isRewarded);
}

void AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
  StartCoroutine(ReportCoinsAfter(waitTime, coins, TypeofDesc));
}

Sequence AdManager::ReportCoinsAfter(float waitTime, int coins, RewardDescType type) {
  // The arguments are taken by value so that the coroutine still has them after the wait, when the
  // caller has long returned.
  co_await WaitForSeconds(waitTime);
  CallbacksController::AddCoins(coins, type, RewardType::Coins);
}

// ---------------------------------------------------------------- pop-ups

bool AdManager::CheckAndDisplayRateNSharePopUp(int LvlNo) {
  log::Error(kTag, "---- Check And Display RatePopup Lvno=" + std::to_string(LvlNo));
  const bool reachable = isWifi_OR_Data_Availble();
  // Rating goes before sharing. A level in both lists opens the rate page while IsRated is unset
  // or "false", and the share page once it holds anything else. Offline, neither opens.
  if (reachable && Contains(RatingPopInLevels, LvlNo) && PlayerPrefs::GetString("IsRated", "false") == "false")
    PopUpPages::Open(PopUpPage::Rate);
  else if (reachable && Contains(SharingPopInLevels, LvlNo))
    PopUpPages::Open(PopUpPage::Share);
  return false;
}

void AdManager::CheckAndDisplayLCpopUp(int LvlNo) {
  if (!isWifi_OR_Data_Availble()) return;
  // The gift box comes first and ends the check when it opens. With no coins to draw or no gift
  // pop-up present, the level can still get the unlock offer below.
  if (Contains(GiftPopInLevels, LvlNo)) {
    if (GiftBoxCoinsList.empty()) {
      // Opening would draw a gift from nothing: the next offer is looked at instead.
      log::Error(kTag, "gift box after level " + std::to_string(LvlNo) + " skipped: GiftBoxCoinsList is empty");
    } else if (GiftBoxPopUp* gift = GiftBoxPopUp::instance.get()) {
      gift->Open();
      return;
    }
  }
  // A stored UpgradeSingleItemWatch other than 0 ends these offers after a won level. The check
  // for lost levels does not look at it.
  if (Contains(WatchToUnlockPopList_LC, LvlNo) && PlayerPrefs::GetInt("UpgradeSingleItemWatch", 0) == 0)
    if (WatchToUnlockPopUp* offer = WatchToUnlockPopUp::instance.get()) offer->Open();
}

void AdManager::CheckAndDisplayLFpopUp(int LvlNo) {
  if (!isWifi_OR_Data_Availble()) return;
  if (Contains(WatchToUnlockPopList_LF, LvlNo))
    if (WatchToUnlockPopUp* offer = WatchToUnlockPopUp::instance.get()) offer->Open();
}

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
  if (isWifi_OR_Data_Availble() && Contains(RatingPopInLevels, LvlNo) &&
      PlayerPrefs::GetString("IsRated", "false") == "false") {
    // The conditions are tested now and not again after the delay. True therefore means that the
    // rate page is scheduled, not that it is already open.
    StartCoroutine(OpenRatePageAfter(PopUpDelayTime));
    return true;
  }
  return false;
}

Sequence AdManager::OpenRatePageAfter(float waitTime) {
  co_await WaitForSeconds(waitTime);
  PopUpPages::Open(PopUpPage::Rate);
}

void AdManager::CheckNDisplayReopenPopups() {}

// Opens the page at once, without the level, network and already-rated tests of the other ways in.
void AdManager::ShowRatePopUp() { PopUpPages::Open(PopUpPage::Rate); }

// ---------------------------------------------------------------- services

void AdManager::ShowToast(const std::string& msg) {
  log::Debug(kTag, "toast: " + msg);
  // Without a toast handler the message is dropped, and the log line above is its only trace.
  if (ToastHandler* toast = ToastHandler::Instance.get()) toast->ShowToast(msg);
}

bool AdManager::isWifi_OR_Data_Availble() { return Reachability::reachable(); }

void AdManager::EnableParticlesCamera() {
  if (GameObject* camera = ParticlesCamera.get()) camera->SetActive(true);
}
void AdManager::DisableParticlesCamera() {
  if (GameObject* camera = ParticlesCamera.get()) camera->SetActive(false);
}

// ---------------------------------------------------------------- start-up

std::string AdManager::PromotionFile(GameCategory category) {
  // Without a default case, a compiler can warn when a new category is not handled. A value
  // outside the enum gives an empty name, and Awake then leaves MenuAdUrl as it was.
  switch (category) {
    case GameCategory::Driving: return "PromotionXmls/Driving.xml";
    case GameCategory::Simulation: return "PromotionXmls/Simulation.xml";
    case GameCategory::Action: return "PromotionXmls/Action.xml";
    case GameCategory::Racing: return "PromotionXmls/Racing.xml";
    case GameCategory::Casual: return "PromotionXmls/Casual.xml";
    case GameCategory::Tapping: return "PromotionXmls/Tapping.xml";
    case GameCategory::Match3: return "PromotionXmls/Match3.xml";
    case GameCategory::Other: return "PromotionXmls/Other.xml";
  }
  return {};
}

void AdManager::Awake() {
  instance = this;
  PageReports::Install(this);
  const Vector2 screen = Canvas::screenSize();
  // A square screen counts as portrait; 1280 by 720 counts as landscape.
  IsLandScapeGame = screen.x > screen.y;
  log::SetEnabled(IsDebugOn == 1);
  LastAdShownTime = -static_cast<float>(AdDelay);
  // An address that is already set is kept. MenuAdUrl below differs: it is replaced whenever the
  // category has a file.
  if (AllCommonUrl.empty()) AllCommonUrl = ads_settings::HostText("configServer") + "ads2018/allcomman.xml";
  if (std::string file = PromotionFile(Game_Category); !file.empty())
    MenuAdUrl = ads_settings::HostText("promotionServer") + file;
  IsMenuAdShown = false;
  // Drops whatever these three lists held before, so they must be filled after Awake. Until then
  // no gift box or unlock offer opens.
  GiftPopInLevels.clear();
  WatchToUnlockPopList_LC.clear();
  WatchToUnlockPopList_LF.clear();
  if (GameObject* camera = Upgrades_N_Camera.get()) camera->SetActive(false);
}

void AdManager::OnEnable() {
  // The flag pairs each Add with one Remove. A second subscription would handle every scene load
  // twice.
  if (subscribed_) return;
  Engine::Get().sceneLoaded.Add(this, &AdManager::OnSceneLoaded);
  subscribed_ = true;
}

void AdManager::OnDisable() {
  if (!subscribed_) return;
  Engine::Get().sceneLoaded.Remove(this, &AdManager::OnSceneLoaded);
  subscribed_ = false;
}

void AdManager::OnDestroy() {
  // Both registrations are given up only if they still point here, so a newer manager that has
  // taken over stays in place.
  if (PageReports::instance() == this) PageReports::Install(nullptr);
  if (instance == this) instance.reset();
}

void AdManager::Start() {
  log::Error(kTag, "AdManager Start");
  if (GameObject* screen = Loading.get()) screen->SetActive(true);
  DisableParticlesCamera();
  LoadFirstScene();
  // Holds the banner back while the loading screen is up; OnSceneLoaded or the first page report
  // lifts it. Setting it after LoadFirstScene is early enough, because LoadScene waits a frame
  // before it begins to load.
  IsForceHideBannerAd = true;
  // The field holds the number of earlier sessions, while the stored value already includes this
  // one: on the first run they are 0 and 1.
  SessionCount = PlayerPrefs::GetInt("SessionCount", 0);
  PlayerPrefs::SetInt("SessionCount", SessionCount + 1);
  gameObject().setName("AdManager");
  SetInitialAdIndex();
}

void AdManager::LoadFirstScene() {
  log::Error(kTag, "LoadFirstscene");
  if (GameObject* screen = Loading.get()) screen->SetActive(false);
  if (IsMenuLoaded) return;
  if (GameObject* screen = Loading.get()) screen->SetActive(true);
  // The menu opens at once if the promotion texture is present, else after 3 seconds. This is
  // tested only here, so a texture that arrives during the wait does not shorten it.
  OpenMenuScene(MenuAdTexture ? 0.0f : 3.0f, false);
}

void AdManager::OpenMenuScene(float waitTime, bool) {
  log::Error(kTag, "openmenuscene");
  StartCoroutine(OpenMenuSceneAfter(waitTime));
}

Sequence AdManager::OpenMenuSceneAfter(float waitTime) {
  if (waitTime > 0) co_await WaitForSeconds(waitTime);
  // Tested after the wait because several openings may be pending. The first to get here sets the
  // flag and loads the menu, and the others end. The flag thus means that the load has been set
  // going, not that it is finished.
  if (IsMenuLoaded) co_return;
  IsMenuLoaded = true;
  StartCoroutine(LoadScene());
}

Sequence AdManager::LoadScene() {
  co_await WaitForFrames(1);
  std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(kMenuSceneIndex);
  log::Debug(kTag, "menu scene load started, progress " + std::to_string(load->progress));
  // Updates the screen once a frame and yields in between, so the game keeps running. The caption
  // cuts off fractions: a progress of 0.456 reads "Loading 45%". The text and bar are looked up
  // anew each time, as either may be gone.
  while (!load->isDone) {
    const float progress = std::clamp(load->progress, 0.0f, 1.0f);
    if (Text* caption = LoadingTxt.get())
      caption->text = "Loading " + std::to_string(static_cast<int>(progress * 100.0f)) + "%";
    if (Image* bar = LoadingBar.get()) bar->setFillAmount(progress);
    co_await WaitForFrames(1);
  }
}

void AdManager::OnSceneLoaded(Scene&, int buildIndex) {
  if (buildIndex != kMenuSceneIndex) return;
  // The last full step is written here, since the loop in LoadScene may end without having drawn
  // 100%.
  if (Text* caption = LoadingTxt.get()) caption->text = "Loading 100%";
  if (Image* bar = LoadingBar.get()) bar->setFillAmount(1.0f);
  if (GameObject* screen = Loading.get()) screen->SetActive(false);
  // Lifts the start-up hold but shows nothing by itself; the banner follows with the next page
  // report or banner load.
  IsForceHideBannerAd = false;
  // The level scenes reload build index 1 for every run; the launch is reported for the first only.
  if (launchReported_) return;
  launchReported_ = true;
  RunActions(Actiontype::Launch_Ad, 1);
}

// ---------------------------------------------------------------- reflection

void AdManager::Reflect(TypeBuilder<AdManager>& t) {
  using A = AdManager;
  // Lists the state and operations open to reflection. The texture and the pending callback appear
  // only as present or not, because their contents are no plain values.
  t.Field("Game_Category", &A::Game_Category)
      .Field("_GameAccnt", &A::_GameAccnt)
      .Field("AllCommonUrl", &A::AllCommonUrl)
      .Field("MenuAdUrl", &A::MenuAdUrl)
      .Field("menuAdDelay", &A::menuAdDelay)
      .Field("AdDelay", &A::AdDelay)
      .Field("AdInPages", &A::AdInPages)
      .Field("BannerAdInPages", &A::BannerAdInPages)
      .Field("Interstitial_Launch_Ad", &A::Interstitial_Launch_Ad)
      .Field("Interstitial_Menu_Play", &A::Interstitial_Menu_Play)
      .Field("Interstitial_LvlSelection_Play", &A::Interstitial_LvlSelection_Play)
      .Field("Interstitial_Upgrade_Play", &A::Interstitial_Upgrade_Play)
      .Field("Interstitial_Lvl_Win", &A::Interstitial_Lvl_Win)
      .Field("Interstitial_Lvl_Fail", &A::Interstitial_Lvl_Fail)
      .Field("Interstitial_Pause_Home", &A::Interstitial_Pause_Home)
      .Field("Interstitial_Pause_Click", &A::Interstitial_Pause_Click)
      .Field("BannerAd_Menu", &A::BannerAd_Menu)
      .Field("BannerAd_LvlSelection", &A::BannerAd_LvlSelection)
      .Field("BannerAd_Upgrade", &A::BannerAd_Upgrade)
      .Field("BannerAd_InGame", &A::BannerAd_InGame)
      .Field("BannerAd_LCPage", &A::BannerAd_LCPage)
      .Field("BannerAd_LFPage", &A::BannerAd_LFPage)
      .Field("BannerAd_Pause", &A::BannerAd_Pause)
      .Field("BannerAd_Settings", &A::BannerAd_Settings)
      .Field("BannerAd_Store", &A::BannerAd_Store)
      .Field("BannerAd_Loading", &A::BannerAd_Loading)
      .Field("IsAdsOn", &A::IsAdsOn)
      .Field("IsMenuAdOn", &A::IsMenuAdOn)
      .Field("IsDebugOn", &A::IsDebugOn)
      .Field("IsLandScapeGame", &A::IsLandScapeGame)
      .Field("LastAdShownTime", &A::LastAdShownTime)
      .Field("IsShowBannerAd", &A::IsShowBannerAd)
      .Field("IsForceHideBannerAd", &A::IsForceHideBannerAd)
      .Field("RatingPopInLevels", &A::RatingPopInLevels)
      .Field("SharingPopInLevels", &A::SharingPopInLevels)
      .Field("GiftPopInLevels", &A::GiftPopInLevels)
      .Field("WatchToUnlockPopList_LC", &A::WatchToUnlockPopList_LC)
      .Field("WatchToUnlockPopList_LF", &A::WatchToUnlockPopList_LF)
      .Field("GiftBoxCoinsList", &A::GiftBoxCoinsList)
      .Field("PopUpDelayTime", &A::PopUpDelayTime)
      .Field("MenuAdImgLink", &A::MenuAdImgLink)
      .Field("MenuAdLinkTo", &A::MenuAdLinkTo)
      .Field("IsMenuAdShown", &A::IsMenuAdShown)
      .Field("MgImgLinkList", &A::MgImgLinkList)
      .Field("MgLinkToList", &A::MgLinkToList)
      .Field("SessionCount", &A::SessionCount)
      .Field("PageNavigateCount", &A::PageNavigateCount)
      .Field("WelcomeGiftReward", &A::WelcomeGiftReward)
      .Field("RewardToWatchAnotherVideo", &A::RewardToWatchAnotherVideo)
      .Field("VideoRewardType", &A::VideoRewardType)
      .Field("RotationAdsList", &A::RotationAdsList)
      .Field("RotationVideoAdsList", &A::RotationVideoAdsList)
      .Field("RotationBannerAdsList", &A::RotationBannerAdsList)
      .Field("AdIndexAtRAdsList", &A::AdIndexAtRAdsList)
      .Field("AdIndexAtVideoRAdsList", &A::AdIndexAtVideoRAdsList)
      .Field("AdIndexAtRBannerAdsList", &A::AdIndexAtRBannerAdsList)
      .Field("RotationAdCheckCount", &A::RotationAdCheckCount)
      .Field("RotationVideoAdCheckCount", &A::RotationVideoAdCheckCount)
      .Field("Loading", &A::Loading)
      .Field("LoadingTxt", &A::LoadingTxt)
      .Field("LoadingBar", &A::LoadingBar)
      .Field("ParticlesCamera", &A::ParticlesCamera)
      .Field("Upgrades_N_Camera", &A::Upgrades_N_Camera)
      .Field("IsMenuLoaded", &A::IsMenuLoaded)
      .Property("MenuAdTexture", [](const A& a) { return a.MenuAdTexture != nullptr; })
      .Property("RewardSuccessEvent", [](const A& a) { return static_cast<bool>(a.RewardSuccessEvent); })
      .Operation("ShowAd", &A::ShowAd)
      .Operation("RequestAd", &A::RequestAd)
      .Operation("CheckNShowBannerAd", &A::CheckNShowBannerAd)
      .Operation("hideBannerAd", &A::hideBannerAd)
      .Operation("SetInterstitalAdInpages", &A::SetInterstitalAdInpages)
      .Operation("SetBannerAdInpages", &A::SetBannerAdInpages)
      .Operation("SetInitialAdIndex", &A::SetInitialAdIndex)
      .Operation("VideoWatchedSuccessfully", &A::VideoWatchedSuccessfully)
      .Operation("CheckAndDisplayRateNSharePopUp", &A::CheckAndDisplayRateNSharePopUp)
      .Operation("CheckAndDisplayLCpopUp", &A::CheckAndDisplayLCpopUp)
      .Operation("CheckAndDisplayLFpopUp", &A::CheckAndDisplayLFpopUp)
      .Operation("CheckAndDisplayPopUp", &A::CheckAndDisplayPopUp)
      .Operation("CheckNDisplayReopenPopups", &A::CheckNDisplayReopenPopups)
      .Operation("ShowRatePopUp", &A::ShowRatePopUp)
      .Operation("ShowToast", &A::ShowToast)
      .Operation("isWifi_OR_Data_Availble", &A::isWifi_OR_Data_Availble)
      .Operation("EnableParticlesCamera", &A::EnableParticlesCamera)
      .Operation("DisableParticlesCamera", &A::DisableParticlesCamera)
      .Operation("LoadFirstScene", &A::LoadFirstScene)
      .StaticProperty("instance", [] { return instance.get() != nullptr; });
}
PLATFORM_REGISTER_TYPE(AdManager);

/*
 * Offers one follow reward at a time from four services indexed 0 to 3. Open fills in the coin
 * amounts and calls ChooseButton, which skips services whose used-key is set and stores where the
 * next search starts. Each click hands its reward amount to AdManager and chooses again, so the
 * panel moves on without being reopened.
 */
#include "ads/social_btns_controller.hpp"

#include "ads/ad_manager.hpp"
#include "ads/reward_page_motion.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<SocialBtnsController> SocialBtnsController::instance;

// Indexes kUsedKeys unchecked, so `buttonType` must be 0 to 3.
bool SocialBtnsController::Used(int buttonType) {
  return PlayerPrefs::GetString(kUsedKeys[static_cast<std::size_t>(buttonType)], "false") == "true";
}

void SocialBtnsController::Awake() { instance = this; }

void SocialBtnsController::OnEnable() { Open(); }

Handle<GameObject>& SocialBtnsController::ButtonOf(int buttonType) {
  switch (buttonType) {
    case 0: return FacebookBtn;
    case 1: return YoutubeBtn;
    case 2: return TwitterBtn;
    default: return InstagramBtn;
  }
}

void SocialBtnsController::Open() {
  // When Open is called on a hidden panel, the inner call returns here and the outer one finishes.
  // Without the flag ChooseButton would run twice and step past a service.
  if (opening_) return;  // showing the panel runs OnEnable, which opens it again
  opening_ = true;
  gameObject().SetActive(true);
  opening_ = false;
  const std::pair<Handle<Text>*, int> amounts[] = {{&FBCoinsTxt, FBRewardCoins},
                                                   {&YoutubeCoinsTxt, YoutubeRewardCoins},
                                                   {&TwitterCoinsTxt, TwitterRewardCoins},
                                                   {&InstagramCoinsTxt, InstagramRewardCoins}};
  for (auto& [text, coins] : amounts)
    if (Text* t = text->get()) t->text = std::to_string(coins);
  ChooseButton();
}

void SocialBtnsController::ChooseButton() {
  // Hidden first, so at most one button shows afterwards.
  for (int type = 0; type < 4; ++type) reward_motion::SetShown(ButtonOf(type), false);
  IsFoundPossibility = false;
  bool anyUnused = false;
  for (int type = 0; type < 4; ++type) anyUnused = anyUnused || !Used(type);
  // With all four used the panel shows no button, and the search loop below would never end.
  if (!anyUnused) return;
  BtnType = PlayerPrefs::GetInt(kNextTypeKey, 0);
  // A stored value outside 0..4 (a damaged store) starts over at Facebook.
  if (BtnType < 0 || BtnType > 3) BtnType = 0;
  while (Used(BtnType)) BtnType = (BtnType + 1) % 4;  // ends: some service is unused
  reward_motion::SetShown(ButtonOf(BtnType), true);
  IsFoundPossibility = true;
  // One past the shown type: with YouTube used and 1 stored, the loop moves to 2, Twitter shows
  // and 3 is stored. Instagram stores 4, which the range check turns back into 0 next time.
  PlayerPrefs::SetInt(kNextTypeKey, BtnType + 1);
}

// Chooses after the AdManager call, so a used-key written during that call already counts. If
// Facebook is the only one still unused, the cycle comes back to it.
void SocialBtnsController::FacebookBtnClick() {
  if (AdManager* m = AdManager::instance.get()) m->FBLike(FBRewardCoins);
  ChooseButton();
}
void SocialBtnsController::YoutubeBtnClick() {
  if (AdManager* m = AdManager::instance.get()) m->YoutubeSubscribe(YoutubeRewardCoins);
  ChooseButton();
}
void SocialBtnsController::TwitterBtnClick() {
  if (AdManager* m = AdManager::instance.get()) m->TwitterFollow(TwitterRewardCoins);
  ChooseButton();
}
void SocialBtnsController::InstagramBtnClick() {
  if (AdManager* m = AdManager::instance.get()) m->InstagramFollow(InstagramRewardCoins);
  ChooseButton();
}

void SocialBtnsController::Close() { gameObject().SetActive(false); }

void SocialBtnsController::Reflect(TypeBuilder<SocialBtnsController>& t) {
  using S = SocialBtnsController;
  t.Field("FacebookBtn", &S::FacebookBtn)
      .Field("YoutubeBtn", &S::YoutubeBtn)
      .Field("TwitterBtn", &S::TwitterBtn)
      .Field("InstagramBtn", &S::InstagramBtn)
      .Field("FBCoinsTxt", &S::FBCoinsTxt)
      .Field("YoutubeCoinsTxt", &S::YoutubeCoinsTxt)
      .Field("TwitterCoinsTxt", &S::TwitterCoinsTxt)
      .Field("InstagramCoinsTxt", &S::InstagramCoinsTxt)
      .Field("FBRewardCoins", &S::FBRewardCoins)
      .Field("YoutubeRewardCoins", &S::YoutubeRewardCoins)
      .Field("TwitterRewardCoins", &S::TwitterRewardCoins)
      .Field("InstagramRewardCoins", &S::InstagramRewardCoins)
      .Field("BtnType", &S::BtnType)
      .Field("IsFoundPossibility", &S::IsFoundPossibility)
      .Operation("Open", &S::Open)
      .Operation("Close", &S::Close)
      .Operation("FacebookBtnClick", &S::FacebookBtnClick)
      .Operation("YoutubeBtnClick", &S::YoutubeBtnClick)
      .Operation("TwitterBtnClick", &S::TwitterBtnClick)
      .Operation("InstagramBtnClick", &S::InstagramBtnClick);
}
PLATFORM_REGISTER_TYPE(SocialBtnsController);

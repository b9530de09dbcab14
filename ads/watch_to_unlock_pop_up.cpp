/*
 * Runs a page that trades a rewarded video for one item of a list. Open() does nothing when no
 * item is locked and no success is due; otherwise it shows the offer or the success view, as
 * IsShowUnlockedPop decides. The watch button asks AdManager for a video, and VideoResult() stores
 * the unlock, raises that flag and calls Open() again to swap the views. These steps share
 * SelectedUpgradeIndex, which is a position in the lists and not a vehicle id.
 */
#include "ads/watch_to_unlock_pop_up.hpp"

#include "ads/ad_manager.hpp"
#include "ads/offer_buttons.hpp"
#include "economy/currency_api.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "ads";
// Takes the id, not the list position: with UnlockUpgradeIndexs = {4, 7}, position 1 is stored
// under "Sportbike_7".
std::string UnlockKey(int id) { return "Sportbike_" + std::to_string(id); }
bool Unlocked(int id) { return PlayerPrefs::GetInt(UnlockKey(id), 0) != 0; }
}  // namespace

Handle<WatchToUnlockPopUp> WatchToUnlockPopUp::instance;

void WatchToUnlockPopUp::Awake() {
  instance = this;
  gameObject().SetActive(false);
}

bool WatchToUnlockPopUp::AllUnlocked() const {
  for (int id : UnlockUpgradeIndexs)
    if (!Unlocked(id)) return false;
  return true;
}

int WatchToUnlockPopUp::NextLockedIndex() const {
  const int count = static_cast<int>(UnlockUpgradeIndexs.size());
  // The stored position may not fit the current list, so a value outside 0..count-1 restarts at 0.
  // For an empty list the walk is skipped and 0 comes back, although no item has that position.
  int i = PlayerPrefs::GetInt("CurrentUpgradeIndex", 0);
  if (i < 0 || i >= count) {
    i = 0;
    PlayerPrefs::SetInt("CurrentUpgradeIndex", i);
  }
  // Called only while some item is locked, so the walk ends within one round.
  for (int step = 0; step < count && Unlocked(UnlockUpgradeIndexs[static_cast<std::size_t>(i)]); ++step) {
    // Wraps at the end: with three items, a start at 2 and items 2 and 0 unlocked, the walk goes
    // 2, 0, 1 and returns 1. Each step is stored, so the next search resumes there.
    i = i + 1 >= count ? 0 : i + 1;
    PlayerPrefs::SetInt("CurrentUpgradeIndex", i);
  }
  return i;
}

void WatchToUnlockPopUp::Open() {
  // The flag is tested too because the last unlock makes AllUnlocked() true before its success
  // view has been shown; returning then would leave the offer view on screen.
  if (AllUnlocked() && !IsShowUnlockedPop) return;
  gameObject().SetActive(true);
  // Open() also runs on a page that is already showing, so both views and all models go off first;
  // otherwise the offer would stay visible beside the success view.
  for (auto* view : {&WatchTounlockPop, &CongratulationsPop})
    if (GameObject* o = view->get()) o->SetActive(false);
  for (auto& model : AllUpgrades)
    if (GameObject* o = model.get()) o->SetActive(false);

  if (IsShowUnlockedPop) {
    log::Debug(kTag, "watch to unlock: success view for " + std::to_string(SelectedUpgradeIndex));
    PlayerPrefs::SetInt("UpgradeSingleItemWatch", 1);
    if (GameObject* o = CongratulationsPop.get()) o->SetActive(true);
    // SelectedUpgradeIndex is left as it was, so the model shown is the one last offered.
    ShowItem();
  } else {
    if (GameObject* o = WatchTounlockPop.get()) o->SetActive(true);
    offer::SetInteractable(WatchBtn, true);
    // Must come before ShowItem(), which reads the position.
    SelectedUpgradeIndex = NextLockedIndex();
    ShowItem();
    offer::PopIn(NoThanksBtn, 1.75f, 0.5f);
  }
  offer::SlideIn(PopUp, Vector3::zero());

  // The close label fades in 2 s after the page, over 2 s.
  GameObject* button = NoThanksBtn.get();
  Transform* labelObject = button && button->transform().childCount() ? button->transform().GetChild(0) : nullptr;
  if (Text* label = labelObject ? labelObject->gameObject().GetComponent<Text>() : nullptr) {
    Color c = label->color;
    // Set at once because the tween waits 2 s; without it the label would be visible during the
    // delay.
    c.a = 0;
    label->color = c;
    // The tween can outlive the label, so it holds a handle and checks it on each update.
    Handle<Text> fading(label);
    Tween::Value(&labelObject->gameObject(), 0.0f, 1.0f, 2.0f).setDelay(2.0f).setOnUpdate([fading](float a) {
      if (Text* t = fading.get()) t->color.a = a;
    });
  }
}

void WatchToUnlockPopUp::ShowItem() {
  log::Debug(kTag, "watch to unlock: showing item " + std::to_string(SelectedUpgradeIndex));
  if (AdManager* manager = AdManager::instance.get())
    if (GameObject* camera = manager->Upgrades_N_Camera.get()) camera->SetActive(true);
  // AllUpgrades is filled separately from UnlockUpgradeIndexs and may be shorter; in that case the
  // page stays open without a model.
  if (SelectedUpgradeIndex < 0 || SelectedUpgradeIndex >= static_cast<int>(AllUpgrades.size())) {
    log::Error(kTag, "watch to unlock: AllUpgrades holds " + std::to_string(AllUpgrades.size()) +
                         " models, none for item " + std::to_string(SelectedUpgradeIndex));
    return;
  }
  if (GameObject* o = AllUpgrades[static_cast<std::size_t>(SelectedUpgradeIndex)].get()) o->SetActive(true);
}

void WatchToUnlockPopUp::WatchToUnlockBtnClick() {
  log::Debug(kTag, "watch to unlock: video asked for");
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  // Turned off before the request, so a second click cannot ask for another video. It comes back
  // when the request is refused, when the video ends without a reward, or when the offer view is
  // next opened.
  offer::SetInteractable(WatchBtn, false);
  Handle<WatchToUnlockPopUp> self(this);
  const bool shown = manager->ShowRewardVideoWithCallback([self](bool rewarded) {
    if (self) self->VideoResult(rewarded);
  });
  if (!shown) offer::SetInteractable(WatchBtn, true);
}

void WatchToUnlockPopUp::VideoResult(bool rewarded) {
  if (!rewarded) {
    offer::SetInteractable(WatchBtn, true);
    return;
  }
  if (SelectedUpgradeIndex < 0 || SelectedUpgradeIndex >= static_cast<int>(UnlockUpgradeIndexs.size())) return;
  // Turns the position into the vehicle id that both saved records use.
  const int id = UnlockUpgradeIndexs[static_cast<std::size_t>(SelectedUpgradeIndex)];
  PlayerPrefs::SetInt(UnlockKey(id), 1);
  const std::string owned = C_PlayerVehicles::Instance().OwnershipKey(id);
  // The unlock key drives this page's list, while the ownership key hands over the vehicle; an id
  // with an empty ownership key gets only the first.
  if (!owned.empty()) C_PlayerPrefsX::SetBool(owned, true);
  IsShowUnlockedPop = true;
  Open();
}

void WatchToUnlockPopUp::ContinueBtnClick() { Close(); }

void WatchToUnlockPopUp::Close() {
  // The camera is reached through AdManager and was switched on by ShowItem(), so it is switched
  // off here separately from the page.
  if (AdManager* manager = AdManager::instance.get())
    if (GameObject* camera = manager->Upgrades_N_Camera.get()) camera->SetActive(false);
  gameObject().SetActive(false);
}

void WatchToUnlockPopUp::Reflect(TypeBuilder<WatchToUnlockPopUp>& t) {
  using W = WatchToUnlockPopUp;
  t.Field("PopUp", &W::PopUp)
      .Field("NoThanksBtn", &W::NoThanksBtn)
      .Field("WatchTounlockPop", &W::WatchTounlockPop)
      .Field("CongratulationsPop", &W::CongratulationsPop)
      .Field("WatchBtn", &W::WatchBtn)
      .Field("IsShowUnlockedPop", &W::IsShowUnlockedPop)
      .Field("AllUpgrades", &W::AllUpgrades)
      .Field("SelectedUpgradeIndex", &W::SelectedUpgradeIndex)
      .Field("UnlockUpgradeIndexs", &W::UnlockUpgradeIndexs)
      .Operation("Open", &W::Open)
      .Operation("WatchToUnlockBtnClick", &W::WatchToUnlockBtnClick)
      .Operation("ContinueBtnClick", &W::ContinueBtnClick)
      .Operation("Close", &W::Close);
}
PLATFORM_REGISTER_TYPE(WatchToUnlockPopUp);

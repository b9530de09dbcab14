/*
 * A coroutine begun in Start picks at most one guidance step from the saved keys and sets it up:
 * backdrop, usable button, hand and, where the step waits for one, a session event. The event's
 * handler saves the progress and leads the player back to the play button or into a run. Buttons
 * to be kept off are collected in locked_, which LateUpdate enforces every frame. Events are added
 * in ShowFirstPendingStep and removed in OnDisable, so the object must stay enabled while a step
 * waits.
 */
#include "ui/tutorialscript.hpp"

#include <algorithm>

#include "economy/currency_api.hpp"
#include "platform/core/input.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"
#include "session/game_manager.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;

// These texts are the names in the store: changing one makes its step count as never done for
// players who had finished it.
std::string Tutorialscript::Taptostarthelp = "Taptostarthelp";
std::string Tutorialscript::Boosterhelp = "Boosterhelp";
std::string Tutorialscript::Engineupgradehelp = "Engineupgradehelp";
std::string Tutorialscript::Bonusupgradehelp = "Bonusupgradehelp";
std::string Tutorialscript::Themehelp = "Themehelp";
std::string Tutorialscript::Themeplayed = "Themeplayed";
std::string Tutorialscript::Upgradehelp = "Upgradehelp";
Handle<Tutorialscript> Tutorialscript::instance;

namespace {

// Anything but the exact text "true" is pending, so an unwritten key counts the same as "false".
bool Pending(const std::string& key) { return PlayerPrefs::GetString(key) != "true"; }

void Hide(const Handle<GameObject>& o) {
  if (GameObject* g = o.get()) g->SetActive(false);
}

void SetInteractable(const Handle<Button>& b, bool on) {
  if (Button* button = b.get()) button->interactable = on;
}

}  // namespace

Tutorialscript* Tutorialscript::Instance() { return instance.get(); }

std::string Tutorialscript::CheckTaptostart() const { return PlayerPrefs::GetString(Taptostarthelp); }
void Tutorialscript::setCheckTaptostart(const std::string& v) { PlayerPrefs::SetString(Taptostarthelp, v); }
std::string Tutorialscript::Shownthemehelp() const { return PlayerPrefs::GetString(Themehelp); }
void Tutorialscript::setShownthemehelp(const std::string& v) { PlayerPrefs::SetString(Themehelp, v); }
std::string Tutorialscript::Checkthemeplayed() const { return PlayerPrefs::GetString(Themeplayed); }
void Tutorialscript::setCheckthemeplayed(const std::string& v) { PlayerPrefs::SetString(Themeplayed, v); }
std::string Tutorialscript::Shownupgradehelp() const { return PlayerPrefs::GetString(Upgradehelp); }
void Tutorialscript::setShownupgradehelp(const std::string& v) { PlayerPrefs::SetString(Upgradehelp, v); }

void Tutorialscript::Awake() { instance.reset(this); }

void Tutorialscript::OnDestroy() {
  // Clears the slot only if it still holds this object; a newer instance that took it in Awake
  // stays registered.
  if (instance.get() == this) instance.reset();
}

void Tutorialscript::Start() { StartCoroutine(StartSequence()); }

Sequence Tutorialscript::StartSequence() {
  // Both tests need an exact value, so a store with neither key written goes on to the menu steps.
  if (Shownthemehelp() == "true" && Checkthemeplayed() == "false") {
    // The level step's level has just loaded: its run starts without the menu.
    co_await WaitForSeconds(0.25f);
    if (C_GameManager* session = C_GameManager::Instance()) {
      Hide(session->mainMenu);
      // A menu call still waiting could bring the menu back over the run, so it is cancelled
      // before the start is scheduled.
      session->CancelInvoke("Showmainmenu");
      session->Invoke("StartGame", 1.0f);
    }
    co_return;
  }
  // The player can start a run during this wait, which is why ShowFirstPendingStep checks
  // gameStarted.
  co_await WaitForSeconds(2.0f);
  FirstLaunchDefaults();
  ShowFirstPendingStep();
}

void Tutorialscript::FirstLaunchDefaults() {
  // The first key stands for all seven: once it exists nothing is reset, so progress survives
  // later launches.
  if (PlayerPrefs::HasKey(Taptostarthelp)) return;
  for (const std::string* key :
       {&Taptostarthelp, &Boosterhelp, &Engineupgradehelp, &Bonusupgradehelp, &Themehelp, &Upgradehelp, &Themeplayed})
    PlayerPrefs::SetString(*key, "false");
}

// The order of the tests is the order of the steps. Each step ends the method once it is set up,
// so a later one is reached on a later visit.
void Tutorialscript::ShowFirstPendingStep() {
  C_GameManager* session = C_GameManager::Instance();
  C_CarController* car = session ? session->playerVehicle.get() : nullptr;
  if (Pending(Taptostarthelp)) {
    // Added before the gameStarted check, so the rest of a run already under way still reaches the
    // handlers. Only the finish saves the key: a first run left midway brings this step up again.
    C_GameManager::OnGameStarted.Add(this, &Tutorialscript::Hidetaptostarthelp);
    C_GameManager::OnPlayerLaunched.Add(this, &Tutorialscript::showholdtoboosthelp);
    C_GameManager::OnBoosteremptyevent.Add(this, &Tutorialscript::Hideholdtoboosthelp);
    C_GameManager::OnGameFinished.Add(this, &Tutorialscript::Firstrunfinished);
    if (session && session->gameStarted) {
      // The player pressed play before the step came up: the run still gets its hints.
      Hidetaptostarthelp();
      // The launch event may have been missed too; calling its handler swaps the accelerate hint
      // for the boost hint.
      if (car && car->Islaunched) showholdtoboosthelp();
      return;
    }
    Highlight(Taptoplaybutton.get(), Taptostarthandsymbol.get());
    return;
  }
  if (session && session->gameStarted) return;  // the menu steps wait for the next menu visit
  // One row per upgrade, so a single loop serves all three. The references point at the members
  // and events themselves, not at copies, and the price is a member pointer because the vehicle
  // may be absent.
  struct UpgradeStep {
    const std::string& key;
    Handle<Button>& button;
    Handle<GameObject>& hand;
    C_GameManager::OnEngineupgrade& event;
    void (Tutorialscript::*handler)();
    int (C_CarController::*price)() const;
  };
  const UpgradeStep upgrades[] = {
      {Engineupgradehelp, Engineupgradebutton, Upgradeenginesymbol, C_GameManager::OnEngineupgradeevent,
       &Tutorialscript::Engineupgradesuccessful, &C_CarController::nextPriceForEngineUpgrade},
      {Boosterhelp, Boosterupgradebutton, Upgradeboostersymbol, C_GameManager::Onboosterupgradeevent,
       &Tutorialscript::Boosterupgradesuccessful, &C_CarController::nextPriceForBoostUpgrade},
      {Bonusupgradehelp, Bounsupgradebutton, Upgradebonusrsymbol, C_GameManager::Onbonusupgradeevent,
       &Tutorialscript::Bonusupgradesuccessful, &C_CarController::nextPriceForBonusUpgrade},
  };
  for (const UpgradeStep& step : upgrades) {
    if (!Pending(step.key)) continue;
    // The step ends with a purchase, so the player must be able to afford it. Without a vehicle
    // there is no price and the balance stays as it is.
    if (car) TopUpTo((car->*step.price)());
    Highlight(step.button.get(), step.hand.get());
    step.event.Add(this, step.handler);
    return;
  }
  // This step subscribes to no event, and no handler in this class saves Themehelp.
  if (Pending(Themehelp)) {
    Highlight(Themebutton.get(), Themersymbol.get());
    return;
  }
  // While Themeplayed is anything but "true", no step is shown at this point.
  if (Pending(Upgradehelp) && Checkthemeplayed() == "true") {
    Highlight(Upgradebutton.get(), Upgradesymbol.get());
    // Turning off the raycast stops the image from taking taps while leaving the button's look
    // unchanged.
    if (Button* previous = Upgradepreviousbutton.get())
      if (Image* image = previous->GetComponent<Image>()) image->raycastTarget = false;
    // These three are not among the buttons Disableallbuttons handles, so they are added by hand;
    // Carupgradesuccessful takes them off the list again.
    for (auto* b : {&Selectbutton, &Upgradebackbutton, &Storebuttoninupgradebutton}) {
      SetInteractable(*b, false);
      locked_.push_back(*b);
    }
    C_GameManager::OnUpgradeunlocked.Add(this, &Tutorialscript::Carupgradesuccessful);
  }
}

// Adds just the difference: with 120 held and a price of 500 it adds 380, and with 500 or more it
// adds nothing.
void Tutorialscript::TopUpTo(int price) {
  const int held = C_API::GetCurrency();
  if (held < price) C_API::AddCurrency(price - held);
}

// The order of calls is the drawing order, since each item becomes the last sibling in turn:
// backdrop, button, hand. Moving the backdrop later would cover the button. The button is not
// re-parented, so it must already share the backdrop's parent to rise above it.
void Tutorialscript::Highlight(Button* button, GameObject* hand) {
  Enabletutorialitem(Blackbg.get(), Mainmenutransform.get());
  Enablebutton(button);
  Enabletutorialitem(hand, Mainmenutransform.get());
}

void Tutorialscript::Enabletutorialitem(GameObject* item, GameObject* parent) {
  // An unset scene reference drops just this item; the rest of the step still appears.
  if (!item) return;
  if (parent) item->transform().SetParent(&parent->transform(), false);
  item->SetActive(true);
  item->transform().SetAsLastSibling();
}

void Tutorialscript::Disableallbuttons() {
  for (auto* b : {&Boosterupgradebutton, &Engineupgradebutton, &Bounsupgradebutton, &Upgradebutton, &Themebutton}) {
    SetInteractable(*b, false);
    // Each button is listed once, though this runs for every Highlight. The engine step leaves
    // four of the five locked; BackToPlay then adds the engine button, making five, not nine.
    if (std::find(locked_.begin(), locked_.end(), *b) == locked_.end()) locked_.push_back(*b);
  }
}

// Locks all five, then frees the given one. With a null button all five stay locked.
void Tutorialscript::Enablebutton(Button* currentbutton) {
  Disableallbuttons();
  if (!currentbutton) return;
  // Must come off the list, or LateUpdate would disable it again. The play button is never on it,
  // so for that one nothing is erased.
  locked_.erase(
      std::remove_if(locked_.begin(), locked_.end(), [&](const Handle<Button>& h) { return h.get() == currentbutton; }),
      locked_.end());
  currentbutton->interactable = true;
  currentbutton->transform().SetAsLastSibling();
}

void Tutorialscript::LateUpdate() {
  // Done after the frame's Update calls, so a button that other code enabled there is off again
  // before the frame ends.
  for (auto& b : locked_) SetInteractable(b, false);
  // The every-run hint goes once the player boosts, or the vehicle has crashed.
  GameObject* hint = Runhint.get();
  if (!hint || !hint->activeSelf()) return;
  C_GameManager* session = C_GameManager::Instance();
  C_CarController* car = session ? session->playerVehicle.get() : nullptr;
  // A button held before the launch does not dismiss the hint, but one still held at the launch
  // does, as the test is for held, not newly pressed.
  if (car && car->Islaunched && (Input::GetMouseButton(0) || car->isCrashed)) hint->SetActive(false);
}

void Tutorialscript::Hidetaptostarthelp() {
  Hide(Blackbg);
  Hide(Taptostarthandsymbol);
  Hide(Runhint);
  Enabletutorialitem(Holdtoaccelarate.get(), Gameplaytransform.get());
}

void Tutorialscript::showholdtoboosthelp() {
  Hide(Holdtoaccelarate);
  if (GameObject* boost = Holdtoboost.get()) boost->SetActive(true);
}

void Tutorialscript::Hideholdtoboosthelp() { Hide(Holdtoboost); }

// Hides both hints because the run can end with either showing: before the launch, or with booster
// left.
void Tutorialscript::Firstrunfinished() {
  setCheckTaptostart("true");
  Hide(Holdtoaccelarate);
  Hide(Holdtoboost);
}

// The shared end of the three upgrade steps. Highlight locks the upgrade button just used and
// moves the hand to play; the next pending step is not looked up here but when the sequence next
// runs.
void Tutorialscript::BackToPlay(const std::string& key, Handle<GameObject>& hand) {
  PlayerPrefs::SetString(key, "true");
  Hide(hand);
  Highlight(Taptoplaybutton.get(), Taptostarthandsymbol.get());
}

void Tutorialscript::Engineupgradesuccessful() { BackToPlay(Engineupgradehelp, Upgradeenginesymbol); }
void Tutorialscript::Boosterupgradesuccessful() { BackToPlay(Boosterhelp, Upgradeboostersymbol); }
void Tutorialscript::Bonusupgradesuccessful() { BackToPlay(Bonusupgradehelp, Upgradebonusrsymbol); }

void Tutorialscript::Carupgradesuccessful() {
  setShownupgradehelp("true");
  // Taken off the list before the back button is invoked, so LateUpdate no longer holds them down.
  for (auto* b : {&Selectbutton, &Upgradebackbutton, &Storebuttoninupgradebutton})
    locked_.erase(std::remove(locked_.begin(), locked_.end(), *b), locked_.end());
  // Runs whatever is attached to the back button, as if the player had tapped it.
  if (Button* back = Upgradebackbutton.get()) back->onClick.Invoke(back->gameObject().name());
  Hide(Blackbg);
  Hide(Upgradesymbol);
  Invoke("Setnow", 0.25f);
}

// Hides the main menu before starting the run, as leaving the vehicle page may have brought it up.
// Does nothing when the session has gone within the delay.
void Tutorialscript::Setnow() {
  C_GameManager* session = C_GameManager::Instance();
  if (!session) return;
  Hide(session->mainMenu);
  session->StartGame();
}

// Removes all eight handlers whichever step was set up, so Remove has to accept one that was never
// added. A new subscription needs its line here as well, or the event would keep calling a
// disabled object.
void Tutorialscript::OnDisable() {
  C_GameManager::OnGameStarted.Remove(this, &Tutorialscript::Hidetaptostarthelp);
  C_GameManager::OnPlayerLaunched.Remove(this, &Tutorialscript::showholdtoboosthelp);
  C_GameManager::OnBoosteremptyevent.Remove(this, &Tutorialscript::Hideholdtoboosthelp);
  C_GameManager::OnGameFinished.Remove(this, &Tutorialscript::Firstrunfinished);
  C_GameManager::OnEngineupgradeevent.Remove(this, &Tutorialscript::Engineupgradesuccessful);
  C_GameManager::Onboosterupgradeevent.Remove(this, &Tutorialscript::Boosterupgradesuccessful);
  C_GameManager::Onbonusupgradeevent.Remove(this, &Tutorialscript::Bonusupgradesuccessful);
  C_GameManager::OnUpgradeunlocked.Remove(this, &Tutorialscript::Carupgradesuccessful);
}

void Tutorialscript::Reflect(TypeBuilder<Tutorialscript>& t) {
  using T = Tutorialscript;
  // The registered names repeat the members' spelling, odd ones included (Bounsupgradebutton,
  // Upgradebonusrsymbol); anything that looks them up by name depends on it.
  t.Field("Boosterupgradebutton", &T::Boosterupgradebutton)
      .Field("Engineupgradebutton", &T::Engineupgradebutton)
      .Field("Bounsupgradebutton", &T::Bounsupgradebutton)
      .Field("Upgradebutton", &T::Upgradebutton)
      .Field("Themebutton", &T::Themebutton)
      .Field("Taptoplaybutton", &T::Taptoplaybutton)
      .Field("Upgradepreviousbutton", &T::Upgradepreviousbutton)
      .Field("Selectbutton", &T::Selectbutton)
      .Field("Upgradebackbutton", &T::Upgradebackbutton)
      .Field("Storebuttoninupgradebutton", &T::Storebuttoninupgradebutton)
      .Field("Mainmenutransform", &T::Mainmenutransform)
      .Field("Gameplaytransform", &T::Gameplaytransform)
      .Field("Blackbg", &T::Blackbg)
      .Field("Taptostarthandsymbol", &T::Taptostarthandsymbol)
      .Field("Holdtoaccelarate", &T::Holdtoaccelarate)
      .Field("Holdtoboost", &T::Holdtoboost)
      .Field("Upgradeenginesymbol", &T::Upgradeenginesymbol)
      .Field("Upgradeboostersymbol", &T::Upgradeboostersymbol)
      .Field("Upgradebonusrsymbol", &T::Upgradebonusrsymbol)
      .Field("Themersymbol", &T::Themersymbol)
      .Field("Upgradesymbol", &T::Upgradesymbol)
      .Field("Runhint", &T::Runhint);
  // Registered with getters alone, so these entries read the progress from the store and offer no
  // way to write it.
  t.Property("CheckTaptostart", [](const T& s) { return s.CheckTaptostart(); })
      .Property("Shownthemehelp", [](const T& s) { return s.Shownthemehelp(); })
      .Property("Checkthemeplayed", [](const T& s) { return s.Checkthemeplayed(); })
      .Property("Shownupgradehelp", [](const T& s) { return s.Shownupgradehelp(); });
  t.Operation("Setnow", &T::Setnow)
      .Operation("Hidetaptostarthelp", &T::Hidetaptostarthelp)
      .Operation("showholdtoboosthelp", &T::showholdtoboosthelp);
  t.StaticField("Taptostarthelp", &T::Taptostarthelp)
      .StaticField("Boosterhelp", &T::Boosterhelp)
      .StaticField("Engineupgradehelp", &T::Engineupgradehelp)
      .StaticField("Bonusupgradehelp", &T::Bonusupgradehelp)
      .StaticField("Themehelp", &T::Themehelp)
      .StaticField("Themeplayed", &T::Themeplayed)
      .StaticField("Upgradehelp", &T::Upgradehelp);
}
PLATFORM_REGISTER_TYPE(Tutorialscript);

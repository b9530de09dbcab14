/*
 * Runs one play session from garage to payout. Start copies the catalogue's vehicles and shows
 * one, StartGame opens the run, and Launch takes control from the player and leaves the booster.
 * Update recomputes distance and score each frame and finishes the run once the launched vehicle
 * has stopped or left the world. The payout paths then add the coins and load a level through the
 * loading page, and paidOut_ lets only the first of them through. Static fields carry the level
 * and the trial vehicle from one scene's session to the next.
 */
#include "session/game_manager.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "economy/currency_api.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/input.hpp"
#include "platform/device/automation.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"
#include "session/loading_page.hpp"
#include "session/page_reports.hpp"
#include "session/reward_video_bridge.hpp"
#include "session/selectcar.hpp"
#include "session/selecttheme.hpp"
#include "session/widgets.hpp"
#include "vehicle/car_controller.hpp"

using namespace platform;
using Page = PageReports::PageType;
using Action = PageReports::Actiontype;

// These events are static, so a subscription is not tied to one scene's session: a listener that
// goes away has to remove itself.
C_GameManager::onPlayerLaunched C_GameManager::OnPlayerLaunched;
C_GameManager::OnBoosterempty C_GameManager::OnBoosteremptyevent;
C_GameManager::OnEngineupgrade C_GameManager::OnEngineupgradeevent;
C_GameManager::OnBoosterupgrade C_GameManager::Onboosterupgradeevent;
C_GameManager::OnBonusupgrade C_GameManager::Onbonusupgradeevent;
C_GameManager::Upgradebuttondelegate C_GameManager::OnUpgradeunlocked;

// -1 until a session first wakes. FinishGame raises it when a course is completed, so from then on
// it can be one ahead of sceneLevel_, the level actually driven.
int C_GameManager::Currenthemenumber = -1;
// Index of the last drivable vehicle that SpawnVehicle showed; Closeupgrade returns to it.
int C_GameManager::Lastunlockedindexvalue = 0;
// Vehicles lent for a try. Drivable counts them like owned ones, but the loan itself writes no
// ownership key, and Awake clears the list.
std::vector<int> C_GameManager::Previouscarindex;
// -1 means no trial. A value above 0 overrides the saved selection in SpawnAllVehicles; StartGame
// and FinishGame put -1 back.
int C_GameManager::Tryfreecarindex = -1;
Handle<C_GameManager> C_GameManager::instance;

namespace {

constexpr const char* kTag = "session";
constexpr int kLevelCount = 10;
// At this level an upgrade is neither sold nor granted. TrackScore divides the bonus level by its
// own literal 100, so changing the cap alone does not rescale the score.
constexpr int kUpgradeCap = 100;
// Full boost gauge, s; the vehicle starts every run with this much boostTime.
constexpr float kBoostSeconds = 3.0f;
// Body freeze flags while the vehicle is shown or on the run-up: position x, rotation y and z.
constexpr uint32_t kCourseFreeze =
    RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ;
constexpr float kCourseMaxAngularSpeed = 10.0f;
// Far below the deepest pit of any course: a vehicle down here has left the world and falls for ever.
constexpr float kOutOfWorldHeight = -100.0f;

// The tutorial's saved progress texts ("true" / "false"; never written reads as empty).
constexpr const char* kTapToStartHelp = "Taptostarthelp";
constexpr const char* kThemeHelp = "Themehelp";
constexpr const char* kThemePlayed = "Themeplayed";
constexpr const char* kUpgradeHelp = "Upgradehelp";

// Rounds where the score figures truncate: 12.6 reads "13" here but counts as 12 in the score's
// base.
std::string Whole(float v) { return std::to_string(mathf::RoundToInt(v)); }

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string ThemeName(int level) { return "Theme" + std::to_string(level); }

// Reads the level number from a scene name from its sixth character on ("Theme7" gives 7).
bool LevelFromSceneName(const std::string& name, int* level) {
  // Only the length is tested, not the prefix: "Level7" gives 7 as well, while "Theme" alone is
  // refused.
  if (name.size() <= 5) return false;
  const char* digits = name.c_str() + 5;
  char* end = nullptr;
  long n = std::strtol(digits, &end, 10);
  // Refuses a name without digits and one with anything after them: for "Theme7b" the parse stops
  // at the b. On failure *level keeps the caller's value.
  if (end == digits || *end != '\0') return false;
  *level = static_cast<int>(n);
  return true;
}

// The pin's world rotation about z as a signed angle in (−180, 180].
float SignedZ(const Transform& t) {
  // 330 becomes -30, which Multiplier places in its sector for 5; a plain 330 would match none of
  // its ranges.
  float z = t.eulerAngles().z;
  return z > 180.0f ? z - 360.0f : z;
}

// Fires `trigger` on the first animation controller on `object` (or its descendants); none is a no-op.
void FireTrigger(GameObject* object, const std::string& trigger, bool inChildren = false) {
  if (!object) return;
  Animator* animator = inChildren ? object->GetComponentInChildren<Animator>(true) : object->GetComponent<Animator>();
  if (animator) animator->SetTrigger(trigger);
}

// Leaves the body free to move in y and z and to turn about x only. StartGame gives control back
// but does not lift these constraints.
void HoldOnCourse(C_CarController& car) {
  car.isControllable = false;
  if (Rigidbody* body = car.rigid.get()) {
    body->SetMaxAngularVelocity(kCourseMaxAngularSpeed);
    body->SetConstraints(kCourseFreeze);
  }
}

// The automation dump's "run": the session's figures and the vehicle's state, from the start of a
// run until its scene goes.
Json RunSection() {
  C_GameManager* g = C_GameManager::Instance();
  // StartGame is what fills launchPosition, so zero stands for a run that has not begun and the
  // section is null.
  if (!g || g->launchPosition == Vector3::zero()) return nullptr;
  Json run = {{"distance", g->distance},     {"speed", g->speed},         {"score", g->score},
              {"crashScore", g->crashScore}, {"bonusScore", g->bonusScore}, {"Flipscore", g->Flipscore},
              {"Dragscore", g->Dragscore},   {"gameStarted", g->gameStarted}, {"gameCompleted", g->gameCompleted},
              {"level", C_GameManager::Currenthemenumber}};
  if (C_CarController* car = g->playerVehicle.get()) {
    Vector3 p = car->transform().position();
    run["position"] = {p.x, p.y, p.z};
    run["isCrashed"] = car->isCrashed;
    run["Islaunched"] = car->Islaunched;
    run["Isonground"] = car->Isonground;
  }
  return run;
}

}  // namespace

// ---------------------------------------------------------------- instance and lifecycle

C_GameManager* C_GameManager::Instance() {
  // Searches again whenever the handle is empty, as before Awake or after OnDestroy. The result
  // can still be null, so callers test it.
  if (!instance) instance.reset(Objects::FindObjectOfType<C_GameManager>(true));
  return instance.get();
}

// The session answers the vehicle's two calls through whichever C_GameManager is current.
const bool kSessionCallsInstalled = [] {
  // Runs once during static initialisation, before any scene exists. The lambdas therefore look
  // the session up at call time; a pointer captured here would tie the vehicle's calls to one
  // particular session.
  SessionCalls::Install(
      [] {
        if (C_GameManager* session = C_GameManager::Instance()) session->Launch();
      },
      [] {
        // Only sets the flag. The run goes on until the vehicle comes to rest, and FinishGame then
        // reads the flag to open the next level.
        if (C_GameManager* session = C_GameManager::Instance()) session->gameCompleted = true;
      });
  return true;
}();

// The ranges do not overlap, so the order of the tests does not matter, and an angle that none of
// them takes pays 6. For example 75 gives 2, 40 gives 3, 0 gives 4, -30 gives 5 and -80 gives 6.
int C_GameManager::Multiplier(float pinAngle) {
  if (pinAngle > 60.0f && pinAngle <= 90.0f) return 2;
  if (pinAngle >= 25.0f && pinAngle < 60.0f) return 3;
  if (pinAngle >= -25.0f && pinAngle < 25.0f) return 4;
  if (pinAngle >= -60.0f && pinAngle < -25.0f) return 5;
  return 6;
}

void C_GameManager::Awake() {
  // Takes the handle over even if an earlier scene's session still holds it; OnDestroy relies on
  // this.
  instance.reset(this);
  AutomationRegistry::AddDumpSection("run", RunSection);
  if (C_Settings* settings = C_Settings::Instance()) Time::setTargetFrameRate(settings->targetFrameRate);
  if (sceneUnlockedAsDefault) C_API::UnlockLevel(1);

  const std::string sceneName = SceneManager::ActiveSceneName();
  int level = 0;
  if (LevelFromSceneName(sceneName, &level)) {
    sceneLevel_ = level;
  } else {
    log::Error(kTag, "scene '" + sceneName + "' has no level number after \"Theme\"; playing it as level 1");
    sceneLevel_ = 1;
  }
  // During a level trial the run counts as a run of the player's own level.
  if (Selecttheme::Temporaryunlockedtheme < 0 || Currenthemenumber < 1) Currenthemenumber = sceneLevel_;

  // Written on every wake, so level 1's flag comes back after Reset has wiped the preferences.
  C_PlayerPrefsX::SetBool(ThemeName(1), true);
  Previouscarindex.clear();
  // Holds only until SpawnAllVehicles reads the saved choice in Start.
  selectedVehicle = 0;
}

void C_GameManager::Start() {
  // Arms the single win report that Update sends near the end of the run.
  LvlWinCall = true;
  Invoke("Showmainmenu", 1.0f);
  Widgets::SetTexts(cashText, std::to_string(C_API::GetCurrency()));
  SpawnAllVehicles();

  finisher.reset(Objects::FindObjectOfType<C_Finisher>());
  if (finisher) {
    finishPoint.reset(&finisher->gameObject());
    // The course length is the straight line from spawn point to finish, or from the origin when
    // there is no spawn point. Update divides by it for the progress bars. Without a finisher
    // maxDistance keeps the value it already had.
    Vector3 from = spawnPoint ? spawnPoint->transform().position() : Vector3::zero();
    maxDistance = Vector3::Distance(from, finishPoint->transform().position());
  }
  Widgets::SetTexts(maxDistanceText, Whole(maxDistance) + " M");
}

// Each subscription here has its counterpart in OnDisable. One added without the other would leave
// a disabled session being called, or have it called twice after it is enabled again.
void C_GameManager::OnEnable() {
  C_API::OnPlayerCoinsChanged.Add(this, &C_GameManager::C_API_OnPlayerCoinsChanged);
  _checkflipnowevent.Add(this, &C_GameManager::Showflipobjnow);
  _checkdragowevent.Add(this, &C_GameManager::Showdragobjnow);
}

void C_GameManager::OnDisable() {
  C_API::OnPlayerCoinsChanged.Remove(this, &C_GameManager::C_API_OnPlayerCoinsChanged);
  _checkflipnowevent.Remove(this, &C_GameManager::Showflipobjnow);
  _checkdragowevent.Remove(this, &C_GameManager::Showdragobjnow);
}

void C_GameManager::OnDestroy() {
  // The next scene's session may already have claimed the handle in its Awake; clearing it without
  // this test would drop the new session.
  if (instance.get() == this) instance.reset();
}

// ---------------------------------------------------------------- the run

void C_GameManager::StartGame() {
  log::Debug(kTag, "Started!");
  // The menu must not open over the run when play comes before the main menu's delay is up.
  CancelInvoke("Showmainmenu");
  PageReports::Report(Action::Menu_Play, 1);
  OpenMenu(gameMenu.get());
  // Takes effect at once, although OpenMenu brings the game page up only about a quarter of a
  // second later: Update is already measuring while the menu leaves.
  gameStarted = true;
  C_CarController* car = playerVehicle.get();
  if (car) car->isControllable = true;
  if (C_Camera* camera = playerCamera.get()) camera->playerCar.reset(car);
  if (car) {
    const AudioClip& clip = car->engineStartClip;
    C_AudioSource::NewAudioSource(&car->gameObject(), clip ? clip->name() : "engineStart", 5, 50, 1, clip, false,
                                  true, true);
  }
  OnGameStarted.Raise();
  // Taken when play begins and not in Launch, so the distance includes the run-up. Setting it also
  // opens the distance measurement in Update and the automation dump.
  if (car) launchPosition = car->transform().position();
  // Starting a run uses up the trial: the next scene goes back to the saved vehicle.
  Tryfreecarindex = -1;
  PageReports::Report(Page::InGame, Currenthemenumber);
}

// Reached from the vehicle through SessionCalls. It ends the player's steering, pulls the camera
// back and fills the booster gauge.
void C_GameManager::Launch() {
  log::Debug(kTag, "Launched!");
  if (C_CarController* car = playerVehicle.get()) {
    launchSpeed = car->speed;
    // FixedUpdate runs the booster only while this is false and the vehicle reports Islaunched;
    // left true, the booster would never respond.
    car->isControllable = false;
  }
  if (C_Camera* camera = playerCamera.get()) {
    camera->distance = 15;
    FireTrigger(&camera->gameObject(), "Launch", true);
  }
  OnPlayerLaunched.Raise();
  SetBoosterFill(1.0f);
}

void C_GameManager::SetBoosterFill(float fill) {
  // The last boost step can push boostTime slightly below zero, for example -0.01. The clamp turns
  // that into exactly 0, which FixedUpdate reads as an empty gauge.
  boosterFill_ = mathf::Clamp01(fill);
  Widgets::SetFill(Boosterimg, boosterFill_);
}

// Burns boost time while the button or finger is held. boostTime on the vehicle is the real store
// and boosterFill_ follows it as a share of 3 s: with 1.5 s left the fill is 0.5. Letting go stops
// the effect but keeps the rest for later.
void C_GameManager::FixedUpdate() {
  C_CarController* car = playerVehicle.get();
  if (!car || !gameStarted || car->isControllable || !car->Islaunched) return;
  if (boosterFill_ > 0.0f) {
    if (Input::GetMouseButton(0)) {
      car->boostTime -= Time::deltaTime();
      SetBoosterFill(car->boostTime / kBoostSeconds);
      car->Applyboostertovehicle();
    } else {
      car->Disableboostereffect();
    }
  } else {
    car->Disableboostereffect();
    // Raised on every fixed step while the gauge is empty and the saved text is "false", not once,
    // so listeners must cope with repeats.
    if (PlayerPrefs::GetString(kTapToStartHelp) == "false") OnBoosteremptyevent.Raise();
  }
}

// Example: bonus level 50 gives a factor of 5.5. With distance 100 and crash score 20, b is 120
// and multiplied 660, so the factor adds 540. Flip 30 and drag 10 bring bonusScore to 580, and
// score to 700. At level 0 the factor is 1 and adds nothing. playerVehicle must be set, which
// Update has tested before calling.
void C_GameManager::TrackScore() {
  const float m = mathf::Lerp(1.0f, 10.0f, static_cast<float>(playerVehicle->currentBonusLevel()) / 100.0f);
  const float b = distance + static_cast<float>(crashScore);
  const int multiplied = static_cast<int>(m * b);
  // Truncated, as in PayableScore. The two must round alike, or the figure paid would differ from
  // the one shown during the run.
  const int base = static_cast<int>(b);
  bonusScore = Flipscore + Dragscore + (multiplied - base);
  scoreMultiplier = m;
  // The finish pays bonusScore + base: show that figure throughout the run.
  score = bonusScore + base;
}

void C_GameManager::Update() {
  C_CarController* car = playerVehicle.get();
  // FinishGame clears gameStarted, so the last figures stay as they were for the finish page and
  // the payout.
  if (!car || !gameStarted) return;

  const Vector3 position = car->transform().position();
  // Skipped until StartGame has set launchPosition; otherwise the distance would be measured from
  // the world origin.
  if (launchPosition != Vector3::zero()) distance = Vector3::Distance(position, launchPosition);
  speed = car->speed;
  crashScore = car->crashScore;
  TrackScore();

  Widgets::SetTexts(speedText, Whole(speed));
  Widgets::SetTexts(launchspeedText, launchSpeed == 0.0f ? std::string() : Whole(launchSpeed));
  Widgets::SetTexts(distanceText, Whole(distance));
  Widgets::SetTexts(scoreText, std::to_string(score));
  Widgets::SetTexts(destructionText, std::to_string(crashScore));
  Widgets::SetTexts(bonusText, std::to_string(bonusScore));
  // This slider carries the boost seconds left, so it runs down from 3 while the booster burns.
  Widgets::SetValue(launchSpeedSlider, car->boostTime);
  // 250 m of a 1000 m course gives 0.25, used for both the slider and the fill bar.
  const float progress = mathf::Lerp(0.0f, 1.0f, distance / maxDistance);
  Widgets::SetValue(distanceSlider, progress);
  Widgets::SetFill(Distancefillbar, progress);
  if (GameObject* needle = speedNeedle.get()) {
    Vector3 e = needle->transform().localEulerAngles();
    // The dial spans speeds from 0 to 260: at 130 the needle stands halfway between its two
    // angles.
    e.z = mathf::Lerp(speedNeedleMinAngle, speedNeedleMaxAngle, speed / 260.0f);
    needle->transform().setLocalEulerAngles(e);
  }

  // End-of-run watch. A launched vehicle that has come to rest ends the run whether or not it
  // crashed: one that lands on its wheels and rolls to a stop would otherwise hold the run forever.
  // So does one that has left the world (flown over the walls and fallen past every floor).
  const bool outOfWorld = position.y < kOutOfWorldHeight;
  // Islaunched keeps a vehicle that is still standing at the start from ending its own run. While
  // the condition holds, the block repeats each frame, so camera and flag are simply set again to
  // follow the vehicle.
  if (gameStarted && car->Islaunched && (speed < 1.0f || outOfWorld)) {
    Widgets::Show(Paperblast, true);
    if (C_Camera* camera = playerCamera.get()) {
      camera->height = 5;
      camera->distance = 30;
      camera->rotation.x = 35;
    }
    if (GameObject* flag = Flagobj.get()) {
      flag->transform().setPosition(position + Vector3(4, 0, 0) - Vector3(0, 1, 0));
      flag->SetActive(true);
    }
    // Counts the time spent in this state in total, not in one unbroken stretch.
    timer += Time::deltaTime();
    // Falls due half a second before the finish. Clearing LvlWinCall keeps the following frames
    // from sending the report again; FinishGame arms it once more.
    if (timer > 1.5f && gameStarted && LvlWinCall) {
      LvlWinCall = false;
      PageReports::Report(Action::Lvl_Win, Currenthemenumber);
    }
    if (timer > 2.0f && gameStarted) {
      // FinishGame comes first: it clears gameStarted, so this block cannot run a second time. It
      // may also raise Currenthemenumber, which is why the best distance is stored under
      // sceneLevel_.
      FinishGame();
      StoreBestDistance();
      PayableScore();
    }
  }
}

void C_GameManager::FinishGame() {
  log::Debug(kTag, "Finished!");
  Widgets::Show(Paperblast, false);
  Widgets::Show(Paperblast2, true);
  OpenMenu(finishMenu.get());
  // Reported before the level number goes up, so it names the level just played.
  PageReports::Report(Page::LCPage, Currenthemenumber);
  LvlWinCall = true;
  gameStarted = false;
  if (gameCompleted) {
    log::Debug(kTag, "Unlocked level...");
    // Level 4 leads to 5; after level 10 the clamp holds the number at 10, so the last course is
    // loaded again.
    Currenthemenumber = mathf::Clamp(Currenthemenumber + 1, 1, kLevelCount);
    C_API::UnlockLevel(Currenthemenumber);
    // Level n has its picture at index n - 1. The range test leaves the button's picture alone
    // when the list is too short.
    const int picture = Currenthemenumber - 1;
    if (picture >= 0 && picture < static_cast<int>(Alllevelimgs.size()))
      Widgets::SetPicture(Nextbuttonimg, Alllevelimgs[static_cast<std::size_t>(picture)]);
  }
  // Exactly one of the two buttons is offered: restart after a run that fell short, next after a
  // completed course.
  Widgets::Show(restartSceneButton, !gameCompleted);
  Widgets::Show(nextSceneButton, gameCompleted);
  // After the last level the same button plays it again: it says so.
  if (gameCompleted) Widgets::SetChildText(nextSceneButton, sceneLevel_ >= kLevelCount ? "PLAY AGAIN" : "NEXT LEVEL");
  OnGameFinished.Raise();
  // Once the theme help is marked "true", the first finished run records that a theme has been
  // played.
  if (PlayerPrefs::GetString(kThemeHelp) == "true") PlayerPrefs::SetString(kThemePlayed, "true");
  Tryfreecarindex = -1;
}

void C_GameManager::StoreBestDistance() {
  // Kept per course: the level of the scene that was driven, not the one the finish may have opened.
  const std::string key = Highestdistance + std::to_string(sceneLevel_);
  // The first run on a course stores its own distance, so the comparison below finds nothing to
  // improve. Later a saved 300 against a run of 420 becomes 420.
  if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetFloat(key, distance);
  float best = PlayerPrefs::GetFloat(key);
  log::Debug(kTag, "best distance " + std::to_string(best) + " distance " + std::to_string(distance));
  if (best < distance) {
    PlayerPrefs::SetFloat(key, distance);
    best = distance;
  }
  Widgets::SetText(Highestdistancetext, Whole(best));
}

// Recomputes score from the final figures in the same way as TrackScore. The reward text shows
// only the base part, without the bonus: distance 100.7 and crash score 20 read "120".
void C_GameManager::PayableScore() {
  const int base = static_cast<int>(distance + static_cast<float>(crashScore));
  score = bonusScore + base;
  Widgets::SetText(Rewardtext, std::to_string(base));
}

// True for the first caller only, as nothing here sets paidOut_ back. This keeps a second tap, or
// a video reward arriving after a plain restart, from paying the same run twice.
bool C_GameManager::ClaimPayout() {
  if (paidOut_) return false;
  paidOut_ = true;
  return true;
}

void C_GameManager::Restart(bool Isreardedreset) {
  if (!Isreardedreset) {
    Restartcallback();
    return;
  }
  // The video can outlast this session. The callback therefore holds a handle and tests it instead
  // of capturing `this`, which could dangle; the other video requests do the same.
  Handle<C_GameManager> self(this);
  RewardVideoBridge::Request([self] {
    if (self) self->Restartcallback();
  });
}

// Pays the score at once and loads half a second later. A restart with or without the video ends
// here and pays the same amount.
void C_GameManager::Restartcallback() {
  if (!ClaimPayout()) return;
  C_API::AddCurrency(score);
  Invoke("Loadscene", 0.5f);
}

// Needs no level number of its own: FinishGame has already raised Currenthemenumber, and
// Loadnextscene loads that.
void C_GameManager::CheckAndLoadNextScene() {
  if (!ClaimPayout()) return;
  C_API::AddCurrency(score);
  Invoke("Loadnextscene", 1.0f);
}

// ---------------------------------------------------------------- pages

void C_GameManager::OpenMenu(GameObject* activeMenu) {
  // Only a page on screen leaves: a hidden page would keep the trigger and play its leave
  // animation the next time it comes up.
  for (auto* page : {&mainMenu, &vehicleSelectMenu, &sceneSelectMenu, &gameMenu, &finishMenu})
    if (GameObject* shown = page->get(); shown && shown->activeInHierarchy()) FireTrigger(shown, "Out");
  // The order hangs on the delays: the leave animation starts now, all pages are hidden at 0.25 s
  // and the new one comes up at 0.26 s. Were the hiding to come last, it would take away the page
  // just opened.
  Invoke("Disableall", 0.25f);
  // Passed as a handle because the page may be gone when the wait ends. With a null page the
  // others still leave and nothing takes their place.
  StartCoroutine(ShowPage(Handle<GameObject>(activeMenu)));
}

Sequence C_GameManager::ShowPage(Handle<GameObject> page) {
  co_await WaitForSeconds(0.26f);
  GameObject* shown = page.get();
  if (!shown) co_return;
  shown->SetActive(true);
  // The menu's upgrade panel prices the vehicle shown now, which the garage may have changed.
  if (shown == mainMenu.get()) CheckAllUpgrades();
  if (shown == mainMenu.get()) PageReports::Report(Page::Menu, 1);
  else if (shown == vehicleSelectMenu.get()) PageReports::Report(Page::Upgrade, 1);
  else if (shown == sceneSelectMenu.get()) PageReports::Report(Page::LvlSelection, 1);
}

// Also hides the locked-level page, which OpenMenu gives no leave trigger.
void C_GameManager::Disableall() {
  for (auto* page : {&mainMenu, &vehicleSelectMenu, &sceneSelectMenu, &lockedSceneMenu, &gameMenu, &finishMenu})
    Widgets::Show(*page, false);
}

void C_GameManager::Showflipobjnow(int flipScore) {
  if (Flipbonusobj) {
    Flipbonusobj->SetActive(true);
    Widgets::SetText(Assignflipbounstext, std::to_string(flipScore));
  }
  // Replaces the earlier value and does not add to it, so the event has to carry the whole flip
  // score. It is stored even when there is no panel to show it.
  Flipscore = flipScore;
}

void C_GameManager::Showdragobjnow(int dragScore) {
  // While the panel is already up its text stays as first shown; later drag scores still reach
  // Dragscore and so the total.
  if (Dragbounsobj && !Dragbounsobj->activeSelf()) {
    Dragbounsobj->SetActive(true);
    Widgets::SetText(Assigndragbounstext, std::to_string(dragScore));
  }
  Dragscore = dragScore;
}

void C_GameManager::C_API_OnPlayerCoinsChanged(int /*changeAmount*/) {
  Widgets::SetTexts(cashText, std::to_string(C_API::GetCurrency()));
  // A new balance changes which upgrades can be afforded, so the marks must be worked out again.
  CheckAllUpgrades();
}

void C_GameManager::AddMoney() { C_API::AddCurrency(10000); }

void C_GameManager::Reset() {
  // Takes everything kept in the preferences with it, such as best distances, upgrade levels and
  // the tutorial's progress. Level 1 is then loaded afresh, provided there is a loading page.
  PlayerPrefs::DeleteAll();
  if (LoadingPage* page = _loadingpage.get()) {
    LoadingPage::Levelname = ThemeName(1);
    page->Open();
    page->Gotolevel();
  }
}

// ---------------------------------------------------------------- garage

void C_GameManager::SpawnAllVehicles() {
  const C_PlayerVehicles& catalogue = C_PlayerVehicles::Instance();
  // One slot for each catalogue entry, including those that yield no copy: their handle stays
  // empty. An index therefore means the same vehicle in both lists.
  allPlayerVehicles.assign(catalogue.vehicles.size(), {});
  const Vector3 at = spawnPoint ? spawnPoint->transform().localPosition() : Vector3::zero();
  for (std::size_t i = 0; i < catalogue.vehicles.size(); ++i) {
    auto* prototype = dynamic_cast<C_CarController*>(catalogue.vehicles[i].carController.get());
    if (!prototype) {
      log::Error(kTag, "vehicle catalogue entry " + std::to_string(i) + " has no template");
      continue;
    }
    C_CarController* copy = Objects::Instantiate(*prototype, at, Quaternion::identity());
    if (!copy) continue;
    // Copies start hidden; ShowOnly activates the chosen one.
    copy->gameObject().SetActive(false);
    allPlayerVehicles[i].reset(copy);
  }
  selectedVehicle = PlayerPrefs::GetInt("SelectedVehicle", 0);
  selectedScene = PlayerPrefs::GetInt("SelectedScene", 0);
  // Must come after the saved choice is read, which it overrides, and before the range check,
  // which covers it too.
  if (Tryfreecarindex > 0) selectedVehicle = Tryfreecarindex;
  // A saved index can be past the end of the catalogue: 7 with five vehicles falls back to 0.
  if (selectedVehicle < 0 || selectedVehicle >= static_cast<int>(allPlayerVehicles.size())) selectedVehicle = 0;
  // Remembers what to go back to when the player leaves the garage without choosing.
  vehicleInUse_ = selectedVehicle;
  SpawnVehicle();
}

// Bought, or lent for a try in this session.
bool C_GameManager::Drivable(int index) const {
  return C_PlayerPrefsX::GetBool(C_PlayerVehicles::Instance().OwnershipKey(index)) ||
         Contains(Previouscarindex, index);
}

// Hides all copies first, so at most one is visible, and makes that one playerVehicle. With an
// index out of range or an empty slot playerVehicle stays null, which its users have to test for.
void C_GameManager::ShowOnly(int index) {
  for (auto& copy : allPlayerVehicles)
    if (copy) copy->gameObject().SetActive(false);
  playerVehicle.reset();
  if (index < 0 || index >= static_cast<int>(allPlayerVehicles.size())) return;
  C_CarController* car = allPlayerVehicles[static_cast<std::size_t>(index)].get();
  if (!car) return;
  playerVehicle.reset(car);
  car->isControllable = false;
  car->gameObject().SetActive(true);
  HoldOnCourse(*car);
}

void C_GameManager::SpawnVehicle() {
  ShowOnly(selectedVehicle);
  // Has to follow ShowOnly, since the prices are read from playerVehicle, which has just changed.
  CheckAllUpgrades();
  const C_PlayerVehicles& catalogue = C_PlayerVehicles::Instance();
  if (selectedVehicle < 0 || selectedVehicle >= static_cast<int>(catalogue.vehicles.size())) return;
  const int price = catalogue.vehicles[static_cast<std::size_t>(selectedVehicle)].price;
  const std::string key = catalogue.OwnershipKey(selectedVehicle);
  // A vehicle without a price becomes owned the first time it is shown. This must precede the
  // Drivable test below, or it would be offered for sale at 0.
  if (price <= 0 && !key.empty()) C_PlayerPrefsX::SetBool(key, true);

  if (Drivable(selectedVehicle)) {
    Widgets::Show(selectVehicleButton, true);
    Widgets::Show(Watchvideotrybutton, false);
    Widgets::Show(buyVehicleButton, false);
    Widgets::SetChildText(buyVehicleButton, "");
    Widgets::SetText(Carpricetext, "");
    // Only a drivable vehicle is remembered, so closing the garage never leaves one on screen that
    // was merely being looked at.
    Lastunlockedindexvalue = selectedVehicle;
  } else {
    Widgets::Show(selectVehicleButton, false);
    Widgets::Show(buyVehicleButton, true);
    Widgets::SetChildText(buyVehicleButton, "Buy Vehicle " + std::to_string(price));
    Widgets::SetText(Carpricetext, std::to_string(price));
    Widgets::SetInteractable(buyVehicleButton, true);
    Widgets::Show(Watchvideotrybutton, true);
  }
  // Keeps the garage page's details in step with the vehicle now shown.
  if (selectcar* page = _selectcar.get()) page->Checkspeeddetalis(selectedVehicle);
}

void C_GameManager::NextVehicle() {
  const int count = static_cast<int>(allPlayerVehicles.size());
  // Wraps round: with three vehicles, 2 is followed by 0.
  selectedVehicle = selectedVehicle + 1 < count ? selectedVehicle + 1 : 0;
  SpawnVehicle();
  // Past this point only while the upgrade tutorial is under way, its text being "false". The
  // changes below come after SpawnVehicle because that call has just set the same buttons.
  if (PlayerPrefs::GetString(kUpgradeHelp) != "false") return;

  // The tutorial's vehicle step: only the free-try button is offered, and it needs no video.
  if (selectcar* page = _selectcar.get()) Widgets::Show(page->Upgradsymbol, false);
  Widgets::Show(Watchvideotrybutton, false);
  Widgets::Show(selectVehicleButton, false);
  Widgets::Show(buyVehicleButton, false);
  Widgets::Show(Freetrybutton, true);
  // Stops the arrows from taking presses, so the player cannot leave the vehicle offered for the
  // free try.
  if (Prevbutton) Widgets::SetRaycastTarget(&Prevbutton->gameObject(), false);
  if (Nextbutton) Widgets::SetRaycastTarget(&Nextbutton->gameObject(), false);
  if (GameObject* free = Freetrybutton.get()) {
    if (auto* button = free->GetComponent<Button>()) {
      Handle<C_GameManager> self(this);
      // Replaces the listeners so that passing through here again does not stack a second callback
      // on the button. The event is raised after the grant, when the vehicle is already drivable.
      Widgets::ReplaceRuntimeListeners(button, [self] {
        if (!self) return;
        self->Watchvideocallbacrefk();
        OnUpgradeunlocked.Raise();
      });
    }
  }
}

void C_GameManager::PreviousVehicle() {
  const int count = static_cast<int>(allPlayerVehicles.size());
  // From 0 it goes to the last vehicle, 2 out of three. With an empty list the max gives 0 and not
  // -1.
  selectedVehicle = selectedVehicle > 0 ? selectedVehicle - 1 : std::max(count - 1, 0);
  SpawnVehicle();
}

void C_GameManager::SelectVehicle() {
  // A lent vehicle is not saved as the choice; otherwise a later session would start with one the
  // player does not own.
  if (!Contains(Previouscarindex, selectedVehicle)) PlayerPrefs::SetInt("SelectedVehicle", selectedVehicle);
  if (selectedVehicle >= 0 && selectedVehicle < static_cast<int>(allPlayerVehicles.size())) {
    playerVehicle = allPlayerVehicles[static_cast<std::size_t>(selectedVehicle)];
    vehicleInUse_ = selectedVehicle;
  }
  // Closeupgrade shows Lastunlockedindexvalue, which SpawnVehicle set to this same vehicle when it
  // offered the select button.
  Closeupgrade();
  PageReports::Report(Action::Upgrade_Play, 1);
}

void C_GameManager::BuyVehicle() {
  const C_PlayerVehicles& catalogue = C_PlayerVehicles::Instance();
  if (selectedVehicle < 0 || selectedVehicle >= static_cast<int>(catalogue.vehicles.size())) return;
  const int price = catalogue.vehicles[static_cast<std::size_t>(selectedVehicle)].price;
  const int cash = C_API::GetCurrency();
  log::Debug(kTag, "current cash" + std::to_string(cash) + " Price " + std::to_string(price));
  // Too little cash leaves everything unchanged; cash equal to the price is enough.
  if (cash < price) return;
  // Ownership is written before SpawnVehicle runs, because that call reads it back through
  // Drivable to swap the buy button for the select button.
  C_PlayerPrefsX::SetBool(catalogue.OwnershipKey(selectedVehicle), true);
  C_API::ConsumeCurrency(price);
  SpawnVehicle();
  selectcar::_checkbuttonclickevent.Raise();
}

void C_GameManager::Watchadtrycar() {
  Handle<C_GameManager> self(this);
  RewardVideoBridge::Request([self] {
    if (self) self->Watchvideocallbacrefk();
  });
}

void C_GameManager::Watchvideocallbacrefk() {
  // Keeps an index from entering the list twice. The loan is then visible to Drivable, so the
  // SpawnVehicle call below offers the vehicle for selection.
  if (!Contains(Previouscarindex, selectedVehicle)) {
    Previouscarindex.push_back(selectedVehicle);
    Tryfreecarindex = selectedVehicle;
  }
  // The vehicle won for a try is the one in use: leaving the garage keeps it.
  vehicleInUse_ = selectedVehicle;
  SpawnVehicle();
}

void C_GameManager::Levelselectionbackbuttonpressed() {
  // The vehicle last shown may be one the player does not own (or owns but did not select): the buy
  // button and the prices must not stay on it once the garage is left.
  selectedVehicle = vehicleInUse_;
  SpawnVehicle();
}

void C_GameManager::UnlockVehicles() {
  const C_PlayerVehicles& catalogue = C_PlayerVehicles::Instance();
  for (int i = 0; i < static_cast<int>(catalogue.vehicles.size()); ++i) {
    const std::string key = catalogue.OwnershipKey(i);
    // Entries without an ownership key are skipped. SpawnVehicle afterwards brings the buttons of
    // the vehicle on screen up to date.
    if (!key.empty()) C_PlayerPrefsX::SetBool(key, true);
  }
  SpawnVehicle();
  selectcar::_checkbuttonclickevent.Raise();
}

void C_GameManager::Closeupgrade() {
  FireCameraAnimatorTrigger("Idle");
  // Changes the vehicle on screen and playerVehicle, but not selectedVehicle.
  ShowOnly(Lastunlockedindexvalue);
}

// ---------------------------------------------------------------- upgrades

void C_GameManager::CheckAllUpgrades() {
  C_CarController* car = playerVehicle.get();
  if (!car) return;
  // One upgrade line: its figures, and pointers to the session's own widget handles, so the same
  // loops serve engine, boost and bonus.
  struct Row {
    int level, price;
    Handle<Text>* levelText;
    Handle<Text>* priceText;
    Handle<GameObject>* mark;
    Handle<Button>* button;
  };
  const Row rows[] = {
      {car->currentEngineLevel(), car->nextPriceForEngineUpgrade(), &upgradeEngineLevel, &upgradeEngineLevelPrice,
       &upgradeEnginewatchvideobutton, &upgradeEngine},
      {car->currentBoostLevel(), car->nextPriceForBoostUpgrade(), &upgradeBoostLevel, &upgradeBoostLevelPrice,
       &upgradeBoostwatchvideobutton, &upgradeBoost},
      {car->currentBonusLevel(), car->nextPriceForBonusUpgrade(), &upgradeBonusLevel, &upgradeBonusLevelPrice,
       &upgradeBonuswatchvideobutton, &upgradeBonus},
  };
  for (const Row& r : rows) {
    Widgets::SetText(*r.levelText, "Level: " + std::to_string(r.level));
    Widgets::SetText(*r.priceText, std::to_string(r.price));
  }
  const int cash = C_API::GetCurrency();
  // All marks are cleared before any is set, so one from an earlier balance or vehicle does not
  // linger.
  for (const Row& r : rows) Widgets::Show(*r.mark, false);
  log::Debug(kTag, "Price " + std::to_string(rows[0].price));
  for (const Row& r : rows) {
    // The mark is the watch-video button. It shows when cash is short or the level is at the cap:
    // with 200 coins, a price of 150 and level 100 it still appears. The paying button is then
    // left in whatever state it had.
    if (cash < r.price || r.level >= kUpgradeCap) Widgets::Show(*r.mark, true);
    else Widgets::SetInteractable(*r.button, true);
  }
}

// Buys one level of the given kind, or asks for a video when the coins fall short. The keys name
// no vehicle, and GrantUpgrade writes the same three.
void C_GameManager::Upgrade(UpgradeKind kind) {
  C_CarController* car = playerVehicle.get();
  if (!car) return;
  int level = 0, price = 0;
  const char* key = "";
  switch (kind) {
    case UpgradeKind::Engine:
      level = car->currentEngineLevel(), price = car->nextPriceForEngineUpgrade(), key = "_EngineLevel";
      break;
    case UpgradeKind::Boost:
      level = car->currentBoostLevel(), price = car->nextPriceForBoostUpgrade(), key = "_BoostLevel";
      break;
    case UpgradeKind::Bonus:
      level = car->currentBonusLevel(), price = car->nextPriceForBonusUpgrade(), key = "_BonusLevel";
      break;
  }
  if (level >= kUpgradeCap) return;
  // The balance decides between paying and the video, not the mark: a mark left over from an
  // earlier refresh must never spend coins the player does not have.
  if (C_API::GetCurrency() < price) {
    log::Debug(kTag, "Watch video....");
    Handle<C_GameManager> self(this);
    // Only the kind is captured. GrantUpgrade reads the level again when the reward arrives, since
    // it may have changed by then.
    RewardVideoBridge::Request([self, kind] {
      if (self) self->GrantUpgrade(kind);
    });
  } else {
    // The price was read before the level went up, so the player pays for the step just taken. The
    // event follows the save, so listeners that read the level find the new one.
    C_API::ConsumeCurrency(price);
    PlayerPrefs::SetInt(key, level + 1);
    switch (kind) {
      case UpgradeKind::Engine: OnEngineupgradeevent.Raise(); break;
      case UpgradeKind::Boost: Onboosterupgradeevent.Raise(); break;
      case UpgradeKind::Bonus: Onbonusupgradeevent.Raise(); break;
    }
  }
  // For the video path this runs before any reward has come in; GrantUpgrade refreshes the panel
  // again itself.
  CheckAllUpgrades();
}

// The reward side of Upgrade: adds one level and takes no coins. The cap is tested anew because
// the callback arrives later, when the level may already have reached 100.
void C_GameManager::GrantUpgrade(UpgradeKind kind) {
  C_CarController* car = playerVehicle.get();
  if (!car) return;
  switch (kind) {
    case UpgradeKind::Engine:
      if (car->currentEngineLevel() < kUpgradeCap) PlayerPrefs::SetInt("_EngineLevel", car->currentEngineLevel() + 1);
      break;
    case UpgradeKind::Boost:
      if (car->currentBoostLevel() < kUpgradeCap) PlayerPrefs::SetInt("_BoostLevel", car->currentBoostLevel() + 1);
      break;
    case UpgradeKind::Bonus:
      if (car->currentBonusLevel() < kUpgradeCap) PlayerPrefs::SetInt("_BonusLevel", car->currentBonusLevel() + 1);
      break;
  }
  CheckAllUpgrades();
}

void C_GameManager::UpgradeEngine() { Upgrade(UpgradeKind::Engine); }
void C_GameManager::UpgradeBoost() { Upgrade(UpgradeKind::Boost); }
void C_GameManager::UpgradeBonus() { Upgrade(UpgradeKind::Bonus); }
void C_GameManager::Upgradeenginecallback() { GrantUpgrade(UpgradeKind::Engine); }
void C_GameManager::Upgradeboostcallback() { GrantUpgrade(UpgradeKind::Boost); }
void C_GameManager::Bonuscallback() { GrantUpgrade(UpgradeKind::Bonus); }

void C_GameManager::FireCameraAnimatorTrigger(const std::string& trigger) {
  if (C_Camera* camera = playerCamera.get())
    if (Animator* animator = camera->Cameraanimator.get()) animator->SetTrigger(trigger);
}

void C_GameManager::Upgradeclicked() { FireCameraAnimatorTrigger("Upgrade"); }

// ---------------------------------------------------------------- levels

void C_GameManager::SelectScene(int sceneIndex) {
  // A locked level loads nothing and leaves the current page in place beneath the notice.
  if (C_API::CheckLevel(sceneIndex)) Gotolevel(sceneIndex);
  else Widgets::Show(lockedSceneMenu, true);
}

void C_GameManager::LoadThroughLoadingPage(int level) {
  LoadingPage* page = _loadingpage.get();
  if (!page) return;
  // Set before the page is told to go: Gotolevel takes no argument, so this static is how the
  // level reaches it. Level 3 becomes "Theme3", the pattern Awake reads the number back from.
  // Without a loading page nothing is loaded.
  LoadingPage::Levelname = ThemeName(level);
  page->Open();
  page->Gotolevel();
}

void C_GameManager::Gotolevel(int indexvalue) {
  // Saves the choice but leaves Currenthemenumber alone; the loaded scene's Awake works that out.
  PlayerPrefs::SetInt("SelectedScene", indexvalue);
  LoadThroughLoadingPage(indexvalue);
}

// Swaps the two pages at once, without the leave animation and delay of OpenMenu.
void C_GameManager::Closethemebutton() {
  Widgets::Show(sceneSelectMenu, false);
  Widgets::Show(mainMenu, true);
}

void C_GameManager::Loadscene() {
  log::Debug(kTag, "Selecttheme.Temporaryunlockedtheme " + std::to_string(Selecttheme::Temporaryunlockedtheme));
  // Ends a level trial. During one, Currenthemenumber still holds the player's own level, so the
  // load below goes back there and not to the level tried.
  if (Selecttheme::Temporaryunlockedtheme >= 0) Selecttheme::Temporaryunlockedtheme = -1;
  // After a completed course the number is already the next level, so the free-coins path, which
  // ends here, moves on as well.
  LoadThroughLoadingPage(Currenthemenumber);
}

void C_GameManager::Loadnextscene() { LoadThroughLoadingPage(Currenthemenumber); }

void C_GameManager::UnlockLevels() {
  for (int n = 1; n <= 9; ++n) C_API::UnlockLevel(n);
}

// ---------------------------------------------------------------- menus and the multiplier wheel

void C_GameManager::Showmainmenu() { OpenMenu(mainMenu.get()); }

void C_GameManager::Opensettingspage() {
  // Opens over the current page, which stays visible behind it.
  Widgets::Show(Settingspage, true);
  PageReports::Report(Page::Settings, 1);
}

void C_GameManager::Freecoinsclicked() {
  Animator* pin = Pinanimator.get();
  // Stops the pin before its angle is read, so the multiplier matches where the player saw it
  // stop. Without a pin the angle counts as 0, which gives 4.
  if (pin) pin->setEnabled(false);
  const float angle = pin ? SignedZ(pin->transform()) : 0.0f;
  // Kept in a field because it is used much later, in Addcoinsnow, once the video is over.
  multiplier = Multiplier(angle);
  log::Debug(kTag, std::to_string(multiplier));
  Handle<C_GameManager> self(this);
  RewardVideoBridge::Request([self] {
    if (self) self->Freecoinscallback();
  });
}

void C_GameManager::Freecoinscallback() {
  // Claimed here and not at the click, so a video that brings no reward leaves the ordinary payout
  // open.
  if (!ClaimPayout()) return;
  Widgets::Show(Watchvideorewardobj, true);
  // The coins have to land before the scene goes, since this session's pending calls would go with
  // it: they are added at 1 s and the level loads at 2.5 s.
  Invoke("Addcoinsnow", 1.0f);
  Invoke("Loadscene", 2.5f);
}

// A score of 600 on the 5 sector pays 3000. The multiplication saturates, so a huge score stops at
// the limit and does not wrap to a negative sum.
void C_GameManager::Addcoinsnow() { C_API::AddCurrency(mathf::SaturatingMultiply(score, multiplier)); }

// ---------------------------------------------------------------- reflection

void C_GameManager::Reflect(TypeBuilder<C_GameManager>& t) {
  using G = C_GameManager;
  // Binds members to names given as text. Those names are separate from the C++ identifiers, so
  // renaming a member does not rename its entry. Working state such as paidOut_ and vehicleInUse_
  // is not listed.
  t.Field("mainMenu", &G::mainMenu)
      .Field("vehicleSelectMenu", &G::vehicleSelectMenu)
      .Field("sceneSelectMenu", &G::sceneSelectMenu)
      .Field("lockedSceneMenu", &G::lockedSceneMenu)
      .Field("gameMenu", &G::gameMenu)
      .Field("finishMenu", &G::finishMenu)
      .Field("Settingspage", &G::Settingspage)
      .Field("Flagobj", &G::Flagobj)
      .Field("Paperblast", &G::Paperblast)
      .Field("Paperblast2", &G::Paperblast2)
      .Field("Watchvideorewardobj", &G::Watchvideorewardobj)
      .Field("_loadingpage", &G::_loadingpage)
      .Field("_selectcar", &G::_selectcar)
      .Field("playerVehicle", &G::playerVehicle)
      .Field("playerCamera", &G::playerCamera)
      .Field("spawnPoint", &G::spawnPoint)
      .Field("finishPoint", &G::finishPoint)
      .Field("finisher", &G::finisher)
      .Field("allPlayerVehicles", &G::allPlayerVehicles)
      .Field("launchPosition", &G::launchPosition)
      .Field("speed", &G::speed)
      .Field("launchSpeed", &G::launchSpeed)
      .Field("distance", &G::distance)
      .Field("maxDistance", &G::maxDistance)
      .Field("score", &G::score)
      .Field("crashScore", &G::crashScore)
      .Field("bonusScore", &G::bonusScore)
      .Field("scoreMultiplier", &G::scoreMultiplier)
      .Field("Flipscore", &G::Flipscore)
      .Field("Dragscore", &G::Dragscore)
      .Field("gameStarted", &G::gameStarted)
      .Field("gameCompleted", &G::gameCompleted)
      .Field("LvlWinCall", &G::LvlWinCall)
      .Field("timer", &G::timer)
      .Field("Highestdistance", &G::Highestdistance)
      .Field("cashText", &G::cashText)
      .Field("speedText", &G::speedText)
      .Field("scoreText", &G::scoreText)
      .Field("launchspeedText", &G::launchspeedText)
      .Field("distanceText", &G::distanceText)
      .Field("maxDistanceText", &G::maxDistanceText)
      .Field("destructionText", &G::destructionText)
      .Field("bonusText", &G::bonusText)
      .Field("Highestdistancetext", &G::Highestdistancetext)
      .Field("Rewardtext", &G::Rewardtext)
      .Field("Boosterimg", &G::Boosterimg)
      .Field("launchSpeedSlider", &G::launchSpeedSlider)
      .Field("distanceSlider", &G::distanceSlider)
      .Field("Distancefillbar", &G::Distancefillbar)
      .Field("speedNeedle", &G::speedNeedle)
      .Field("speedNeedleMinAngle", &G::speedNeedleMinAngle)
      .Field("speedNeedleMaxAngle", &G::speedNeedleMaxAngle)
      .Field("restartSceneButton", &G::restartSceneButton)
      .Field("nextSceneButton", &G::nextSceneButton)
      .Field("Nextbuttonimg", &G::Nextbuttonimg)
      .Field("Alllevelimgs", &G::Alllevelimgs)
      .Field("Flipbonusobj", &G::Flipbonusobj)
      .Field("Dragbounsobj", &G::Dragbounsobj)
      .Field("Assignflipbounstext", &G::Assignflipbounstext)
      .Field("Assigndragbounstext", &G::Assigndragbounstext)
      .Field("sceneUnlockedAsDefault", &G::sceneUnlockedAsDefault)
      .Field("selectedVehicle", &G::selectedVehicle)
      .Field("selectedScene", &G::selectedScene)
      .Field("selectVehicleButton", &G::selectVehicleButton)
      .Field("buyVehicleButton", &G::buyVehicleButton)
      .Field("Watchvideotrybutton", &G::Watchvideotrybutton)
      .Field("Carpricetext", &G::Carpricetext)
      .Field("Freetrybutton", &G::Freetrybutton)
      .Field("Prevbutton", &G::Prevbutton)
      .Field("Nextbutton", &G::Nextbutton)
      .Field("upgradeEngine", &G::upgradeEngine)
      .Field("upgradeBoost", &G::upgradeBoost)
      .Field("upgradeBonus", &G::upgradeBonus)
      .Field("upgradeEnginewatchvideobutton", &G::upgradeEnginewatchvideobutton)
      .Field("upgradeBoostwatchvideobutton", &G::upgradeBoostwatchvideobutton)
      .Field("upgradeBonuswatchvideobutton", &G::upgradeBonuswatchvideobutton)
      .Field("upgradeEngineLevel", &G::upgradeEngineLevel)
      .Field("upgradeBoostLevel", &G::upgradeBoostLevel)
      .Field("upgradeBonusLevel", &G::upgradeBonusLevel)
      .Field("upgradeEngineLevelPrice", &G::upgradeEngineLevelPrice)
      .Field("upgradeBoostLevelPrice", &G::upgradeBoostLevelPrice)
      .Field("upgradeBonusLevelPrice", &G::upgradeBonusLevelPrice)
      .Field("Pinanimator", &G::Pinanimator)
      .Field("multiplier", &G::multiplier);

  // The names handed to Invoke, such as "Disableall" and "Loadscene", appear in this list; change
  // one and the other must follow.
  t.Operation("StartGame", &G::StartGame)
      .Operation("Launch", &G::Launch)
      .Operation("FinishGame", &G::FinishGame)
      .Operation("Restart", &G::Restart)
      .Operation("Restartcallback", &G::Restartcallback)
      .Operation("CheckAndLoadNextScene", &G::CheckAndLoadNextScene)
      .Operation("OpenMenu", &G::OpenMenu)
      .Operation("Disableall", &G::Disableall)
      .Operation("Showflipobjnow", &G::Showflipobjnow)
      .Operation("Showdragobjnow", &G::Showdragobjnow)
      .Operation("AddMoney", &G::AddMoney)
      .Operation("Reset", &G::Reset)
      .Operation("SpawnAllVehicles", &G::SpawnAllVehicles)
      .Operation("SpawnVehicle", &G::SpawnVehicle)
      .Operation("NextVehicle", &G::NextVehicle)
      .Operation("PreviousVehicle", &G::PreviousVehicle)
      .Operation("SelectVehicle", &G::SelectVehicle)
      .Operation("BuyVehicle", &G::BuyVehicle)
      .Operation("Watchadtrycar", &G::Watchadtrycar)
      .Operation("Watchvideocallbacrefk", &G::Watchvideocallbacrefk)
      .Operation("Levelselectionbackbuttonpressed", &G::Levelselectionbackbuttonpressed)
      .Operation("UnlockVehicles", &G::UnlockVehicles)
      .Operation("Closeupgrade", &G::Closeupgrade)
      .Operation("CheckAllUpgrades", &G::CheckAllUpgrades)
      .Operation("UpgradeEngine", &G::UpgradeEngine)
      .Operation("UpgradeBoost", &G::UpgradeBoost)
      .Operation("UpgradeBonus", &G::UpgradeBonus)
      .Operation("Upgradeenginecallback", &G::Upgradeenginecallback)
      .Operation("Upgradeboostcallback", &G::Upgradeboostcallback)
      .Operation("Bonuscallback", &G::Bonuscallback)
      .Operation("Upgradeclicked", &G::Upgradeclicked)
      .Operation("SelectScene", &G::SelectScene)
      .Operation("Gotolevel", &G::Gotolevel)
      .Operation("Closethemebutton", &G::Closethemebutton)
      .Operation("Loadscene", &G::Loadscene)
      .Operation("Loadnextscene", &G::Loadnextscene)
      .Operation("UnlockLevels", &G::UnlockLevels)
      .Operation("Showmainmenu", &G::Showmainmenu)
      .Operation("Opensettingspage", &G::Opensettingspage)
      .Operation("Freecoinsclicked", &G::Freecoinsclicked)
      .Operation("Freecoinscallback", &G::Freecoinscallback)
      .Operation("Addcoinsnow", &G::Addcoinsnow);

  // True only for the session that currently holds the handle.
  t.Property("Instance", [](const G& g) { return C_GameManager::Instance() == &g; });
  // The finish page's distance figures as it shows them (whole numbers), for automation.
  t.Property("shownDistance", [](const G& g) { return mathf::RoundToInt(g.distance); });
  // Builds the same key as StoreBestDistance, from the level driven, so it stays right after
  // FinishGame has raised Currenthemenumber.
  t.Property("shownBestDistance", [](const G& g) {
    return mathf::RoundToInt(PlayerPrefs::GetFloat(g.Highestdistance + std::to_string(g.sceneLevel())));
  });
  t.StaticField("Currenthemenumber", &G::Currenthemenumber)
      .StaticField("Lastunlockedindexvalue", &G::Lastunlockedindexvalue)
      .StaticField("Previouscarindex", &G::Previouscarindex)
      .StaticField("Tryfreecarindex", &G::Tryfreecarindex);
}
PLATFORM_REGISTER_TYPE(C_GameManager);

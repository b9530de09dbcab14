#pragma once
// The session controller of a level scene: the run from the play button to the payout, the garage,
// the upgrade panel, the level operations, the menus and the in-run display.
//
// One C_GameManager lives in every level scene ("Theme1" … "Theme10"). A run is one play of the
// level: StartGame makes the shown vehicle controllable, the launch trigger calls Launch, the session
// drains the boost every physics step while the pointer is held, tracks distance and score every
// frame, and once the crashed vehicle has rested for 2 s FinishGame opens the finish page. Every exit
// of the finish page pays the score and reloads a level scene, so a run always starts in a fresh
// scene; only the static fields below and the saved-settings store carry over.
//
// This is the chief header of the session folder: it brings in every public class of it.

#include <string>
#include <vector>

#include "platform/core/events.hpp"
#include "platform/scene/scene.hpp"
#include "vehicle/session_hooks.hpp"

namespace platform {
class Text;
class Image;
class Slider;
class Button;
class Animator;
class Sprite;
}  // namespace platform

class C_Camera;
class C_CarController;
class C_Finisher;
class LoadingPage;
class selectcar;

class C_GameManager : public platform::Component, public SessionEvents {
 public:
  // ---- callback types of the ten static events
  using onGameStarted = platform::Event<>;
  using onGameFinished = platform::Event<>;
  using onPlayerLaunched = platform::Event<>;
  using OnBoosterempty = platform::Event<>;
  using OnEngineupgrade = platform::Event<>;
  using OnBoosterupgrade = platform::Event<>;
  using OnBonusupgrade = platform::Event<>;
  using Upgradebuttondelegate = platform::Event<>;
  using Checkflipnow = platform::Event<int>;
  using Checkdragnow = platform::Event<int>;

  // OnGameStarted (raised by StartGame once the vehicle is controllable), OnGameFinished (raised by
  // FinishGame when the finish page opens), _checkflipnowevent and _checkdragowevent are the
  // vehicle's SessionEvents, inherited.
  /// Raised by Launch.
  static onPlayerLaunched OnPlayerLaunched;
  /// Raised every physics step while the boost gauge is empty and the tutorial's tap-to-play step is pending.
  static OnBoosterempty OnBoosteremptyevent;
  /// Raised after a paid engine, boost or bonus upgrade (never after a rewarded one).
  static OnEngineupgrade OnEngineupgradeevent;
  static OnBoosterupgrade Onboosterupgradeevent;
  static OnBonusupgrade Onbonusupgradeevent;
  /// Raised by the tutorial's free-try button in the garage.
  static Upgradebuttondelegate OnUpgradeunlocked;

  // ---- static state (lives across scene loads)
  /// Number of the level being played, 1 to 10; −1 before the first level scene.
  static int Currenthemenumber;
  /// Garage: index of the last shown vehicle that the player may drive.
  static int Lastunlockedindexvalue;
  /// Garage: vehicle indices on free try in this scene; emptied whenever a level scene is created.
  static std::vector<int> Previouscarindex;
  /// Garage: index of the vehicle taken on free try; −1 when none.
  static int Tryfreecarindex;

  /// The session of the loaded scene: the published instance, else the scene's C_GameManager (cached).
  static C_GameManager* Instance();

  // ---- pages
  platform::Handle<platform::GameObject> mainMenu, vehicleSelectMenu, sceneSelectMenu, lockedSceneMenu, gameMenu,
      finishMenu;
  platform::Handle<platform::GameObject> Settingspage, Flagobj, Paperblast, Paperblast2, Watchvideorewardobj;

  // ---- collaborators
  platform::Handle<LoadingPage> _loadingpage;
  platform::Handle<selectcar> _selectcar;
  /// The vehicle shown in the garage and driven in the run.
  platform::Handle<C_CarController> playerVehicle;
  platform::Handle<C_Camera> playerCamera;
  platform::Handle<platform::GameObject> spawnPoint, finishPoint;
  platform::Handle<C_Finisher> finisher;
  /// One scene copy per catalogue entry, same index.
  std::vector<platform::Handle<C_CarController>> allPlayerVehicles;

  // ---- run values
  platform::Vector3 launchPosition;  ///< vehicle position at StartGame; zero before
  float speed = 0;                   ///< km/h
  float launchSpeed = 0;             ///< km/h at the launch trigger; 0 before
  float distance = 0;                ///< metres from launchPosition
  float maxDistance = 500;           ///< spawn point to finish trigger, or 500 without one
  int score = 0;                     ///< what the finish page's exits pay
  int crashScore = 0;
  int bonusScore = 0;
  float scoreMultiplier = 1;
  int Flipscore = 0;
  int Dragscore = 0;
  bool gameStarted = false;
  bool gameCompleted = false;  ///< set by the finish trigger
  bool LvlWinCall = false;
  float timer = 0;  ///< accumulated rest of the wreck, s
  std::string Highestdistance = "Highestdistance";

  // ---- in-run and finish display
  std::vector<platform::Handle<platform::Text>> cashText, speedText, scoreText, launchspeedText, distanceText,
      maxDistanceText, destructionText, bonusText;
  platform::Handle<platform::Text> Highestdistancetext, Rewardtext;
  platform::Handle<platform::Image> Boosterimg;
  platform::Handle<platform::Slider> launchSpeedSlider, distanceSlider;
  platform::Handle<platform::Image> Distancefillbar;
  platform::Handle<platform::GameObject> speedNeedle;
  float speedNeedleMinAngle = 0;
  float speedNeedleMaxAngle = -275;
  platform::Handle<platform::Button> restartSceneButton, nextSceneButton;
  platform::Handle<platform::Image> Nextbuttonimg;
  /// One picture per level, index = level − 1.
  std::vector<platform::Res<platform::Sprite>> Alllevelimgs;
  platform::Handle<platform::GameObject> Flipbonusobj, Dragbounsobj;
  platform::Handle<platform::Text> Assignflipbounstext, Assigndragbounstext;

  // ---- level
  bool sceneUnlockedAsDefault = false;

  // ---- garage
  int selectedVehicle = 0;
  int selectedScene = 0;
  platform::Handle<platform::Button> selectVehicleButton, buyVehicleButton, Watchvideotrybutton;
  platform::Handle<platform::Text> Carpricetext;
  platform::Handle<platform::GameObject> Freetrybutton;
  platform::Handle<platform::Button> Prevbutton, Nextbutton;

  // ---- upgrades
  platform::Handle<platform::Button> upgradeEngine, upgradeBoost, upgradeBonus;
  platform::Handle<platform::GameObject> upgradeEnginewatchvideobutton, upgradeBoostwatchvideobutton,
      upgradeBonuswatchvideobutton;
  platform::Handle<platform::Text> upgradeEngineLevel, upgradeBoostLevel, upgradeBonusLevel;
  platform::Handle<platform::Text> upgradeEngineLevelPrice, upgradeBoostLevelPrice, upgradeBonusLevelPrice;

  // ---- multiplier wheel
  /// The pin's animation controller; its object's world rotation about z picks the multiplier.
  platform::Handle<platform::Animator> Pinanimator;
  int multiplier = 1;

  // ---- run
  void StartGame();
  /// The vehicle has entered the launch trigger.
  void Launch();
  void FinishGame();
  /// false: pay and reload at once; true: the same after a rewarded video.
  void Restart(bool Isreardedreset);
  void Restartcallback();
  void CheckAndLoadNextScene();
  /// The page switch: old pages play "Out", all are hidden after 0.25 s, `activeMenu` shows after 0.26 s.
  void OpenMenu(platform::GameObject* activeMenu);
  void Disableall();
  void Showflipobjnow(int score);
  void Showdragobjnow(int score);
  void C_API_OnPlayerCoinsChanged(int changeAmount);
  void AddMoney();
  void Reset();

  // ---- garage
  void SpawnAllVehicles();
  void SpawnVehicle();
  void NextVehicle();
  void PreviousVehicle();
  void SelectVehicle();
  void BuyVehicle();
  void Watchadtrycar();
  void Watchvideocallbacrefk();
  void Levelselectionbackbuttonpressed();
  void UnlockVehicles();
  void Closeupgrade();

  // ---- upgrades
  void CheckAllUpgrades();
  void UpgradeEngine();
  void UpgradeBoost();
  void UpgradeBonus();
  void Upgradeenginecallback();
  void Upgradeboostcallback();
  void Bonuscallback();
  void Upgradeclicked();

  // ---- levels
  void SelectScene(int sceneIndex);
  void Gotolevel(int indexvalue);
  void Closethemebutton();
  void Loadscene();
  void Loadnextscene();
  void UnlockLevels();

  // ---- menus and the multiplier wheel
  void Showmainmenu();
  void Opensettingspage();
  void Freecoinsclicked();
  void Freecoinscallback();
  void Addcoinsnow();

  // ---- lifecycle
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

  static void Reflect(platform::TypeBuilder<C_GameManager>& t);

  /// The multiplier wheel: the multiplier for a pin at `pinAngle` degrees, a signed angle in (−180, 180].
  static int Multiplier(float pinAngle);
  /// The level of this scene, read from its name (the course being driven, also during a level trial).
  int sceneLevel() const { return sceneLevel_; }

 private:
  enum class UpgradeKind { Engine, Boost, Bonus };

  void TrackScore();
  void SetBoosterFill(float fill);
  void StoreBestDistance();
  void PayableScore();
  /// The finish page pays once: the first exit claims the payout, later presses do nothing.
  bool ClaimPayout();
  platform::Sequence ShowPage(platform::Handle<platform::GameObject> page);
  bool Drivable(int index) const;
  /// Hides every copy and shows copy `index` as playerVehicle, held on the course.
  void ShowOnly(int index);
  void Upgrade(UpgradeKind kind);
  void GrantUpgrade(UpgradeKind kind);
  void FireCameraAnimatorTrigger(const std::string& trigger);
  void LoadThroughLoadingPage(int level);

  static platform::Handle<C_GameManager> instance;
  int sceneLevel_ = 1;
  /// The boost gauge (mirrored into Boosterimg), 0..1.
  float boosterFill_ = 0;
  bool paidOut_ = false;
};

#include "session/c_ui_points.hpp"
#include "session/loading_page.hpp"
#include "session/page_reports.hpp"
#include "session/reward_video_bridge.hpp"
#include "session/selectcar.hpp"
#include "session/selecttheme.hpp"
#include "session/c_button_sound.hpp"
#include "session/page_marker.hpp"

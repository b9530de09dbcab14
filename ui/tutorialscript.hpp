#pragma once
// The first-run guidance: one step per visit of the main menu, in this order — tap to play (with the
// in-run hints of the first run), the engine, boost and bonus upgrades, another level, then another
// vehicle once a run on that level has finished. A step darkens the menu, brings its one button
// above the backdrop, locks the other upgrade, garage and level buttons, points a hand at it and
// waits for the session event that says the player did it. Progress is the seven saved keys below
// ("true" / "false"; never written reads as empty), so the guidance resumes after a restart and never
// repeats a finished step.
//
// Every handler it subscribes to the session's events is removed when its object is disabled.

#include <string>
#include <vector>

#include "platform/scene/scene.hpp"

namespace platform {
class Button;
}

class Tutorialscript : public platform::Component {
 public:
  // The saved keys.
  static std::string Taptostarthelp, Boosterhelp, Engineupgradehelp, Bonusupgradehelp, Themehelp, Themeplayed,
      Upgradehelp;

  static Tutorialscript* Instance();

  // ---- scene references
  platform::Handle<platform::Button> Boosterupgradebutton, Engineupgradebutton, Bounsupgradebutton;
  platform::Handle<platform::Button> Upgradebutton, Themebutton, Taptoplaybutton;
  platform::Handle<platform::Button> Upgradepreviousbutton, Selectbutton, Upgradebackbutton, Storebuttoninupgradebutton;
  platform::Handle<platform::GameObject> Mainmenutransform, Gameplaytransform, Blackbg, Taptostarthandsymbol;
  platform::Handle<platform::GameObject> Holdtoaccelarate, Holdtoboost;
  platform::Handle<platform::GameObject> Upgradeenginesymbol, Upgradeboostersymbol, Upgradebonusrsymbol;
  platform::Handle<platform::GameObject> Themersymbol, Upgradesymbol;
  /// The hint every run shows ("hold up to drive - hold the mouse to boost"): it goes once the player
  /// boosts (or the vehicle crashes), and the first run shows the step-by-step hints instead.
  platform::Handle<platform::GameObject> Runhint;

  // ---- progress (each reads or writes its key)
  std::string CheckTaptostart() const;
  void setCheckTaptostart(const std::string& value);
  std::string Shownthemehelp() const;
  void setShownthemehelp(const std::string& value);
  std::string Checkthemeplayed() const;
  void setCheckthemeplayed(const std::string& value);
  std::string Shownupgradehelp() const;
  void setShownupgradehelp(const std::string& value);

  // ---- operations of every step
  /// Optionally re-parents `item` under `parent`, shows it and draws it above its siblings.
  void Enabletutorialitem(platform::GameObject* item, platform::GameObject* parent);
  void Disableallbuttons();
  void Enablebutton(platform::Button* currentbutton);

  // ---- handlers
  void Hidetaptostarthelp();
  void showholdtoboosthelp();
  void Hideholdtoboosthelp();
  void Firstrunfinished();
  void Engineupgradesuccessful();
  void Boosterupgradesuccessful();
  void Bonusupgradesuccessful();
  void Carupgradesuccessful();
  void Setnow();

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
  static void Reflect(platform::TypeBuilder<Tutorialscript>& t);

 private:
  platform::Sequence StartSequence();
  void FirstLaunchDefaults();
  void ShowFirstPendingStep();
  /// Brings `button` above the backdrop with `hand` pointing at it.
  void Highlight(platform::Button* button, platform::GameObject* hand);
  /// Holds the balance at no less than `price`.
  static void TopUpTo(int price);
  void BackToPlay(const std::string& key, platform::Handle<platform::GameObject>& hand);

  static platform::Handle<Tutorialscript> instance;
  /// Buttons this visit keeps locked; the session's upgrade refresh may not unlock them.
  std::vector<platform::Handle<platform::Button>> locked_;
};

/*
 * Turns presses on the level page into level loads. Changetheme loads an unlocked level at once
 * and sends a locked one through a rewarded video, whose reward comes back to Trytheme; that loads
 * the level kept in _Themeindex. OnEnable sets the lock marks. While the saved tutorial step is
 * pending, both take a separate path that leads to level 2 alone.
 */
#include "session/selecttheme.hpp"

#include "economy/currency_api.hpp"
#include "platform/core/log.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "session/game_manager.hpp"
#include "session/page_reports.hpp"
#include "session/reward_video_bridge.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "session/widgets.hpp"

using namespace platform;

int Selecttheme::Temporaryunlockedtheme = -1;

namespace {
// The tutorial's saved text for its level step: "false" while the step is pending.
constexpr const char* kThemeHelp = "Themehelp";
constexpr int kTutorialLevel = 2;
bool TutorialLevelStepPending() { return PlayerPrefs::GetString(kThemeHelp) == "false"; }
}  // namespace

void Selecttheme::Changetheme(int themeindex) {
  // A tutorial press returns early: whatever level is passed, level 2 is loaded, _Themeindex keeps
  // its value and no page report is sent.
  if (TutorialLevelStepPending()) {
    if (C_GameManager* session = C_GameManager::Instance()) session->Gotolevel(kTutorialLevel);
    Temporaryunlockedtheme = kTutorialLevel;
    return;
  }
  _Themeindex = themeindex;
  if (C_API::CheckLevel(themeindex)) {
    if (C_GameManager* session = C_GameManager::Instance()) session->Gotolevel(themeindex);
    log::Debug("session", "Unlocked...");
    Temporaryunlockedtheme = -1;
  } else if (Temporaryunlockedtheme < 0) {
    Temporaryunlockedtheme = themeindex;
    // The video ends later, when the page may be gone, so the callback holds a handle and tests it
    // instead of keeping a bare this.
    Handle<Selecttheme> self(this);
    RewardVideoBridge::Request([self] {
      if (self) self->Trytheme();
    });
  }
  PageReports::Report(PageReports::Actiontype::LvlSelection_Play, 1);
}

void Selecttheme::Trytheme() {
  if (C_GameManager* session = C_GameManager::Instance()) session->Gotolevel(_Themeindex);
  log::Debug("session", "Locked...");
}

void Selecttheme::OnEnable() {
  for (auto& mark : Lockedobjs) Widgets::Show(mark, true);
  // CheckLevel takes a level number while the list counts from 0: the mark at index 2 is hidden
  // when level 3 is unlocked.
  for (std::size_t i = 0; i < Lockedobjs.size(); ++i)
    if (C_API::CheckLevel(static_cast<int>(i) + 1)) Widgets::Show(Lockedobjs[i], false);

  if (!TutorialLevelStepPending()) return;
  // The tutorial's level step: only level 2 is offered.
  for (auto& mark : Lockedobjs) Widgets::Show(mark, false);
  for (std::size_t i = 0; i < Alllevels.size(); ++i)
    Widgets::SetInteractable(Alllevels[i], i == static_cast<std::size_t>(kTutorialLevel - 1));
  Widgets::Show(Levelhandsymbol, true);
  Widgets::SetScrolling(Levelslider, false, false);
  if (Alllevels.size() >= static_cast<std::size_t>(kTutorialLevel)) {
    if (Button* second = Alllevels[kTutorialLevel - 1].get()) {
      // The scene's binding to Changetheme stays, so a press on level 2 also marks the step as
      // done. Replacing means that showing the page again does not stack a second listener.
      Widgets::ReplaceRuntimeListeners(second, [] {
        PlayerPrefs::SetString(kThemeHelp, "true");
        log::Debug("session", "Theme help shown");
      });
    }
  }
}

void Selecttheme::Reflect(TypeBuilder<Selecttheme>& t) {
  t.Field("_Themeindex", &Selecttheme::_Themeindex)
      .Field("Lockedobjs", &Selecttheme::Lockedobjs)
      .Field("Alllevels", &Selecttheme::Alllevels)
      .Field("Levelhandsymbol", &Selecttheme::Levelhandsymbol)
      .Field("Levelslider", &Selecttheme::Levelslider);
  t.Operation("Changetheme", &Selecttheme::Changetheme).Operation("Trytheme", &Selecttheme::Trytheme);
  t.StaticField("Temporaryunlockedtheme", &Selecttheme::Temporaryunlockedtheme);
}
PLATFORM_REGISTER_TYPE(Selecttheme);

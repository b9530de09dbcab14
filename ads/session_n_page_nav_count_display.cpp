/*
 * Reads one stored counter half a second after Start and writes it once into the Text on its own
 * object; later changes to the counter show only after another ShowCount.
 */
#include "ads/session_n_page_nav_count_display.hpp"

#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

void Session_N_PageNav_CountDisplay::Start() { Invoke("ShowCount", 0.5f); }

void Session_N_PageNav_CountDisplay::ShowCount() {
  Text* text = GetComponent<Text>();
  if (!text) return;
  // The session flag wins: pageType is not looked at when it is set.
  if (isSessionNavteCount) {
    text->text = "SessionCount=" + std::to_string(PlayerPrefs::GetInt("SessionCount", 1));
    return;
  }
  const char* key = nullptr;
  switch (pageType) {
    case PageReports::PageType::Menu: key = "MenuPageNavigationCount"; break;
    case PageReports::PageType::LvlSelection: key = "LevelsPageNavigationCount"; break;
    case PageReports::PageType::Upgrade: key = "UpgradePageNavigationCount"; break;
    // Page types without a counter here leave the text as it was, and GetInt never sees a null
    // key.
    default: return;
  }
  text->text = "PageNavigationCount=" + std::to_string(PlayerPrefs::GetInt(key, 0));
}

void Session_N_PageNav_CountDisplay::Reflect(TypeBuilder<Session_N_PageNav_CountDisplay>& t) {
  t.Field("isSessionNavteCount", &Session_N_PageNav_CountDisplay::isSessionNavteCount)
      .Field("pageType", &Session_N_PageNav_CountDisplay::pageType)
      .Operation("ShowCount", &Session_N_PageNav_CountDisplay::ShowCount);
}
PLATFORM_REGISTER_TYPE(Session_N_PageNav_CountDisplay);

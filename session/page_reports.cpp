/*
 * Forwards page and action reports to a single installed orchestrator, held as a plain pointer
 * that is not owned here. Both Report overloads drop the report when none is installed.
 */
#include "session/page_reports.hpp"

namespace {
PageReports* g_installed = nullptr;
}

PageReports::~PageReports() {
  // A replaced orchestrator that dies later must not uninstall its successor.
  if (g_installed == this) g_installed = nullptr;
}

PageReports* PageReports::instance() { return g_installed; }
void PageReports::Install(PageReports* orchestrator) { g_installed = orchestrator; }

void PageReports::Report(PageType page, int level) {
  if (g_installed) g_installed->RunActions(page, level);
}
void PageReports::Report(Actiontype action, int level) {
  if (g_installed) g_installed->RunActions(action, level);
}

const char* PageReports::Name(PageType page) {
  // Order must follow PageType, since the value is the index: Upgrade is 2 and gives "Upgrade".
  // Values outside 0 to 9 give "?".
  static const char* const names[] = {"Menu",  "LvlSelection", "Upgrade",  "InGame", "LCPage",
                                      "LFPage", "Pause",       "Settings", "Store",  "Loading"};
  int i = static_cast<int>(page);
  return i >= 0 && i < 10 ? names[i] : "?";
}
const char* PageReports::Name(Actiontype action) {
  static const char* const names[] = {"Launch_Ad",  "Menu_Play",  "LvlSelection_Play", "Upgrade_Play", "Lvl_Win",
                                      "Lvl_Fail",   "Pause_Home", "LC_Next",           "Pause_Click"};
  int i = static_cast<int>(action);
  return i >= 0 && i < 9 ? names[i] : "?";
}

#pragma once
// A hooks header of the session folder.
// The ad orchestrator as the session sees it: every page that comes up and every play action is
// reported with the level number. The orchestrator (AdManager) derives from this class, so its
// nested PageType and Actiontype are these, and installs itself when it is created; while none is
// installed every report is skipped.

class PageReports {
 public:
  /// The pages that report (values are stored and compared as integers).
  enum class PageType { Menu = 0, LvlSelection, Upgrade, InGame, LCPage, LFPage, Pause, Settings, Store, Loading };
  /// The actions after which an interstitial may show.
  enum class Actiontype {
    Launch_Ad = 0,
    Menu_Play,
    LvlSelection_Play,
    Upgrade_Play,
    Lvl_Win,
    Lvl_Fail,
    Pause_Home,
    LC_Next,
    Pause_Click
  };

  virtual ~PageReports();
  virtual void RunActions(PageType page, int level) = 0;
  virtual void RunActions(Actiontype action, int level) = 0;

  /// The installed orchestrator, or none.
  static PageReports* instance();
  /// Makes `orchestrator` the one that receives reports (none uninstalls).
  static void Install(PageReports* orchestrator);

  /// Reports to the installed orchestrator, if any.
  static void Report(PageType page, int level);
  static void Report(Actiontype action, int level);

  static const char* Name(PageType page);
  static const char* Name(Actiontype action);
};

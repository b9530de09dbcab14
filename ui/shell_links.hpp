#pragma once
// The settings page's doors into the ad layer's pages: the rate page and the privacy page. A page
// that does not exist in the running game (no orchestrator, or no such page installed) has its
// button hidden.

class ShellLinks {
 public:
  /// True while the orchestrator runs and a rate page is installed.
  static bool CanRate();
  static void Rate();
  /// The ad layer has no privacy page yet: false.
  static bool CanShowPrivacy();
  static void ShowPrivacy();
};

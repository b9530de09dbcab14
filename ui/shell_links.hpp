#pragma once
// The settings page's doors into the ad layer's pages: the rate page and the privacy page. Without
// the ad layer's orchestrator in the running game neither page exists, and the settings page hides
// their buttons.

class ShellLinks {
 public:
  static bool CanRate();
  static void Rate();
  static bool CanShowPrivacy();
  static void ShowPrivacy();
};

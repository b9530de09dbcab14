#pragma once
// Device services as the game calls them: opening an address with the system, quitting, the
// full-screen switch, and the app's identity. The host decides what each does on this machine:
// the windowed host hands addresses to the desktop (xdg-open) and switches its window; the headless
// host only records. Every opened address is also recorded for the automation interface
// (`opened_urls`).

#include <functional>
#include <string>

namespace platform {

class Device {
 public:
  /// Opens `url` with the system (a web page, a store page). Never blocks; failures are logged.
  /// Addresses come from outside (remote documents): only http, https and the store's market://
  /// open; anything else is refused with one log line and not recorded. The desktop opener gets
  /// the address as one argument, never through a shell.
  static void OpenURL(const std::string& url);
  static bool IsOpenableURL(const std::string& url);
  /// Asks the host to end the game after the current frame.
  static void Quit();
  static bool quitRequested();

  /// Switches desktop full screen on or off (the window follows; headless only records it).
  static void SetFullScreen(bool fullScreen);
  static bool fullScreen();

  /// The app's package identifier and product name, as the host set them at boot (empty before).
  static const std::string& packageIdentifier();
  static const std::string& productName();

  /// True when the game runs without a window, GPU or sound device.
  static bool headless();

  // ---- set by hosts
  static void SetHeadless(bool headless);
  static void SetIdentity(std::string packageIdentifier, std::string productName);
  /// Called with the new state whenever the game switches full screen; nullptr: none.
  static void SetFullScreenHandler(std::function<void(bool)> handler);
  /// Whether OpenURL also hands the address to the desktop's opener (xdg-open).
  static void SetDesktopLinks(bool enabled);
  /// Back to the start state: no quit request, windowed, no handler, links only recorded, no identity.
  static void Reset();
};

}  // namespace platform

#pragma once
// Sharing a title and a text with other apps. The game calls `Sharing::Share`; the host installs the
// sheet that does it on this machine: the desktop has no share sheet, so `ClipboardShareSheet` puts
// the text on the clipboard; `ScriptedShareSheet` (headless and tests) keeps it in memory and can be
// told to fail. Every share is recorded for the automation (`shares` in `dump`).

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  /// Shares the text; may throw. Returns what the player should be told afterwards (a toast text),
  /// empty when the sheet itself shows what happened.
  virtual std::string Present(const std::string& title, const std::string& text) = 0;
};

/// "TITLE: TEXT", the form a share takes on a clipboard (a clipboard has no title).
std::string ClipboardText(const std::string& title, const std::string& text);

/// Puts the share on the desktop clipboard (needs SDL's video subsystem).
class ClipboardShareSheet : public ShareSheet {
 public:
  std::string Present(const std::string& title, const std::string& text) override;
};

class ScriptedShareSheet : public ShareSheet {
 public:
  /// The text of the last share (the clipboard of a machine without one).
  std::string clipboard;
  /// When set, Present throws this message, as a failing plug-in would.
  std::string failure;
  std::string Present(const std::string& title, const std::string& text) override;
};

struct ShareOutcome {
  bool shared = false;
  /// What to tell the player (empty: nothing).
  std::string notice;
};

class Sharing {
 public:
  /// Records the share and hands it to the installed sheet. Never throws: a failing sheet is one
  /// error line and an outcome that did not share.
  static ShareOutcome Share(const std::string& title, const std::string& text);
  /// The sheet in use (a scripted one until a host installs another); null restores that default.
  static void Install(std::unique_ptr<ShareSheet> sheet);
  static ShareSheet& sheet();
  /// A static call into a class of the app's Android share plug-in. There is no such plug-in on
  /// this platform: the call is logged and returns.
  static void CallAndroidStatic(const std::string& className, const std::string& method, int argument);
  /// Every share so far: {"title", "text", "shared"} in order.
  static const nlohmann::json& shares();
  static void Reset();
};

}  // namespace platform

#pragma once
// What the game shows the automation interface (`dump`, `print toasts`, `ad video close`, ...).
//
// The engine layer knows nothing of the game, so the game registers here what only it knows:
//   - dump sections: AddDumpSection("run", [] { return session fields, or null when no run is on; })
//   - observed lists, appended in order as things happen: toasts shown, addresses handed to the
//     system (Device::OpenURL records these itself), calls made to the ad network, reminders scheduled
//   - the ad network simulation: the ad layer's handler for `ad video watch|close|unavailable` and
//     `ad interstitial fill|nofill`
//   - page classes: components that are pages; `dump` lists the visible ones under "pages".
// All calls come from the main thread.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

using Json = nlohmann::json;

class AutomationRegistry {
 public:
  /// Returns the section's JSON value, or null to leave the section out of this dump.
  using DumpSection = std::function<Json()>;
  /// Adds (or replaces) the section `name` of every dump.
  static void AddDumpSection(const std::string& name, DumpSection provider);
  static void RemoveDumpSection(const std::string& name);
  /// Every registered section that has a value now, by name.
  static Json DumpSections();

  static void RecordToast(const std::string& text);
  static void RecordOpenedUrl(const std::string& url);
  /// `kind`: "interstitial", "video" or "banner"; `operation`: what was asked ("load", "show", ...).
  static void RecordAdCall(const std::string& kind, const std::string& operation);
  /// One scheduled reminder as a JSON object (id, delay, texts…).
  static void RecordNotification(Json notification);
  /// All scheduled reminders were cancelled.
  static void ClearNotifications();

  /// Texts shown as toasts, oldest first.
  static const Json& toasts();
  static const Json& openedUrls();
  /// Objects {"kind": …, "operation": …} in call order.
  static const Json& adCalls();
  static const Json& notifications();

  /// `kind` is "video" (behaviour "watch", "close" or "unavailable") or "interstitial" ("fill" or
  /// "nofill"); the handler makes the simulated network behave so from now on.
  using AdSimulation = std::function<void(const std::string& kind, const std::string& behaviour)>;
  static void SetAdSimulation(AdSimulation handler);
  static bool hasAdSimulation();
  /// Hands the request to the handler; false when no ad layer registered one.
  static bool SimulateAd(const std::string& kind, const std::string& behaviour);

  /// Marks the component class `className` (and its subclasses) as a page.
  static void AddPageClass(const std::string& className);
  static const std::vector<std::string>& pageClasses();

  /// Forgets everything recorded and registered (tests).
  static void Reset();
};

}  // namespace platform

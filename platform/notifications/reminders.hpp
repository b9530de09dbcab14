#pragma once
// Local reminder notifications. The schedule lives in the saved-settings store (key
// "ReminderSchedule"), so it survives a restart as a device's notification service would keep it.
// Due reminders are handed to the installed NotificationCenter: on the desktop the freedesktop
// notification service, reached by spawning `gdbus` with an argument vector (no shell); headless
// and in tests a scripted center that only records. The game also shows them itself while it runs.
// The automation's `notifications` lists what is pending, earliest first.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

struct Reminder {
  std::int32_t id = 0;
  std::int64_t dueEpochSeconds = 0;  ///< seconds since 1970-01-01 UTC
  std::string title;
  std::string message;
  /// What the game gets back when the reminder opens it ("General", "Reward").
  std::string callbackData;

  nlohmann::json ToJson() const;
};

class NotificationCenter {
 public:
  virtual ~NotificationCenter() = default;
  /// Shows a reminder that has fallen due. Never throws.
  virtual void Deliver(const Reminder& reminder) = 0;
};

/// The freedesktop notification service over D-Bus, through `gdbus call`.
class DesktopNotificationCenter : public NotificationCenter {
 public:
  /// `program`: the gdbus to run (tests pass a stand-in); `waitForExit`: wait for it in Deliver
  /// (tests), else it is reaped in the background.
  explicit DesktopNotificationCenter(std::string program = "gdbus", bool waitForExit = false);
  void Deliver(const Reminder& reminder) override;
  /// The argument vector (without the program) of one Notify call.
  static std::vector<std::string> NotifyArguments(const Reminder& reminder, const std::string& appName);
  /// `text` as a GVariant string literal, so gdbus reads it as exactly that text.
  static std::string QuoteForGVariant(const std::string& text);

 private:
  std::string program_;
  bool waitForExit_;
};

class ScriptedNotificationCenter : public NotificationCenter {
 public:
  std::vector<Reminder> delivered;
  void Deliver(const Reminder& reminder) override { delivered.push_back(reminder); }
};

class Reminders {
 public:
  /// Adds one reminder to the schedule.
  static void Schedule(const Reminder& reminder);
  /// Empties the schedule.
  static void CancelAll();
  /// The schedule, earliest first.
  static std::vector<Reminder> Pending();
  /// Takes every reminder due at `nowEpochSeconds` off the schedule, hands each to the center and
  /// returns them, earliest first.
  static std::vector<Reminder> DeliverDue(std::int64_t nowEpochSeconds);
  /// The callback data of the reminder that opened the app (the `openedFromReminder` setting);
  /// empty when the app was started on its own.
  static std::string OpenedFrom();

  /// The center that shows due reminders (a scripted one until a host installs another; null
  /// restores that default).
  static void Install(std::unique_ptr<NotificationCenter> center);
  static NotificationCenter& center();
};

}  // namespace platform

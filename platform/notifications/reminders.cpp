/*
 * Keeps pending reminders as a JSON array in the player preferences and hands those that have
 * fallen due to one exchangeable center. Each schedule operation works on the stored text rather
 * than a copy in memory: Load parses and sorts it, the caller edits the list, and Store writes the
 * whole list back. Store and Pending also rebuild the automation registry's list, so the two stay
 * in step. DeliverDue relies on Load's ascending order to split off what is due.
 */
#include "platform/notifications/reminders.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"
#include "platform/device/device.hpp"
#include "platform/notifications/notification_settings.hpp"
#include "platform/prefs/player_prefs.hpp"

extern char** environ;

namespace platform {
namespace {
constexpr const char* kScheduleKey = "ReminderSchedule";

// Returned by reference so that Install can replace the center in place.
std::unique_ptr<NotificationCenter>& Center() {
  static std::unique_ptr<NotificationCenter> center = std::make_unique<ScriptedNotificationCenter>();
  return center;
}

/// An integer field of a stored entry. Any other kind of value, or an integer beyond T, throws as a
/// damaged entry (converting a float beyond T's range would be undefined).
template <typename T>
T IntegerField(const nlohmann::json& item, const char* key) {
  // A missing key throws here too, as another nlohmann exception, so Load's single handler covers
  // both cases.
  const nlohmann::json& value = item.at(key);
  // The unsigned test comes first because is_number_integer is also true for unsigned values. For
  // a 32-bit field, 2147483648 fails the limit below and goes straight to the throw, while -5
  // takes the signed branch.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(u);
  } else if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    if (i >= std::numeric_limits<T>::min() && i <= std::numeric_limits<T>::max()) return static_cast<T>(i);
  }
  throw nlohmann::json::type_error::create(302, std::string(key) + " is not an integer in range", &value);
}

std::vector<Reminder> Load() {
  std::vector<Reminder> out;
  const std::string text = PlayerPrefs::GetString(kScheduleKey, "[]");
  // With exceptions turned off, malformed text gives a discarded value, which is not an array and
  // so takes the same path as valid JSON of another type.
  nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) {
    log::Error("notifications", "the stored reminder schedule is damaged; it is dropped");
    PlayerPrefs::DeleteKey(kScheduleKey);
    return out;
  }
  for (const auto& item : list) {
    // Catching per entry means one bad entry costs only itself. It stays in the stored text until
    // the next Store.
    try {
      Reminder r;
      r.id = IntegerField<std::int32_t>(item, "id");
      r.dueEpochSeconds = IntegerField<std::int64_t>(item, "due");
      r.title = item.at("title").get<std::string>();
      r.message = item.at("message").get<std::string>();
      r.callbackData = item.at("data").get<std::string>();
      out.push_back(std::move(r));
    } catch (const nlohmann::json::exception&) {
      log::Error("notifications", "a damaged entry of the reminder schedule is dropped");
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Reminder& a, const Reminder& b) { return a.dueEpochSeconds < b.dueEpochSeconds; });
  return out;
}

// Replaces the whole schedule, so callers must pass every reminder that is to remain.
void Store(const std::vector<Reminder>& reminders) {
  nlohmann::json list = nlohmann::json::array();
  AutomationRegistry::ClearNotifications();
  for (const Reminder& r : reminders) {
    list.push_back({{"id", r.id}, {"due", r.dueEpochSeconds}, {"title", r.title}, {"message", r.message},
                    {"data", r.callbackData}});
    AutomationRegistry::RecordNotification(r.ToJson());
  }
  PlayerPrefs::SetString(kScheduleKey, list.dump());
}
}  // namespace

nlohmann::json Reminder::ToJson() const {
  return {{"id", id}, {"due", dueEpochSeconds}, {"title", title}, {"message", message}, {"data", callbackData}};
}

DesktopNotificationCenter::DesktopNotificationCenter(std::string program, bool waitForExit)
    : program_(std::move(program)), waitForExit_(waitForExit) {}

std::string DesktopNotificationCenter::QuoteForGVariant(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::vector<std::string> DesktopNotificationCenter::NotifyArguments(const Reminder& reminder,
                                                                    const std::string& appName) {
  // The values after the method name are positional and follow the signature of Notify. The empty
  // array and dictionary carry explicit types because they have no elements to infer one from; a
  // timeout of -1 leaves expiry to the notification server.
  return {"call",
          "--session",
          "--dest",
          "org.freedesktop.Notifications",
          "--object-path",
          "/org/freedesktop/Notifications",
          "--method",
          "org.freedesktop.Notifications.Notify",
          QuoteForGVariant(appName),
          "uint32 0",
          QuoteForGVariant(""),
          QuoteForGVariant(reminder.title),
          QuoteForGVariant(reminder.message),
          "@as []",
          "@a{sv} {}",
          "int32 -1"};
}

void DesktopNotificationCenter::Deliver(const Reminder& reminder) {
  std::vector<std::string> args = NotifyArguments(reminder, Device::productName());
  args.insert(args.begin(), program_);
  std::vector<char*> argv;
  // These pointers refer into the strings of `args`, so the program name is inserted first and
  // `args` must stay unchanged until the spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
  if (rc != 0) {
    log::Warning("notifications", "cannot reach the desktop's notification service: " + program_ + ": " +
                                      std::strerror(rc));
    return;
  }
  // Captures the pid by value because the detached thread can outlive this call. Without the wait,
  // the exited child would remain a zombie.
  auto reap = [pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  };
  if (waitForExit_) reap();
  else std::thread(reap).detach();
}

void Reminders::Schedule(const Reminder& reminder) {
  std::vector<Reminder> all = Load();
  all.push_back(reminder);
  // The new reminder was appended last and the sort is stable, so it follows existing ones with
  // the same due time. Ids are not compared: a repeated id adds a second entry.
  std::stable_sort(all.begin(), all.end(),
                   [](const Reminder& a, const Reminder& b) { return a.dueEpochSeconds < b.dueEpochSeconds; });
  Store(all);
}

void Reminders::CancelAll() { Store({}); }

std::vector<Reminder> Reminders::Pending() {
  std::vector<Reminder> all = Load();
  // Refreshes the registry from storage, which matters when nothing has been stored yet in this
  // process.
  AutomationRegistry::ClearNotifications();
  for (const Reminder& r : all) AutomationRegistry::RecordNotification(r.ToJson());
  return all;
}

std::vector<Reminder> Reminders::DeliverDue(std::int64_t nowEpochSeconds) {
  std::vector<Reminder> all = Load();
  // With due times 10, 20 and 30 and a current time of 20, this stops at 30, so a reminder due
  // exactly now is included.
  auto firstLater = std::find_if(all.begin(), all.end(),
                                 [&](const Reminder& r) { return r.dueEpochSeconds > nowEpochSeconds; });
  std::vector<Reminder> due(all.begin(), firstLater);
  if (due.empty()) return due;
  all.erase(all.begin(), firstLater);
  // The shortened schedule is saved before any delivery, so a reminder is not handed over again if
  // the process ends midway.
  Store(all);
  for (const Reminder& r : due) Center()->Deliver(r);
  return due;
}

std::string Reminders::OpenedFrom() { return notification_settings::openedFromReminder.Get(); }

void Reminders::Install(std::unique_ptr<NotificationCenter> center) {
  // The previous center is destroyed here, so references obtained from center() must not be kept
  // across this call.
  Center() = center ? std::move(center) : std::make_unique<ScriptedNotificationCenter>();
}
NotificationCenter& Reminders::center() { return *Center(); }

}  // namespace platform

// The stored times of the timed rewards and the stored reminder schedule, as a damaged or edited
// settings file hands them back. The input is lines: the offline-earnings stamp, the daily-gift
// stamp, the device's time (epoch seconds; a fixed time when it is not a number), then the JSON
// stored under "ReminderSchedule".
//
// A stamp that unpacks gives the span now minus it; one that does not counts as now and is
// stamped again. The schedule reads back sorted, delivers exactly what is due, and keeps the rest.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "economy/date_controller.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/core/clock.hpp"
#include "platform/notifications/reminders.hpp"
#include "platform/prefs/player_prefs.hpp"

namespace {

using platform::PlayerPrefs;
using platform::Reminder;
using platform::Reminders;

std::string_view NextLine(std::string_view& text) {
  const auto cut = text.find('\n');
  const std::string_view line = text.substr(0, cut);
  text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
  return line;
}

/// Packing a whole second of the calendar and unpacking it gives that second back.
void CheckRoundTrip(std::int64_t seconds) {
  const std::string packed = packed_date::Pack(seconds);
  if (packed.empty() || packed.front() != '-') __builtin_trap();  // always marked as a local time
  const auto back = packed_date::Unpack(packed);
  constexpr std::int64_t kFirst = -62135596800, kLast = 253402300799;
  if (!back || *back != static_cast<double>(std::clamp(seconds, kFirst, kLast))) __builtin_trap();
}

void CheckSpan(DateController& clock, const char* key, std::string_view stamp, std::int64_t now) {
  PlayerPrefs::SetString(key, stamp);
  const auto then = packed_date::Unpack(stamp);
  if (then) {
    if (!std::isfinite(*then)) __builtin_trap();
    CheckRoundTrip(static_cast<std::int64_t>(std::floor(*then)));
  }
  const TimeSpan span = key == std::string_view(DateController::kDailyGiftKey)
                            ? clock.GetTimeSpanDifference_DailyGift()
                            : clock.GetTimeSpanDifference_OfflineEarnings();
  if (span.totalSeconds != (then ? static_cast<double>(now) - *then : 0.0)) __builtin_trap();
  // Whatever was stored, a stamp that unpacks is stored now.
  if (!packed_date::Unpack(PlayerPrefs::GetString(key))) __builtin_trap();
}

bool SameReminders(const std::vector<Reminder>& a, const std::vector<Reminder>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Reminder& x, const Reminder& y) {
    return x.id == y.id && x.dueEpochSeconds == y.dueEpochSeconds && x.title == y.title && x.message == y.message &&
           x.callbackData == y.callbackData;
  });
}

bool Sorted(const std::vector<Reminder>& list) {
  return std::is_sorted(list.begin(), list.end(),
                        [](const Reminder& a, const Reminder& b) { return a.dueEpochSeconds < b.dueEpochSeconds; });
}

void CheckSchedule(std::string_view stored, std::int64_t now) {
  PlayerPrefs::SetString("ReminderSchedule", stored);
  const std::vector<Reminder> pending = Reminders::Pending();
  if (!Sorted(pending)) __builtin_trap();

  auto center = std::make_unique<platform::ScriptedNotificationCenter>();
  const auto& delivered = center->delivered;
  Reminders::Install(std::move(center));
  const std::vector<Reminder> due = Reminders::DeliverDue(now);
  const std::vector<Reminder> later = Reminders::Pending();
  if (due.size() + later.size() != pending.size()) __builtin_trap();
  if (!SameReminders(due, delivered)) __builtin_trap();
  for (const Reminder& r : due)
    if (r.dueEpochSeconds > now) __builtin_trap();
  for (const Reminder& r : later)
    if (r.dueEpochSeconds <= now) __builtin_trap();
  // What is left reads back as it was, and one more reminder joins it in order.
  if (!SameReminders(later, Reminders::Pending())) __builtin_trap();
  Reminder added;
  added.id = 7;
  added.dueEpochSeconds = now;
  added.title = "Your gift is ready";
  added.callbackData = "Reward";
  Reminders::Schedule(added);
  const std::vector<Reminder> after = Reminders::Pending();
  if (after.size() != later.size() + 1 || !Sorted(after)) __builtin_trap();
  Reminders::Install(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  static DateController* const clock =
      platform::Objects::Create("Timings")->AddComponent<DateController>();
  PlayerPrefs::Install(nullptr);
  PlayerPrefs::DeleteAll();

  std::string_view text = fuzzing::Text(data, size);
  const std::string_view offline = NextLine(text);
  const std::string_view gift = NextLine(text);
  const std::string_view nowText = NextLine(text);
  std::int64_t now = 1767225600;  // 2026-01-01 00:00 UTC
  std::from_chars(nowText.data(), nowText.data() + nowText.size(), now);
  platform::DeviceClock::Pin(now);

  CheckRoundTrip(now);
  CheckSpan(*clock, DateController::kOfflineEarningsKey, offline, now);
  CheckSpan(*clock, DateController::kDailyGiftKey, gift, now);
  CheckSchedule(text, now);

  platform::DeviceClock::Pin(std::nullopt);
  PlayerPrefs::DeleteAll();
  return 0;
}

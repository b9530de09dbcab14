/*
 * Converts between epoch seconds and calendar fields, and supplies the current time. Now and
 * UtcNow both build on EpochSeconds, which adds a shared offset to either the system clock or a
 * pinned time.
 */
#include "platform/core/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {
double g_offsetSeconds = 0;
std::optional<std::int64_t> g_pinned;
}  // namespace

DateTime DateTime::FromEpoch(std::int64_t epochSeconds, bool utc) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  if (utc) gmtime_r(&t, &tm);
  else localtime_r(&t, &tm);
  DateTime d;
  d.epochSeconds = epochSeconds;
  d.utc = utc;
  // The C library counts years from 1900, and months and days of the year from 0: 1 March 2024
  // arrives as 124, 2 and 60.
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.dayOfYear = tm.tm_yday + 1;
  return d;
}

std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::optional<DateTime> DateTime::Parse(const std::string& text, bool utc) {
  std::tm tm{};
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: a seventh match means something follows the seconds, and
  // the input is rejected.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
    return std::nullopt;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Lets mktime work out whether daylight saving applies.
  tm.tm_isdst = -1;
  std::time_t t = utc ? timegm(&tm) : mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return FromEpoch(static_cast<std::int64_t>(t), utc);
}

std::int64_t DeviceClock::EpochSeconds() {
  if (g_pinned) return *g_pinned + static_cast<std::int64_t>(g_offsetSeconds);
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count() + static_cast<std::int64_t>(g_offsetSeconds);
}
DateTime DeviceClock::Now() { return DateTime::FromEpoch(EpochSeconds(), false); }
DateTime DeviceClock::UtcNow() { return DateTime::FromEpoch(EpochSeconds(), true); }
// Shifts add up: 1.5 and then -0.5 leave 3600 seconds.
void DeviceClock::Shift(double hours) { g_offsetSeconds += hours * 3600.0; }
void DeviceClock::Pin(std::optional<std::int64_t> epochSeconds) {
  g_pinned = epochSeconds;
  // Pinning and unpinning both discard earlier shifts.
  g_offsetSeconds = 0;
}
double DeviceClock::OffsetHours() { return g_offsetSeconds / 3600.0; }

}  // namespace platform

/*
 * Stamps moments into the saved settings as packed 64-bit numbers in text form and measures the
 * time since them. Pack and Unpack must agree on the layout: the tick count in the low 62 bits, a
 * kind in the top two. Start seeds both stamps on the first run, the two Set methods renew them,
 * and both span getters go through SpanSince, which also notes the moment of asking.
 */
#include "economy/date_controller.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/core/log.hpp"
#include "platform/prefs/player_prefs.hpp"

using namespace platform;

namespace packed_date {
namespace {
// One tick is 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
/// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochTicks = 621'355'968'000'000'000;
/// Ticks of 9999-12-31 23:59:59.9999999, the last instant the format holds.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
constexpr std::uint64_t kLocalKind = 1ULL << 63;
// The largest tick count is below 2^62, so the two kind bits never overlap it.
constexpr std::uint64_t kKindMask = 3ULL << 62;
}  // namespace

std::string Pack(std::int64_t epochSeconds) {
  // A clock moved far out of the calendar stamps its first or last instant.
  constexpr std::int64_t kFirst = -kEpochTicks / kTicksPerSecond, kLast = (kMaxTicks - kEpochTicks) / kTicksPerSecond;
  // Clamping has to come before the multiplication by ten million, which could otherwise overflow
  // 64 bits.
  epochSeconds = std::clamp(epochSeconds, kFirst, kLast);
  const std::int64_t ticks = kEpochTicks + epochSeconds * kTicksPerSecond;
  // Bit 63 is the sign bit, so the text is a negative number: epoch second 0 becomes
  // -8602016068854775808.
  const auto packed = static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kLocalKind);
  return std::to_string(packed);
}

// Accepts any kind, since both kind bits are masked off. The mask also makes the tick count
// non-negative, so only the upper limit needs a test.
std::optional<double> Unpack(std::string_view text) {
  std::int64_t packed = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, packed);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(packed) & ~kKindMask);
  if (ticks > kMaxTicks) return std::nullopt;
  const std::int64_t sinceEpoch = ticks - kEpochTicks;
  // Whole seconds and the ticks left over apart: a double holds neither the tick count exactly.
  const std::int64_t wholeSeconds = sinceEpoch / kTicksPerSecond;
  // Division truncates toward zero, so before 1970 neither part is positive: -1.5 s splits into -1
  // and -5000000 ticks, which add up again correctly.
  const std::int64_t leftoverTicks = sinceEpoch % kTicksPerSecond;
  return static_cast<double>(wholeSeconds) + static_cast<double>(leftoverTicks) / static_cast<double>(kTicksPerSecond);
}
}  // namespace packed_date

Handle<DateController> DateController::Instance;

void DateController::Awake() { Instance = this; }

void DateController::OnDestroy() {
  // Clears the handle only if it still points here, so a newer controller keeps its registration.
  if (Instance.get() == this) Instance = {};
}

void DateController::Start() {
  // The offline key stands for both stamps, which are first written together.
  if (!PlayerPrefs::HasKey(kOfflineEarningsKey)) {
    log::Debug("timings", "------------------- Saving timings for the first time");
    SetOfflineEarningLastTime();
    SetDailyGiftLastTime();
  } else {
    log::Debug("timings", "---------------- Timings already saved");
  }
}

void DateController::SetOfflineEarningLastTime() {
  PlayerPrefs::SetString(kOfflineEarningsKey, packed_date::Pack(DeviceClock::EpochSeconds()));
}

void DateController::SetDailyGiftLastTime() {
  PlayerPrefs::SetString(kDailyGiftKey, packed_date::Pack(DeviceClock::EpochSeconds()));
}

TimeSpan DateController::GetTimeSpanDifference_OfflineEarnings() {
  return SpanSince(kOfflineEarningsKey, currentDate_OfflineEarnings);
}

TimeSpan DateController::GetTimeSpanDifference_DailyGift() { return SpanSince(kDailyGiftKey, currentDate_DailyGift); }

// The clock is read once, so a missing stamp gives a span of exactly 0; it is not saved, whereas
// an unreadable stamp is replaced. The span is not clamped: a stamp 600 seconds ahead of the clock
// gives -600.
TimeSpan DateController::SpanSince(const char* key, DateTime& current) {
  const std::int64_t now = DeviceClock::EpochSeconds();
  current = DateTime::FromEpoch(now, false);
  const std::string stored = PlayerPrefs::GetString(key, packed_date::Pack(now));
  std::optional<double> then = packed_date::Unpack(stored);
  if (!then) {
    log::Error("timings", std::string(key) + ": the stored time \"" + stored +
                              "\" is not a packed date; counted as now and stamped again");
    PlayerPrefs::SetString(key, packed_date::Pack(now));
    then = static_cast<double>(now);
  }
  TimeSpan span{static_cast<double>(now) - *then};
  log::Debug("timings", std::string(key) + ": now " + current.ToString() + ", stored " +
                            DateTime::FromEpoch(static_cast<std::int64_t>(*then), false).ToString());
  char line[160];
  std::snprintf(line, sizeof line, "span %.0f s = %.2f min = %.4f h", span.totalSeconds, span.TotalMinutes(),
                span.TotalHours());
  log::Debug("timings", line);
  return span;
}

void DateController::Reflect(TypeBuilder<DateController>& t) {
  t.Property("currentDate_OfflineEarnings", [](const DateController& d) { return d.currentDate_OfflineEarnings.ToString(); })
      .Property("currentDate_DailyGift", [](const DateController& d) { return d.currentDate_DailyGift.ToString(); });
  t.Operation("SetOfflineEarningLastTime", &DateController::SetOfflineEarningLastTime)
      .Operation("SetDailyGiftLastTime", &DateController::SetDailyGiftLastTime);
}
PLATFORM_REGISTER_TYPE(DateController);

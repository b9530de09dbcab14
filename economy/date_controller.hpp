#pragma once
// The time keeper of the timed rewards: remembers in the saved-settings store when the offline
// earnings and the daily gift were last handed out, and tells how long ago that was.
//
// Stamps are packed date-times: the decimal text of a signed 64-bit integer holding the instant in
// UTC as ticks of 100 ns since 0001-01-01 00:00 (proleptic Gregorian) in bits 0..61, with bit 63
// set and bit 62 clear to mark a local time (so the text starts with '-'). Spans are differences of
// instants, so they do not change with the device's time zone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/clock.hpp"
#include "platform/scene/scene.hpp"

namespace packed_date {
/// The packed text of the instant `epochSeconds` (seconds since 1970-01-01 UTC) as a local time;
/// instants outside the years 1 to 9999 pack as the nearest one inside.
std::string Pack(std::int64_t epochSeconds);
/// The instant of a packed text, in seconds since 1970-01-01 UTC (fractions kept); empty when the
/// text is not a decimal 64-bit integer or its ticks lie beyond the year 9999.
std::optional<double> Unpack(std::string_view text);
}  // namespace packed_date

/// A signed length of time.
struct TimeSpan {
  double totalSeconds = 0;
  double TotalMinutes() const { return totalSeconds / 60.0; }
  double TotalHours() const { return totalSeconds / 3600.0; }
};

class DateController : public platform::Component {
 public:
  static platform::Handle<DateController> Instance;

  static constexpr const char* kOfflineEarningsKey = "OfflineEarningsLastTime";
  static constexpr const char* kDailyGiftKey = "DailyGiftLastTime";

  /// The current times taken by the last span queries (local time).
  platform::DateTime currentDate_OfflineEarnings;
  platform::DateTime currentDate_DailyGift;

  /// Stores the current time under "OfflineEarningsLastTime".
  void SetOfflineEarningLastTime();
  /// Stores the current time under "DailyGiftLastTime".
  void SetDailyGiftLastTime();
  /// Now minus the offline-earnings stamp; zero when there is none. A damaged stamp counts as
  /// missing: one error line, and the key is stamped again with the current time.
  TimeSpan GetTimeSpanDifference_OfflineEarnings();
  TimeSpan GetTimeSpanDifference_DailyGift();

  void Awake() override;
  /// The first start of the app stamps both clocks.
  void Start() override;
  void OnDestroy() override;

  static void Reflect(platform::TypeBuilder<DateController>& t);

 private:
  TimeSpan SpanSince(const char* key, platform::DateTime& current);
};

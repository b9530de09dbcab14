#pragma once
// The device's wall clock. Every date-time read of the game goes through here, so the automation
// interface can move the clock (`clock +H`) and tests can pin it.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct DateTime {
  std::int64_t epochSeconds = 0;  ///< seconds since 1970-01-01 UTC
  bool utc = false;               ///< fields below are UTC when true, local time otherwise
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int dayOfYear = 1;  ///< 1..366

  /// "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;
  /// Parses the text of ToString as a time of the same kind (local or UTC); empty on bad input.
  static std::optional<DateTime> Parse(const std::string& text, bool utc);
  static DateTime FromEpoch(std::int64_t epochSeconds, bool utc);
  double TotalSecondsSince(const DateTime& earlier) const {
    return static_cast<double>(epochSeconds - earlier.epochSeconds);
  }
};

class DeviceClock {
 public:
  static DateTime Now();
  static DateTime UtcNow();
  static std::int64_t EpochSeconds();
  /// Moves the clock by `hours` (fractions allowed) from now on.
  static void Shift(double hours);
  /// Pins the clock to a fixed epoch time (tests); nullopt returns to the system clock.
  static void Pin(std::optional<std::int64_t> epochSeconds);
  static double OffsetHours();
};

}  // namespace platform

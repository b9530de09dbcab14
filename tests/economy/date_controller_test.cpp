// The time keeper of the timed rewards: the packed stamp format, spans across time zones, the first
// start, and stamps that are missing or damaged.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "economy/currency_api.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/scene.hpp"

using namespace platform;

namespace {

// The clock is pinned to this instant, so stamps can be compared as exact texts.
constexpr std::int64_t kNewYear2026 = 1767225600;  // 2026-01-01 00:00 UTC

struct LineCapture {
  LineCapture() {
    // The sink keeps a pointer to this object. The destructor must take it out before the vectors
    // die, or the next log line would write into freed memory.
    log::SetSink([this](log::Level level, std::string_view, std::string_view m) {
      (level == log::Level::Error ? errors : others).emplace_back(m);
    });
  }
  ~LineCapture() { log::SetSink(nullptr); }
  std::vector<std::string> errors, others;
};

/// Runs the body with the process time zone set to `zone`, then restores it.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    // The text is copied before setenv runs, because the pointer from getenv may stop being valid
    // once the variable changes.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    // The C library keeps the zone it read earlier; tzset makes it read TZ again.
    tzset();
  }
  ~ZoneScope() {
    // A variable that was not set must be removed, not set to an empty text, since an empty TZ
    // does not mean the system's own zone.
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

class DateControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::DeleteAll();
    DeviceClock::Pin(kNewYear2026);
    engine.NewEmptyScene();
  }
  void TearDown() override {
    PlayerPrefs::DeleteAll();
    DeviceClock::Pin(std::nullopt);
  }
  // Adds the keeper to a new object and runs one frame, so its start-up work, stamping included,
  // is done before the test looks at it.
  DateController* Launch() {
    auto* d = Objects::Create("Timings")->AddComponent<DateController>();
    engine.Tick(1.0f / 60.0f);
    return d;
  }
  Engine engine;
};

// A stamp counts steps of 100 nanoseconds since year 1 and sets the top bit to mark local time,
// which makes the number negative. For 2026, 1767225600 + 62135596800 = 63902822400 seconds, or
// 639028224000000000 steps; less 2^63 this is -8584343812854775808.
TEST(PackedDate, KnownInstantsPackToTheStoredTextsAndBack) {
  struct Case {
    std::int64_t epochSeconds;
    const char* packed;
  } cases[] = {
      {kNewYear2026, "-8584343812854775808"},
      {0, "-8602016068854775808"},               // 1970-01-01
      {-62135596800, "-9223372036854775808"},    // 0001-01-01, the first instant
      {253402300799, "-6067993060864775808"},    // 9999-12-31 23:59:59
  };
  for (const auto& c : cases) {
    EXPECT_EQ(packed_date::Pack(c.epochSeconds), c.packed) << c.epochSeconds;
    auto back = packed_date::Unpack(c.packed);
    ASSERT_TRUE(back) << c.packed;
    EXPECT_EQ(*back, static_cast<double>(c.epochSeconds)) << c.packed;
  }
  // A clock moved beyond the calendar stamps its edge rather than overflowing.
  EXPECT_EQ(packed_date::Pack(std::numeric_limits<std::int64_t>::max()), "-6067993060864775808");
  // The earliest instant has zero steps, so the top bit alone remains and the text is the lowest
  // 64-bit number.
  EXPECT_EQ(packed_date::Pack(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// The top two bits hold the kind and the lower 62 the steps, so the three kinds of one instant
// read alike. The local row is 5000000 steps later, which is half a second. The whole text must be
// one number: a leading blank or a trailing letter gives nothing.
TEST(PackedDate, StoredTextsOfEveryKindReadAsTheirTicksInUtc) {
  const std::int64_t ticks2026 = 639028224000000000;
  struct Case {
    std::string text;
    std::optional<double> epochSeconds;
  } cases[] = {
      {std::to_string(ticks2026), kNewYear2026},                           // no kind bits
      {std::to_string(ticks2026 | (1LL << 62)), kNewYear2026},             // the UTC kind
      {"-8584343812849775808", kNewYear2026 + 0.5},                          // local, half a second on
      {"0", -62135596800.0},                                               // year 1
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12.5", std::nullopt},
      {" -8584343812854775808", std::nullopt},
      {"-8584343812854775808x", std::nullopt},
      {"99999999999999999999", std::nullopt},                              // beyond 64 bits
      {std::to_string((1LL << 62) - 1), std::nullopt},                     // ticks beyond the year 9999
  };
  for (const auto& c : cases) EXPECT_EQ(packed_date::Unpack(c.text), c.epochSeconds) << '"' << c.text << '"';
}

TEST_F(DateControllerTest, TheFirstStartStampsBothClocksAndALaterStartWritesNothing) {
  Launch();
  EXPECT_EQ(PlayerPrefs::GetString("OfflineEarningsLastTime"), "-8584343812854775808");
  EXPECT_EQ(PlayerPrefs::GetString("DailyGiftLastTime"), "-8584343812854775808");
  EXPECT_EQ(DateController::Instance->GetTimeSpanDifference_OfflineEarnings().totalSeconds, 0.0);

  DeviceClock::Shift(3.0);
  // A new scene drops the first keeper, so the next launch acts as a later start of the game with
  // the saved stamps still in place.
  engine.NewEmptyScene();
  DateController* second = Launch();
  EXPECT_EQ(DateController::Instance.get(), second);
  EXPECT_EQ(PlayerPrefs::GetString("DailyGiftLastTime"), "-8584343812854775808");
  EXPECT_DOUBLE_EQ(second->GetTimeSpanDifference_OfflineEarnings().TotalHours(), 3.0);
  EXPECT_DOUBLE_EQ(second->GetTimeSpanDifference_DailyGift().TotalMinutes(), 180.0);
  // The span query also refreshes the current date: three hours are 10800 seconds past the pinned
  // instant.
  EXPECT_EQ(second->currentDate_DailyGift.epochSeconds, kNewYear2026 + 3 * 3600);
  second->SetDailyGiftLastTime();
  EXPECT_EQ(second->GetTimeSpanDifference_DailyGift().totalSeconds, 0.0);
  EXPECT_DOUBLE_EQ(second->GetTimeSpanDifference_OfflineEarnings().TotalHours(), 3.0) << "the clocks are apart";
}

TEST_F(DateControllerTest, AStampWrittenInOneTimeZoneReadsTheTrueSpanInAnother) {
  DateController* d = Launch();
  {
    // The inner block ends before the clock moves, so the stamp is written under one zone and read
    // under the other. In January the two are 13.5 hours apart; a stamp of wall-clock time would
    // give a span of 19 hours instead of 5.5.
    ZoneScope zone("America/Los_Angeles");
    d->SetOfflineEarningLastTime();
  }
  const std::string stamp = PlayerPrefs::GetString("OfflineEarningsLastTime");
  EXPECT_EQ(stamp, "-8584343812854775808") << "the stamp holds the instant, whatever the zone";
  DeviceClock::Shift(5.5);
  ZoneScope zone("Asia/Kolkata");
  EXPECT_DOUBLE_EQ(d->GetTimeSpanDifference_OfflineEarnings().TotalHours(), 5.5);
  EXPECT_EQ(d->currentDate_OfflineEarnings.hour, 11) << "05:30 UTC is 11:00 in Kolkata";
}

TEST_F(DateControllerTest, MissingStampsSpanNothingAndDamagedOnesAreStampedAgainWithOneErrorLine) {
  DateController* d = Launch();
  PlayerPrefs::DeleteKey("DailyGiftLastTime");
  PlayerPrefs::SetString("OfflineEarningsLastTime", "yesterday");
  // Capture begins after the launch and the damage, so the count holds lines from the queries
  // alone.
  LineCapture lines;
  EXPECT_EQ(d->GetTimeSpanDifference_DailyGift().totalSeconds, 0.0);
  EXPECT_FALSE(PlayerPrefs::HasKey("DailyGiftLastTime")) << "a span query writes no missing key";
  // Damaged text is treated differently from a missing key: the span is zero too, but the query
  // logs an error and writes the present time over the bad stamp.
  EXPECT_EQ(d->GetTimeSpanDifference_OfflineEarnings().totalSeconds, 0.0);
  ASSERT_EQ(lines.errors.size(), 1u);
  EXPECT_NE(lines.errors[0].find("OfflineEarningsLastTime"), std::string::npos);
  EXPECT_EQ(PlayerPrefs::GetString("OfflineEarningsLastTime"), "-8584343812854775808");
  DeviceClock::Shift(2.0);
  EXPECT_DOUBLE_EQ(d->GetTimeSpanDifference_OfflineEarnings().TotalHours(), 2.0) << "the new stamp counts from now";
  // The repaired stamp parses, so the later query adds no second error.
  EXPECT_EQ(lines.errors.size(), 1u);
}

}  // namespace

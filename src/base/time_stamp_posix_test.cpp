/*
 * Checks both renderings against fixed UTC instants under several POSIX TZ rules: UTC, a zone with
 * summer time in winter and in summer, a half-hour zone west of UTC and a 45-minute zone east of
 * it. The fixture saves TZ in SetUp. Each case sets the rule with setenv and tzset before
 * rendering. TearDown puts the saved value back, or unsets TZ, and calls tzset again so later
 * tests see the process's own zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/time_stamp.h"

namespace otx {
namespace {

using namespace std::chrono;

// Runs with the process time zone set to a POSIX TZ rule, restoring it after.
class TimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string now, since the pointer getenv returns may not survive the
    // setenv calls that follow; with no TZ set, saved_ stays empty and TearDown unsets TZ.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // tzset makes the C library reread TZ, so the next local-time conversion uses this rule.
  static void use(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  std::optional<std::string> saved_;
};

// sys_days counts days in UTC, so the instant built here does not depend on the process zone.
system_clock::time_point utc(year_month_day day, hours h, minutes m, seconds s) {
  return sys_days(day) + h + m + s;
}

TEST_F(TimeZone, RendersLocalTimeWithColonOffset) {
  struct Case {
    const char* tz;
    system_clock::time_point at;
    const char* rfc;
    const char* file;
  };
  // POSIX rules give the offset with the sign flipped: "<-0330>3:30" is UTC minus 3:30, so
  // 2025-01-01 01:00 UTC becomes 2024-12-31 21:30, and the calendar years of the local and UTC
  // times differ.
  const Case cases[] = {
      {"UTC0", utc(2025y / 1 / 31, 13h, 5min, 9s), "2025-01-31T13:05:09+00:00", "20250131_130509"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2025y / 1 / 31, 13h, 5min, 9s),
       "2025-01-31T14:05:09+01:00", "20250131_140509"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2025y / 7 / 15, 12h, 0min, 0s),
       "2025-07-15T14:00:00+02:00", "20250715_140000"},
      // West of UTC with a half-hour offset, crossing back into the old year.
      {"<-0330>3:30", utc(2025y / 1 / 1, 1h, 0min, 0s), "2024-12-31T21:30:00-03:30",
       "20241231_213000"},
      {"<+0545>-5:45", utc(2025y / 3 / 2, 23h, 59min, 59s), "2025-03-03T05:44:59+05:45",
       "20250303_054459"},
  };
  for (const Case& c : cases) {
    use(c.tz);
    EXPECT_EQ(rfc3339(c.at), c.rfc) << c.tz;
    EXPECT_EQ(fileStamp(c.at), c.file) << c.tz;
  }
}

// 13:05:09.999 must render as :09, with the 999 ms dropped rather than rounded up to :10.
TEST_F(TimeZone, DropsFractionsOfSeconds) {
  use("UTC0");
  const auto at = utc(2025y / 1 / 31, 13h, 5min, 9s) + 999ms;
  EXPECT_EQ(rfc3339(at), "2025-01-31T13:05:09+00:00");
  EXPECT_EQ(fileStamp(at), "20250131_130509");
}

}  // namespace
}  // namespace otx

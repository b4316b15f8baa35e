/*
 * Checks how seconds since 1970 become local calendar fields and how those fields become text.
 * Each case steers the process-wide calendar with qxp_ctl_set_time, converts with qxp_localtime
 * and, for text, hands the result to qxp_strftime. The UTC offset is shared state that both
 * conversions read, so it has to be set before the first and left alone until the second is done.
 */
#include <stdint.h>
#include <string.h>
#include <time.h>

#include <string>

#include "standin_fixture.h"

namespace {

class Calendar : public StandIn {};

struct LocalCase {
  int64_t t;
  int32_t offset;
  int year, mon, mday, hour, min, sec, wday, yday;  // year and month as on a calendar
};

// Worked row: 1704065400 is 23:30 UTC on 2023-12-31; adding 3600 gives 00:30 on 2024-01-01, so
// year, weekday and yday (back to 0) all change.
const LocalCase kLocalCases[] = {
    {0, 0, 1970, 1, 1, 0, 0, 0, 4, 0},              // the epoch, a Thursday
    {951782400, 0, 2000, 2, 29, 0, 0, 0, 2, 59},    // leap day of a 400-year century
    {1709211909, 0, 2024, 2, 29, 13, 5, 9, 4, 59},  // a leap day
    {4107542400, 0, 2100, 3, 1, 0, 0, 0, 1, 59},    // 2100 is no leap year
    {-1, 0, 1969, 12, 31, 23, 59, 59, 3, 364},      // just before the epoch
    {-2203891200, 0, 1900, 3, 1, 0, 0, 0, 4, 59},   // 1900 is no leap year
    {-62135596800, 0, 1, 1, 1, 0, 0, 0, 1, 0},      // the first day of year 1
    {253402300799, 0, 9999, 12, 31, 23, 59, 59, 5, 364},
    {1704065400, 3600, 2024, 1, 1, 0, 30, 0, 1, 0},     // east of UTC into a new year
    {1800, -3600, 1969, 12, 31, 23, 30, 0, 3, 364},     // west of UTC back into the old one
    {1710108000, 19800, 2024, 3, 11, 3, 30, 0, 1, 70},  // +05:30 across midnight
};

TEST_F(Calendar, LocalTimeOfTable) {
  for (const LocalCase& c : kLocalCases) {
    SCOPED_TRACE(testing::Message() << "t=" << c.t << " offset=" << c.offset);
    // Only the offset matters here, since the time to convert is passed to qxp_localtime itself.
    qxp_ctl_set_time(0, c.offset);
    struct tm tm;
    // Filled with a non-zero pattern so that a field the call leaves unwritten shows up as a
    // mismatch.
    memset(&tm, 0x55, sizeof tm);
    ASSERT_EQ(qxp_localtime(c.t, &tm), 1);
    EXPECT_EQ(tm.tm_year + 1900, c.year);
    EXPECT_EQ(tm.tm_mon + 1, c.mon);
    EXPECT_EQ(tm.tm_mday, c.mday);
    EXPECT_EQ(tm.tm_hour, c.hour);
    EXPECT_EQ(tm.tm_min, c.min);
    EXPECT_EQ(tm.tm_sec, c.sec);
    EXPECT_EQ(tm.tm_wday, c.wday);
    EXPECT_EQ(tm.tm_yday, c.yday);
    EXPECT_EQ(tm.tm_isdst, 0);
  }
}

TEST_F(Calendar, TimesBeyondRangeFail) {
  const struct {
    int64_t t;
    int32_t offset;
  } cases[] = {
      {INT64_MAX, 0},  // a year tm_year cannot hold
      {INT64_MIN, 0},
      {INT64_MAX - 10, 3600},  // the offset itself overflows
      {INT64_MIN + 10, -3600},
  };
  for (const auto& c : cases) {
    qxp_ctl_set_time(0, c.offset);
    struct tm tm;
    EXPECT_EQ(qxp_localtime(c.t, &tm), 0) << c.t << " " << c.offset;
  }
}

// Needs an unsteered calendar at the start: the reading must lie between two calls of time().
TEST_F(Calendar, TimeIsRealUntilSteered) {
  const int64_t before = static_cast<int64_t>(time(nullptr));
  const int64_t now = qxp_time();
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<int64_t>(time(nullptr)));

  qxp_ctl_set_time(-86400, 0);
  EXPECT_EQ(qxp_time(), -86400);
  qxp_ctl_reset();
  EXPECT_GE(qxp_time(), before);
}

// The offset set here also serves %Z, which reads it from the calendar and not from tm. A failed
// format returns an empty string, so it shows as a mismatch with any non-empty expected text.
std::string format(const char* f, int64_t t, int32_t offset) {
  qxp_ctl_set_time(t, offset);
  struct tm tm;
  EXPECT_EQ(qxp_localtime(qxp_time(), &tm), 1);
  char buf[128];
  const size_t n = qxp_strftime(buf, sizeof buf, f, &tm);
  EXPECT_EQ(n, strlen(buf));
  return buf;
}

// Week numbers traced for the leap day, yday 59 and wday 4: %U is (59 + 7 - 4) / 7 = 8, and %W
// counts Thursday as 3 days after Monday, (59 + 7 - 3) / 7 = 9.
TEST_F(Calendar, StrftimeConversions) {
  const int64_t leap_day = 1709211909;  // 2024-02-29 13:05:09 UTC, a Thursday
  const struct {
    const char* format;
    int64_t t;
    int32_t offset;
    const char* expected;
  } cases[] = {
      {"%Y-%m-%d %H:%M:%S", leap_day, 0, "2024-02-29 13:05:09"},
      {"%a %A %b %B", leap_day, 0, "Thu Thursday Feb February"},
      {"%c", leap_day, 0, "02/29/24 13:05:09"},
      {"%x|%X", leap_day, 0, "02/29/24|13:05:09"},
      {"%I %p", leap_day, 0, "01 PM"},
      {"%I %p", 0, 0, "12 AM"},
      {"%j %U %W %w", leap_day, 0, "060 08 09 4"},
      {"%j %U %W %w", 1704065400 - 3600, 0, "365 53 52 0"},  // 2023-12-31 22:30, a Sunday
      {"%y %y", 946684800, 0, "00 00"},                      // 2000
      {"%#d/%#m %#H", leap_day, -13 * 3600, "29/2 0"},       // flag drops the leading zeros
      {"%#c", leap_day, 0, "Thursday, February 29, 2024 13:05:09"},
      {"%#x", leap_day, 0, "Thursday, February 29, 2024"},
      {"100%% %Z", leap_day, 0, "100% UTC"},
      {"%Z", leap_day, 3600, "+0100"},
      {"%Z", leap_day, -(5 * 3600 + 30 * 60), "-0530"},
      {"%H:%M %Z", leap_day, 19800, "18:35 +0530"},
      {"%z|%Z", leap_day, 0, "UTC|UTC"},  // %z is the zone name too, as on the target
      {"%z", leap_day, -(5 * 3600 + 30 * 60), "-0530"},
      {"%#z", leap_day, 3600, "+0100"},
      {"%Y", -62135596800, 0, "1"},
      {"", leap_day, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(format(c.format, c.t, c.offset), c.expected) << c.format;
}

TEST_F(Calendar, StrftimeFailsWithoutWritingPastCap) {
  struct tm tm;
  ASSERT_EQ(qxp_localtime(1709211909, &tm), 1);
  char buf[16];

  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(qxp_strftime(buf, 11, "%Y-%m-%d", &tm), 10u);  // the NUL just fits
  EXPECT_STREQ(buf, "2024-02-29");

  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(qxp_strftime(buf, 10, "%Y-%m-%d", &tm), 0u);  // the NUL does not
  EXPECT_EQ(buf[0], '\0');
  // Index 10 is the first byte past the cap of 10, so it must keep its fill.
  EXPECT_EQ(buf[10], 'x');

  // An unknown letter, a text ending at '%' and one ending after the flag. In the second, "abc" is
  // already in the buffer when the failure is found, hence the check that the text is emptied.
  const char* unknown[] = {"%Q", "abc%", "%#"};
  for (const char* f : unknown) {
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(qxp_strftime(buf, sizeof buf, f, &tm), 0u) << f;
    EXPECT_EQ(buf[0], '\0') << f;
  }
}

TEST_F(Calendar, StrftimeKeepsNamesOfOddFieldsInBounds) {
  struct tm tm;
  memset(&tm, 0, sizeof tm);
  // One past December, and below Sunday on the next line: both indexes fall outside the name
  // tables and give "?".
  tm.tm_mon = 12;
  tm.tm_wday = -1;
  char buf[32];
  EXPECT_EQ(qxp_strftime(buf, sizeof buf, "%b %A", &tm), 3u);
  EXPECT_STREQ(buf, "? ?");
}

}  // namespace

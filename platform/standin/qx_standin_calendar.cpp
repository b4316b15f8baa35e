// The stand-in's calendar: time, localtime at a steered UTC offset, and a strftime of its own.
// strftime is our own rather than the C library's because that one follows the process locale
// and TZ and writes %c, %x and %Z in other forms than the host platform's C runtime.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "qx_platform.h"
#include "qx_platform_control.h"
#include "qx_standin_internal.h"

namespace {

struct Calendar {
  bool fixed = false;
  int64_t seconds = 0;
  int32_t utc_offset = 0;
};

Calendar g_calendar;

constexpr int64_t kSecondsPerDay = 86400;

int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (month 1..12).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;                                    // [0, 399]
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
  return era * 146097 + doe - 719468;
}

// The date of `days` since 1970-01-01 (month 1..12).
void civil_from_days(int64_t days, int64_t* y, int64_t* m, int64_t* d) {
  days += 719468;  // from 0000-03-01, where the 400-year cycle begins
  const int64_t era = floor_div(days, 146097);
  const int64_t doe = days - era * 146097;                                    // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                     // March = 0
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// Bounded output: remembers overflow instead of writing past cap - 1 (the NUL's place).
struct Out {
  char* dst;
  size_t cap;
  size_t len = 0;
  bool full = false;

  void put(char c) {
    if (len + 1 >= cap) {
      full = true;
      return;
    }
    dst[len++] = c;
  }
  void put(const char* s) {
    while (*s != '\0') put(*s++);
  }
  // `v` with at least `width` digits (zero-filled), or none beyond its own when `no_zeros`.
  void number(int64_t v, int width, bool no_zeros) {
    char buf[32];
    snprintf(buf, sizeof buf, "%0*lld", no_zeros ? 1 : width, static_cast<long long>(v));
    put(buf);
  }
};

const char* name_of(const char* const* names, int count, int index, bool abbreviated, char* abbr) {
  if (index < 0 || index >= count) return "?";
  if (!abbreviated) return names[index];
  memcpy(abbr, names[index], 3);
  abbr[3] = '\0';
  return abbr;
}

bool format(Out& out, const char* f, const struct tm& t);

// One conversion `c` (after '%' and an optional '#'); false for one we do not know.
bool convert(Out& out, char c, bool alt, const struct tm& t) {
  char abbr[4];
  const int64_t year = static_cast<int64_t>(t.tm_year) + 1900;
  const int64_t yday = t.tm_yday;
  const int64_t wday = t.tm_wday;
  switch (c) {
    case 'a':
      out.put(name_of(kDayNames, 7, t.tm_wday, true, abbr));
      return true;
    case 'A':
      out.put(name_of(kDayNames, 7, t.tm_wday, false, abbr));
      return true;
    case 'b':
      out.put(name_of(kMonthNames, 12, t.tm_mon, true, abbr));
      return true;
    case 'B':
      out.put(name_of(kMonthNames, 12, t.tm_mon, false, abbr));
      return true;
    case 'c':
      return format(out, alt ? "%A, %B %#d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S", t);
    case 'x':
      return format(out, alt ? "%A, %B %#d, %Y" : "%m/%d/%y", t);
    case 'X':
      return format(out, "%H:%M:%S", t);
    case 'd':
      out.number(t.tm_mday, 2, alt);
      return true;
    case 'H':
      out.number(t.tm_hour, 2, alt);
      return true;
    case 'I': {
      const int64_t h = static_cast<int64_t>(t.tm_hour) % 12;
      out.number(h == 0 ? 12 : h, 2, alt);
      return true;
    }
    case 'j':
      out.number(yday + 1, 3, alt);
      return true;
    case 'm':
      out.number(static_cast<int64_t>(t.tm_mon) + 1, 2, alt);
      return true;
    case 'M':
      out.number(t.tm_min, 2, alt);
      return true;
    case 'p':
      out.put(t.tm_hour < 12 ? "AM" : "PM");
      return true;
    case 'S':
      out.number(t.tm_sec, 2, alt);
      return true;
    case 'U':
      out.number((yday + 7 - wday) / 7, 2, alt);
      return true;  // weeks from Sunday
    case 'w':
      out.number(wday, 1, alt);
      return true;
    case 'W':
      out.number((yday + 7 - (wday + 6) % 7) / 7, 2, alt);
      return true;  // from Monday
    case 'y':
      out.number(((year % 100) + 100) % 100, 2, alt);
      return true;
    case 'Y':
      out.number(year, 1, alt);
      return true;
    case 'z':  // the target runtime gives the zone name for %z as for %Z
    case 'Z': {
      const int32_t off = qxp_standin::utc_offset();
      if (off == 0) {
        out.put("UTC");
        return true;
      }
      const int64_t a = off < 0 ? -static_cast<int64_t>(off) : off;
      out.put(off < 0 ? '-' : '+');
      out.number(a / 3600, 2, false);
      out.number(a / 60 % 60, 2, false);
      return true;
    }
    case '%':
      out.put('%');
      return true;
    default:
      return false;
  }
}

bool format(Out& out, const char* f, const struct tm& t) {
  for (; *f != '\0'; ++f) {
    if (*f != '%') {
      out.put(*f);
      continue;
    }
    ++f;
    const bool alt = *f == '#';
    if (alt) ++f;
    if (*f == '\0' || !convert(out, *f, alt, t)) return false;
  }
  return true;
}

}  // namespace

namespace qxp_standin {

void reset_calendar() { g_calendar = Calendar{}; }

int32_t utc_offset() { return g_calendar.utc_offset; }

}  // namespace qxp_standin

extern "C" {

int64_t qxp_time(void) {
  return g_calendar.fixed ? g_calendar.seconds : static_cast<int64_t>(time(nullptr));
}

int qxp_localtime(int64_t t, struct tm* out) {
  if (out == nullptr) return 0;
  int64_t local = 0;
  if (__builtin_add_overflow(t, static_cast<int64_t>(g_calendar.utc_offset), &local)) return 0;
  const int64_t days = floor_div(local, kSecondsPerDay);
  int64_t secs = local % kSecondsPerDay;  // not local - days * 86400: that overflows near INT64_MIN
  if (secs < 0) secs += kSecondsPerDay;   // [0, 86399]
  int64_t y = 0, m = 0, d = 0;
  civil_from_days(days, &y, &m, &d);
  if (y - 1900 < INT_MIN || y - 1900 > INT_MAX) return 0;  // tm_year cannot hold it

  memset(out, 0, sizeof *out);
  out->tm_year = static_cast<int>(y - 1900);
  out->tm_mon = static_cast<int>(m - 1);
  out->tm_mday = static_cast<int>(d);
  out->tm_hour = static_cast<int>(secs / 3600);
  out->tm_min = static_cast<int>(secs / 60 % 60);
  out->tm_sec = static_cast<int>(secs % 60);
  out->tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
  out->tm_yday = static_cast<int>(days - days_from_civil(y, 1, 1));
  out->tm_isdst = 0;
  return 1;
}

size_t qxp_strftime(char* dst, size_t cap, const char* format_text, const struct tm* t) {
  if (dst == nullptr || cap == 0) return 0;
  dst[0] = '\0';
  if (format_text == nullptr || t == nullptr) return 0;
  Out out{dst, cap};
  const bool ok = format(out, format_text, *t);
  if (!ok || out.full) {
    dst[0] = '\0';
    return 0;
  }
  dst[out.len] = '\0';
  return out.len;
}

void qxp_ctl_set_time(int64_t seconds, int32_t utc_offset_seconds) {
  g_calendar.fixed = true;
  g_calendar.seconds = seconds;
  g_calendar.utc_offset = utc_offset_seconds;
}

}  // extern "C"

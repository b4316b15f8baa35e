// Double-click timing on the platform's millisecond clock (qxp_clock), whose readings wrap
// modulo 2^32: two clicks form a double click when the time between them, taken as a signed
// 32-bit difference, is at most the module's limit.
#pragma once

#include <stdint.h>

#include "qx_platform.h"

// Milliseconds from `then` to `now` as a signed 32-bit difference, formed with wrapping
// arithmetic, so a clock that wraps between the two readings gives the true short interval.
inline int32_t qx_clock_since(int32_t now, int32_t then) {
  const uint32_t d = static_cast<uint32_t>(now) - static_cast<uint32_t>(then);
  return d <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int32_t>(d)
                                               : -static_cast<int32_t>(~d) - 1;
}

// A click now: reads the clock, makes the reading the new reference in `last_click` and returns
// the milliseconds since the previous reference.
inline int32_t qx_click(int32_t& last_click) {
  const int32_t now = qxp_clock();
  const int32_t since = qx_clock_since(now, last_click);
  last_click = now;
  return since;
}

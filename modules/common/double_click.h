// Double-click timing on the platform's millisecond clock (qxp_clock), whose readings wrap
// modulo 2^32: two clicks form a double click when the time between them, taken as a signed
// 32-bit difference, is at most the module's limit.
#pragma once

#include <stdint.h>

#include "clock_wrap.h"
#include "qx_platform.h"

// A click now: reads the clock, makes the reading the new reference in `last_click` and returns
// the milliseconds since the previous reference.
inline int32_t qx_click(int32_t& last_click) {
  const int32_t now = qxp_clock();
  const int32_t since = qx_clock_since(now, last_click);
  last_click = now;
  return since;
}

// Float-to-integer conversions of values that may be NaN, negative or out of range: each gives a
// defined result where a plain cast would be undefined.
#pragma once

#include <stdint.h>

// trunc(v) toward zero as a 32-bit int, saturating at the int range; NaN gives 0.
inline int32_t qx_trunc_int32(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

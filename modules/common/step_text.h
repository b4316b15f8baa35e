// The step text: the 256 bin peaks of peakstepper's analysis sent as one text of 256 characters
// and a NUL, which stepdecoder reads back. Character i is bin i, the oldest first; a peak p in
// 0.0 .. 1.0 is written as trunc(p * 127) + 1, so every character lies in 1 .. 128 (never NUL,
// the text always has its full length) and a reader recovers (c - 1) / 127 in steps of 1/127.
#pragma once

#include <stdint.h>

constexpr int kStepCount = 256;                // characters of a step text
constexpr int kStepTextSize = kStepCount + 1;  // with its NUL

// The character of peak `p`. The product is exact in double precision and truncated toward zero;
// a peak at or above 1.0 gives 128, one at or below 0.0 (or NaN) gives 1.
inline uint8_t qx_step_char(double p) {
  if (!(p > 0.0)) return 1;
  if (p >= 1.0) return 128;
  return static_cast<uint8_t>(static_cast<int>(p * 127.0) + 1);
}

// The peak a reader recovers from character `c` (taken as unsigned), in double precision.
inline double qx_step_value(uint8_t c) { return (static_cast<int>(c) - 1) / 127.0; }

// Arithmetic on readings of the platform's millisecond clock (qxp_clock), which wrap modulo 2^32
// as the 32-bit target's clock() does. Sums and differences are formed in unsigned arithmetic
// and read back as two's complement, so they wrap where the target wraps, without signed
// overflow.
#pragma once

#include <stdint.h>

// The 32 bits of `v` read as a two's complement int.
inline int32_t qx_wrap_int32(uint32_t v) {
  return v <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int32_t>(v)
                                               : -static_cast<int32_t>(~v) - 1;
}

// Milliseconds from `then` to `now` as a signed 32-bit difference, so a clock that wraps between
// the two readings gives the true short interval.
inline int32_t qx_clock_since(int32_t now, int32_t then) {
  return qx_wrap_int32(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}

// The reading `span` milliseconds after `now`, wrapped as the clock wraps: a deadline past the
// end of the int range lies at its negative start, where the clock comes after the wrap.
inline int32_t qx_clock_after(int32_t now, int32_t span) {
  return qx_wrap_int32(static_cast<uint32_t>(now) + static_cast<uint32_t>(span));
}

// A deadline `span` milliseconds after `now`, for qx_clock_due. A span of 0 or less makes it
// `now` itself, due at once, however far below 0 the span is.
inline int32_t qx_clock_deadline(int32_t now, int32_t span) {
  return span > 0 ? qx_clock_after(now, span) : now;
}

// Whether the clock, at `now`, has reached `deadline`: the signed difference now - deadline is
// 0 or more. A deadline set at most 2^31 - 1 ms ahead is thus due exactly after its span, also
// when the clock or the deadline wraps in between.
inline bool qx_clock_due(int32_t now, int32_t deadline) {
  return qx_clock_since(now, deadline) >= 0;
}

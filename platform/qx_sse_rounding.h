// The SSE rounding control (MXCSR bits 13-14) set from a _controlfp rounding value, so that SSE
// arithmetic rounds as the x87 word says. Used by both forms of qxp_controlfp.
#pragma once

#include <stdint.h>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE__))
inline void qxp_set_sse_rounding(uint32_t rc) {
  uint32_t csr = 0;
  __asm__ __volatile__("stmxcsr %0" : "=m"(csr));
  csr = (csr & ~0x6000u) | ((rc & 0x300u) << 5);  // the same encoding, bits 8-9 -> 13-14
  __asm__ __volatile__("ldmxcsr %0" : : "m"(csr));
}
#else
inline void qxp_set_sse_rounding(uint32_t) {}
#endif

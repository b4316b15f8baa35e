// The SSE rounding control (MXCSR bits 13-14) set from a _controlfp rounding value, so that SSE
// arithmetic rounds as the x87 word says. Used by both forms of qxp_controlfp.
//
// Processors predict the word that a control-register load (ldmxcsr, fldcw) brings, per load
// instruction: one instruction that alternates between two words stalls at every change, some
// hundred cycles, which a module that switches the rounding around every block pays twice a
// block. So each rounding value is loaded by an instruction of its own (qxp_rounding_site).
// Where such a load lies in the code matters as well: moved by a few bytes, by an unrelated
// change around it, the same loads have been seen to cost some hundred cycles more. So each one
// starts a 32-byte block of code of its own (QXP_LOAD_ALIGN), which keeps its placement fixed.
#pragma once

#include <stdint.h>

// Put before the load instruction in its asm text.
#define QXP_LOAD_ALIGN ".p2align 5\n\t"

// Loads `word` through Load<K>::run, K the rounding value `rc` (0x000 .. 0x300) shifted down: one
// instantiation, and so one load instruction, for each value.
template <template <int> class Load, class Word>
inline void qxp_rounding_site(uint32_t rc, Word word) {
  switch (rc & 0x300u) {
    case 0x000u:
      Load<0>::run(word);
      break;
    case 0x100u:
      Load<1>::run(word);
      break;
    case 0x200u:
      Load<2>::run(word);
      break;
    default:
      Load<3>::run(word);
      break;
  }
}

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE__))
// The immediate in the comment keeps the four instructions apart.
template <int K>
struct qxp_load_mxcsr {
  static void run(uint32_t csr) {
    __asm__ __volatile__(QXP_LOAD_ALIGN "ldmxcsr %0 # %c1" : : "m"(csr), "i"(K));
  }
};

inline void qxp_set_sse_rounding(uint32_t rc) {
  uint32_t csr = 0;
  __asm__ __volatile__("stmxcsr %0" : "=m"(csr));
  csr = (csr & ~0x6000u) | ((rc & 0x300u) << 5);  // the same encoding, bits 8-9 -> 13-14
  qxp_rounding_site<qxp_load_mxcsr>(rc, csr);
}
#else
inline void qxp_set_sse_rounding(uint32_t) {}
#endif

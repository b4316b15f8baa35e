// The stand-in's _controlfp. The rounding control is the processor's own: on x86 the x87
// control word (bits 10-11) and the SSE MXCSR (bits 13-14), set together so that x87 and SSE
// arithmetic round alike, with the x87 word as the one read back. Elsewhere the rounding mode is
// the C library's fesetround. The other fields are remembered only; as on the host platform,
// only the bits of QXP_CW_SETTABLE can be changed (the denormal exception stays masked, bits
// outside the fields stay clear).
#include <fenv.h>

#include "qx_platform.h"
#include "qx_sse_rounding.h"
#include "qx_standin_internal.h"

namespace {

// The host platform's default word: rounding to nearest, 53-bit precision, every exception
// masked. Its rounding bits are not used; the processor's are.
constexpr uint32_t kDefaultWord = 0x0009001Fu;

uint32_t g_word = kDefaultWord;

#if defined(__i386__) || defined(__x86_64__)

uint32_t read_rc() {
  uint16_t cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return (static_cast<uint32_t>(cw) >> 2) & QXP_MCW_RC;  // x87 bits 10-11 -> 8-9
}

template <int K>
struct load_cw {
  static void run(uint16_t cw) {
    __asm__ __volatile__(QXP_LOAD_ALIGN "fldcw %0 # %c1" : : "m"(cw), "i"(K));
  }
};

// Each rounding value is loaded by an fldcw of its own, placed apart (qx_sse_rounding.h says
// why).
void write_rc(uint32_t rc) {
  uint16_t cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  cw = static_cast<uint16_t>((cw & ~0x0C00u) | (rc << 2));
  qxp_rounding_site<load_cw>(rc, cw);
  qxp_set_sse_rounding(rc);
}

#else  // another processor: through the C library's rounding modes

uint32_t read_rc() {
  switch (fegetround()) {
#if defined(FE_DOWNWARD)
    case FE_DOWNWARD:
      return QXP_RC_DOWN;
#endif
#if defined(FE_UPWARD)
    case FE_UPWARD:
      return QXP_RC_UP;
#endif
#if defined(FE_TOWARDZERO)
    case FE_TOWARDZERO:
      return QXP_RC_CHOP;
#endif
    default:
      return QXP_RC_NEAR;
  }
}

void write_rc(uint32_t rc) {
  int mode = FE_TONEAREST;
#if defined(FE_DOWNWARD)
  if (rc == QXP_RC_DOWN) mode = FE_DOWNWARD;
#endif
#if defined(FE_UPWARD)
  if (rc == QXP_RC_UP) mode = FE_UPWARD;
#endif
#if defined(FE_TOWARDZERO)
  if (rc == QXP_RC_CHOP) mode = FE_TOWARDZERO;
#endif
  fesetround(mode);
}

#endif

}  // namespace

namespace qxp_standin {

void reset_fpu() {
  g_word = kDefaultWord;
  write_rc(QXP_RC_NEAR);
}

}  // namespace qxp_standin

extern "C" uint32_t qxp_controlfp(uint32_t value, uint32_t mask) {
  mask &= QXP_CW_SETTABLE;
  g_word = (g_word & ~mask) | (value & mask);
  if ((mask & QXP_MCW_RC) != 0) write_rc(((read_rc() & ~mask) | (value & mask)) & QXP_MCW_RC);
  return (g_word & ~static_cast<uint32_t>(QXP_MCW_RC)) | read_rc();
}

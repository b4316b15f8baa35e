// The platform facilities on Windows: the system's own, with the few adjustments the
// module-facing contracts of qx_platform.h add (the always-terminated conversions).
#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <windows.h>

#include "qx_platform.h"
#include "qx_platform_control.h"
#include "qx_sse_rounding.h"

namespace {

// What qx_platform.h adds to the system's conversions, `convert` the call of one: the one negative
// length is -1 (any other fails with dst empty), and dst is terminated: after what was written,
// or at its last unit when the result did not fit (written up to dst_cap then); any other failure
// wrote nothing.
template <typename Dst, typename Convert>
int32_t converted(int32_t src_len, Dst* dst, int32_t dst_cap, Convert convert) {
  if (src_len < -1) {
    if (dst != nullptr && dst_cap > 0) dst[0] = 0;
    return 0;
  }
  const int result = convert();
  if (dst != nullptr && dst_cap > 0) {
    int32_t written = result;
    if (result == 0) written = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? dst_cap : 0;
    dst[written < dst_cap - 1 ? written : dst_cap - 1] = 0;
  }
  return result;
}

}  // namespace

extern "C" {

int16_t qxp_GetAsyncKeyState(int32_t vkey) { return GetAsyncKeyState(vkey); }

int32_t qxp_WideToAnsi(const qx_wchar* src, int32_t src_len, char* dst, int32_t dst_cap) {
  static_assert(sizeof(qx_wchar) == sizeof(WCHAR), "wide units are 16 bits on Windows");
  return converted(src_len, dst, dst_cap, [&] {
    return WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(src), src_len, dst, dst_cap,
                               nullptr, nullptr);
  });
}

int32_t qxp_AnsiToWide(const char* src, int32_t src_len, qx_wchar* dst, int32_t dst_cap) {
  return converted(src_len, dst, dst_cap, [&] {
    return MultiByteToWideChar(CP_ACP, 0, src, src_len, reinterpret_cast<LPWSTR>(dst), dst_cap);
  });
}

void* qxp_GetModuleHandleA(const char* name) { return GetModuleHandleA(name); }

int32_t qxp_clock(void) { return static_cast<int32_t>(clock()); }  // CLOCKS_PER_SEC is 1000

int32_t qxp_rand(void) { return rand(); }

void qxp_srand(uint32_t seed) { srand(seed); }

int64_t qxp_time(void) { return static_cast<int64_t>(time(nullptr)); }

int qxp_localtime(int64_t t, struct tm* out) {
  if (out == nullptr) return 0;
  const time_t tt = static_cast<time_t>(t);
  if (static_cast<int64_t>(tt) != t) return 0;  // beyond a 32-bit time_t
  const struct tm* local = localtime(&tt);
  if (local == nullptr) return 0;
  *out = *local;
  return 1;
}

size_t qxp_strftime(char* dst, size_t cap, const char* format, const struct tm* t) {
  return strftime(dst, cap, format, t);
}

// The runtime ends the process on a null path or mode; the contract answers null instead.
FILE* qxp_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return fopen(path, mode);
}

// The runtime's _controlfp sets the x87 word; SSE arithmetic follows the MXCSR, which is set to
// the same rounding so that both kinds of arithmetic round alike. The word's constants are the
// runtime's own.
static_assert(QXP_MCW_RC == _MCW_RC && QXP_RC_NEAR == _RC_NEAR && QXP_RC_DOWN == _RC_DOWN &&
                  QXP_RC_UP == _RC_UP && QXP_RC_CHOP == _RC_CHOP,
              "rounding control");
static_assert(QXP_MCW_PC == _MCW_PC && QXP_PC_64 == _PC_64 && QXP_PC_53 == _PC_53 &&
                  QXP_PC_24 == _PC_24,
              "precision control");
static_assert(QXP_MCW_EM == _MCW_EM && QXP_EM_INEXACT == _EM_INEXACT &&
                  QXP_EM_UNDERFLOW == _EM_UNDERFLOW && QXP_EM_OVERFLOW == _EM_OVERFLOW &&
                  QXP_EM_ZERODIVIDE == _EM_ZERODIVIDE && QXP_EM_INVALID == _EM_INVALID &&
                  QXP_EM_DENORMAL == _EM_DENORMAL,
              "exception masks");
static_assert(QXP_MCW_IC == _MCW_IC && QXP_IC_PROJECTIVE == _IC_PROJECTIVE &&
                  QXP_IC_AFFINE == _IC_AFFINE,
              "infinity control");
static_assert(QXP_MCW_DN == _MCW_DN && QXP_DN_SAVE == _DN_SAVE && QXP_DN_FLUSH == _DN_FLUSH,
              "denormal control");
uint32_t qxp_controlfp(uint32_t value, uint32_t mask) {
  const uint32_t word = static_cast<uint32_t>(_controlfp(value, mask));
  if ((mask & QXP_MCW_RC) != 0) qxp_set_sse_rounding(word & QXP_MCW_RC);
  return word;
}

// Nothing to steer: these are the system's facilities.
int qxp_ctl_available(void) { return 0; }
void qxp_ctl_reset(void) {}
void qxp_ctl_set_key(int32_t, int) {}
void qxp_ctl_press_key(int32_t) {}
void qxp_ctl_set_clock(int32_t) {}
void qxp_ctl_advance_clock(int32_t) {}
void qxp_ctl_real_clock(void) {}
void qxp_ctl_set_rand_sequence(const int32_t*, int32_t) {}
void qxp_ctl_set_time(int64_t, int32_t) {}
void qxp_ctl_set_module_loaded(const char*, int) {}

}  // extern "C"

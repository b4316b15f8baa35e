// The platform facilities module code calls, under one set of names on every platform.
// On Windows they are the system's own (Win32 and the C runtime), linked statically into each
// module file. Elsewhere they are a stand-in, the shared library libqxplatform, which every
// module file, the host and the tests share (one state per process) and which a host and tests
// steer through qx_platform_control.h.
//
// The stand-in is not thread-safe: its state (keys, clock, generator, calendar, module names) is
// plain data; steer it and call it from one thread at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "qx_types.h"

#if defined(_WIN32)
#include <windows.h>
typedef HDC qx_hdc;
typedef POINT qx_point_base;
typedef HINSTANCE qx_hinstance;
#else
typedef void* qx_hdc;  // a device context handle; modules only pass it on
struct qx_point_base {
  int32_t x;
  int32_t y;
};
typedef void* qx_hinstance;  // a module instance handle; modules only pass it on
#endif

// On Windows the facilities come from a static library, nothing is exported. Elsewhere the
// functions live in libqxplatform and must stay visible although every target of the project
// hides its symbols by default.
#if defined(_WIN32)
#define QXP_API
#else
#define QXP_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { QXP_RAND_MAX = 0x7FFF };  // the host platform's RAND_MAX

// Key state of virtual key `vkey` (0..255; any other key gives 0): bit 0x8000 while the key is
// down, bit 1 when it was pressed since the previous query of that key; the query clears bit 1.
QXP_API int16_t qxp_GetAsyncKeyState(int32_t vkey);

// Wide text to the ANSI code page (CP_ACP), as WideCharToMultiByte with flags 0: `src_len` units
// or -1 for NUL-terminated input (the NUL is then converted and counted). With dst_cap 0 it
// returns the bytes needed and writes nothing. Otherwise it writes at most `dst_cap` bytes and
// returns the bytes written, or 0 on failure or when the output does not fit.
// Beyond WideCharToMultiByte: whenever dst_cap > 0, dst is left NUL-terminated, at
// dst[min(written, dst_cap - 1)]; so a result that does not fit is cut and terminated, and an
// explicit-length result that fills dst exactly loses its last byte to the NUL (the return value
// still counts it).
// Off Windows the code page is Windows-1252, converted one unit to one byte as the system does,
// best fit included: each character of 1252 to its byte; the five unassigned bytes' own values
// (U+0081, U+008D, U+008F, U+0090, U+009D) to those bytes; many characters outside 1252 to a near
// one (U+0100 to "A", U+0141 to "L", U+FF0E to ".", U+2216 to a backslash); anything else to
// "?", each surrogate too, so a surrogate pair gives "??". The table comes from the system's own
// conversion (standin/qx_cp1252_table.cpp).
QXP_API int32_t qxp_WideToAnsi(const qx_wchar* src, int32_t src_len, char* dst, int32_t dst_cap);

// The way back: ANSI code page text to wide, as MultiByteToWideChar(CP_ACP, 0), with the same
// lengths, results and termination as qxp_WideToAnsi (counted in units on the wide side).
// Off Windows every byte is one unit of Windows-1252, by the same table: 0x80..0x9F the 27
// characters placed there and the five unassigned bytes their own value, as Windows maps them,
// every other byte its own value; qxp_WideToAnsi gives every byte back.
QXP_API int32_t qxp_AnsiToWide(const char* src, int32_t src_len, qx_wchar* dst, int32_t dst_cap);

// Handle of the loaded module named `name` (the name compared whole, without regard to ASCII
// case, no extension added), or null when no such module is loaded. A null name gives the handle
// of the program itself, never null.
QXP_API void* qxp_GetModuleHandleA(const char* name);

// Milliseconds since the process started (the host platform's clock()). Wraps modulo 2^32.
QXP_API int32_t qxp_clock(void);

// The host platform's rand(): 0 .. QXP_RAND_MAX; and srand(). The generator is
// state = state * 214013 + 2531011 (mod 2^32), result (state >> 16) & 0x7FFF, start seed 1.
QXP_API int32_t qxp_rand(void);
QXP_API void qxp_srand(uint32_t seed);

// Calendar time in seconds since 1970 UTC.
QXP_API int64_t qxp_time(void);
// Local time of `t` into *out; 1 on success, 0 when the time cannot be represented.
// Off Windows: t plus the stand-in's UTC offset, negative times included, tm_isdst 0.
QXP_API int qxp_localtime(int64_t t, struct tm* out);
// strftime on a local time: the length written without the NUL, 0 when it does not fit cap.
// Off Windows the stand-in's own, independent of locale and TZ, in the Windows C runtime's "C"
// locale forms: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%, with the
// '#' flag (no leading zeros; long %c and %x). %c is "%m/%d/%y %H:%M:%S", %x "%m/%d/%y",
// %X "%H:%M:%S"; %Z is "UTC" or the stand-in's offset as "+0100", and %z the same as %Z (the
// Windows runtime gives the zone name for both). Other conversions fail (0).
QXP_API size_t qxp_strftime(char* dst, size_t cap, const char* format, const struct tm* t);

// fopen as the host platform's C runtime: the file at `path` opened with `mode`, or null (also
// for a null path or mode). A folder never opens, as on Windows; off Windows, where the C library
// opens a folder for reading, the stand-in refuses it with EACCES.
// A read mode without 'b' ("r", "rt") reads as the runtime's text mode: a Ctrl-Z byte (0x1A)
// ends the input, CR LF reads as LF, and any other CR stays (also at the end of the file or
// before a Ctrl-Z). Off Windows the stand-in gives such a stream of its own, read with the
// stdio read calls only: it has no file descriptor and cannot be positioned (fseek and ftell
// fail). Every other mode is the C library's own, so off Windows a write without 'b' writes its
// bytes untranslated; files that must match on both sides are written with 'b'.
QXP_API FILE* qxp_fopen(const char* path, const char* mode);

// Floating-point control word in the host platform's _controlfp form: bits of `value` under
// `mask` are set; the result is the word afterwards. The fields, with the values of the 32-bit
// Windows C runtime: rounding (QXP_MCW_RC, QXP_RC_*), precision of x87 arithmetic (QXP_MCW_PC,
// QXP_PC_*; SSE arithmetic has none), exception masks (QXP_MCW_EM, a set bit masks QXP_EM_*),
// infinity control (QXP_MCW_IC, QXP_IC_*) and denormal control of SSE arithmetic (QXP_MCW_DN,
// QXP_DN_*). QXP_CW_SETTABLE is every bit that the call sets there: all of these fields but the
// denormal exception's mask, which stays set (masked); bits outside them are neither set nor
// returned. Masking an exception is safe at any time; unmasking one whose flag the processor
// has already raised makes the next x87 instruction trap.
// Off Windows the stand-in keeps the same word, but only the QXP_MCW_RC bits reach the
// processor: on x86 they set the x87 rounding control and the SSE rounding mode alike (so float
// and double arithmetic both follow); the other fields are remembered and returned but have no
// effect.
enum {
  QXP_MCW_RC = 0x300,
  QXP_RC_NEAR = 0x000,
  QXP_RC_DOWN = 0x100,
  QXP_RC_UP = 0x200,
  QXP_RC_CHOP = 0x300,

  QXP_MCW_PC = 0x00030000,
  QXP_PC_64 = 0x00000000,
  QXP_PC_53 = 0x00010000,
  QXP_PC_24 = 0x00020000,

  QXP_MCW_EM = 0x0008001F,
  QXP_EM_INEXACT = 0x00000001,
  QXP_EM_UNDERFLOW = 0x00000002,
  QXP_EM_OVERFLOW = 0x00000004,
  QXP_EM_ZERODIVIDE = 0x00000008,
  QXP_EM_INVALID = 0x00000010,
  QXP_EM_DENORMAL = 0x00080000,

  QXP_MCW_IC = 0x00040000,
  QXP_IC_PROJECTIVE = 0x00000000,
  QXP_IC_AFFINE = 0x00040000,

  QXP_MCW_DN = 0x03000000,
  QXP_DN_SAVE = 0x00000000,
  QXP_DN_FLUSH = 0x01000000,

  QXP_CW_SETTABLE =
      QXP_MCW_RC | QXP_MCW_PC | (QXP_MCW_EM & ~QXP_EM_DENORMAL) | QXP_MCW_IC | QXP_MCW_DN,
};
QXP_API uint32_t qxp_controlfp(uint32_t value, uint32_t mask);

// The instance handle of the module file the caller belongs to. On Windows the handle the DLL
// entry point received (qx_dllmain.cpp, linked into every module file). Elsewhere the load
// address of the shared object (or program) the caller is compiled into, found from an address
// inside it, so each module file has its own. Never null.
#if defined(_WIN32)
QXP_API qx_hinstance qxp_module_instance(void);
#else
QXP_API qx_hinstance qxp_instance_of_address(const void* address);
// Internal linkage: each translation unit has its own anchor, inside its own module file.
static inline qx_hinstance qxp_module_instance(void) {
  static const char anchor = 0;
  return qxp_instance_of_address(&anchor);
}
#endif

#ifdef __cplusplus
}
#endif

// Steering of the platform stand-in (libqxplatform), for hosts and tests off Windows. On Windows
// the facilities are the system's own and cannot be steered: qxp_ctl_available() returns 0 there
// and the setters do nothing. Like the stand-in itself, none of this is thread-safe.
#pragma once

#include <stdint.h>

#include "qx_platform.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 where the stand-in is in use and the calls below take effect.
QXP_API int qxp_ctl_available(void);

// Back to the start state: no key down or pressed, the real millisecond clock, rand seeded with 1
// and no steered values, the real calendar time in UTC, no module names loaded, rounding to
// nearest and the default control word.
QXP_API void qxp_ctl_reset(void);

// Keys (0..255, others ignored): `down` holds a key down or lets it go; putting down a key that
// was up is a press, which the next qxp_GetAsyncKeyState of that key reports once (bit 1).
// qxp_ctl_press_key is a tap: a press and release between two queries, so the next query gives 1
// and no down bit.
QXP_API void qxp_ctl_set_key(int32_t vkey, int down);
QXP_API void qxp_ctl_press_key(int32_t vkey);

// Millisecond clock: fixed at `ms` from now on (advance it with qxp_ctl_advance_clock, which
// fixes it at the current reading first when it was real); qxp_ctl_real_clock goes back to the
// real one. Readings wrap modulo 2^32.
QXP_API void qxp_ctl_set_clock(int32_t ms);
QXP_API void qxp_ctl_advance_clock(int32_t ms);
QXP_API void qxp_ctl_real_clock(void);

// rand: the next `count` results are `values` in order (each taken modulo QXP_RAND_MAX + 1),
// then the generator goes on from its own state, which the steered values leave untouched
// (qxp_srand does not drop them either). count 0 clears the list.
QXP_API void qxp_ctl_set_rand_sequence(const int32_t* values, int32_t count);

// Calendar time: fixed at `seconds` since 1970 UTC, local time `utc_offset_seconds` east of UTC.
QXP_API void qxp_ctl_set_time(int64_t seconds, int32_t utc_offset_seconds);

// Module names that qxp_GetModuleHandleA finds (compared without regard to ASCII case).
QXP_API void qxp_ctl_set_module_loaded(const char* name, int loaded);

#ifdef __cplusplus
}
#endif

// A module file that only reports what the platform layer tells it.
#include "qx_platform.h"

extern "C" {

QX_EXPORT int32_t probe_rand(void) { return qxp_rand(); }
QX_EXPORT int16_t probe_key(int32_t vkey) { return qxp_GetAsyncKeyState(vkey); }
QX_EXPORT int32_t probe_clock(void) { return qxp_clock(); }
QX_EXPORT void* probe_instance(void) { return qxp_module_instance(); }
}

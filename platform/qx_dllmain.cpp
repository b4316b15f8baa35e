// The entry point of every module file on Windows: it keeps the instance handle for
// qxp_module_instance() and accepts every notification.
#include <windows.h>

#include "qx_platform.h"

namespace {
HINSTANCE g_module_instance = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reason;
  (void)reserved;
  g_module_instance = instance;
  return TRUE;
}

extern "C" qx_hinstance qxp_module_instance(void) { return g_module_instance; }

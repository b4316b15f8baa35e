// What the qxhost program is doing at the moment, so that a crash can be put down to the module
// whose code was running.
#pragma once

#include <cstddef>
#include <string>

#include "qx_host.h"

namespace qxhost {

struct Doing {
  const qx::Host* host = nullptr;  // the host whose calls are logged
  std::string where;               // "script.qx:12", or the file `info` is showing
  std::string file;                // the module file a load or an add is working on
};
Doing& doing();

// The CrashDescriber of the program: names the innermost module call in progress (from the host's
// call log), its module type and file, or says that no module call was in progress.
void describe_crash(char* out, size_t size, const char* fault);

}  // namespace qxhost

// Loading a module file: the only place that knows the operating system's library calls.
#pragma once

#include <string>

namespace qx {
namespace dynlib {

// Opens the library at `path`; null on failure, with the system's reason in `error`.
void* open(const std::string& path, std::string& error);
// Address of the exported symbol `name`, or null.
void* symbol(void* handle, const char* name);
void close(void* handle);

}  // namespace dynlib
}  // namespace qx

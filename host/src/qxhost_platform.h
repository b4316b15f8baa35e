// The operating system's part of the qxhost program: output mode, the program's folder, and the
// report of a crash inside a module.
#pragma once

#include <cstddef>
#include <string>

namespace qxhost {

// Standard output and error as plain bytes ("\n" stays one byte on Windows too).
void setup_output();

// The folder of the program's own file, "" when the system does not tell.
std::string program_dir();

// Writes into `out` (at most `size` bytes, NUL-terminated) who crashed and where, for the fault
// named `fault` ("SIGSEGV (invalid memory access)"). Called from the crash handler: it must not
// allocate, as the heap may be what the module broke.
using CrashDescriber = void (*)(char* out, size_t size, const char* fault);

// From now on a fatal fault (invalid memory access, arithmetic fault, illegal instruction, bus
// error, abort, std::terminate, as for a C++ exception a module let out) prints "qxhost: " and
// the description to standard error and ends the program with exit status 3. Standard output is
// not flushed then: the program flushes it after every step.
void install_crash_report(CrashDescriber describe);

constexpr int kCrashStatus = 3;

}  // namespace qxhost

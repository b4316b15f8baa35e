// Long qxhost sessions, for the program's memory test and its memory benchmark: each calls back
// into the host at every block, so a host that kept what no print can read would grow with them.
#pragma once

#include <cstdint>
#include <string>

namespace qx_test {

// `calls` one-sample process calls of activetally, which asks to sleep at every block and is
// processed all the same (`sleepers on`). The tail (`print`s) is appended as it stands.
inline std::string sleeper_session(uint32_t calls, const std::string& tail = "print clock\n") {
  return "new a activetally\nblock a 1\nopen a\nsleepers on\nprocess " + std::to_string(calls) +
         "\n" + tail;
}

// enginewords with its DSP text output routed back to its own panel input: a 1,000-character
// text goes round at every block of 2 samples, for `samples` samples.
inline std::string text_loop_session(uint32_t samples, const std::string& tail = "print clock\n") {
  return "new m enginewords\nblock m 2\nstart m\nroute m 1 1\nedit m 1 text \"" +
         std::string(1000, 'x') + "\"\nprocess " + std::to_string(samples) + "\n" + tail;
}

}  // namespace qx_test

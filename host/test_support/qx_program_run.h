// Runs a program to its end and measures it, for the tests and benchmarks of the qxhost program
// (POSIX only).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qx_test {

struct ProgramRun {
  int status = -1;       // exit status; -1 when the program did not exit (a signal ended it)
  int signal = 0;        // the signal that ended it, if one did
  std::string out, err;  // standard output and standard error
  long peak_kb = 0;      // peak resident memory, in KiB
  double seconds = 0;    // wall-clock time
};

// `program` with `args`, standard input from /dev/null. With `address_space_mb` the program's
// address space is limited to that many MiB (RLIMIT_AS), so that it runs out of memory there.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       size_t address_space_mb = 0);

// Writes `text` to a file of that name in the temporary folder and returns its path.
std::string temp_file(const std::string& name, const std::string& text);

}  // namespace qx_test

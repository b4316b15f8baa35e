// qxhostmem: peak memory and time per process call of the qxhost program on long sessions, run by
// hand (build/default/bin/qxhostmem [QXHOST]), never as a test. Each session runs at three lengths;
// a host that holds only what a later print can read takes the same memory at all three.
#include <cstdio>
#include <string>

#include "qx_long_sessions.h"
#include "qx_program_run.h"
#include "qx_test_support.h"

namespace {

struct Session {
  const char* name;
  std::string (*script)(uint32_t count, const std::string& tail);
  uint32_t samples_per_call;  // the block size: samples of one process call
  uint32_t lengths[3];        // samples
};

const Session kSessions[] = {
    {"sleepers (block 1)", qx_test::sleeper_session, 1, {10, 3'000'000, 10'000'000}},
    {"text loop (block 2)", qx_test::text_loop_session, 2, {20, 200'000, 2'000'000}},
};

}  // namespace

// qxhostmem [QXHOST]: the qxhost program to measure (default: this build's).
int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : QXHOST_PROGRAM;
  std::string dir = qx_test::module_path("activetally");
  dir.resize(dir.rfind('/'));
  std::printf("%-22s %12s %12s %10s %14s\n", "session", "samples", "calls", "peak MiB", "ns/call");
  for (const Session& s : kSessions) {
    for (uint32_t samples : s.lengths) {
      const std::string path = qx_test::temp_file("qxhostmem.qx", s.script(samples, ""));
      const qx_test::ProgramRun r = qx_test::run_program(program, {"run", "--modules", dir, path});
      std::remove(path.c_str());
      const double calls = static_cast<double>(samples / s.samples_per_call);
      if (r.status != 0) {
        std::printf("%-22s %12u: exit status %d, signal %d\n%s", s.name, samples, r.status,
                    r.signal, r.err.c_str());
        continue;
      }
      std::printf("%-22s %12u %12.0f %10.1f %14.1f\n", s.name, samples, calls,
                  static_cast<double>(r.peak_kb) / 1024.0, r.seconds * 1e9 / calls);
    }
  }
  return 0;
}

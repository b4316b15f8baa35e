// The qxhost program on long sessions: it holds only what a later line of the script can still
// show, and running out of memory is the host's own failure, named with the script line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx_long_sessions.h"
#include "qx_program_run.h"
#include "qx_test_support.h"

namespace {

std::string module_dir() {
  std::string dir = qx_test::module_path("rawprobe");
  dir.resize(dir.rfind('/'));
  return dir;
}

qx_test::ProgramRun run_session(const std::string& script, size_t address_space_mb = 0) {
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string path = qx_test::temp_file(name + "_session.qx", script);
  qx_test::ProgramRun r = qx_test::run_program(
      QXHOST_PROGRAM, {"run", "--modules", module_dir(), path}, address_space_mb);
  std::remove(path.c_str());
  return r;
}

#ifdef QX_SANITIZED
constexpr bool kSanitized = true;  // shadow memory and quarantine: resident sizes mean nothing
#else
constexpr bool kSanitized = false;
#endif

struct Session {
  const char* name;
  std::string (*script)(uint32_t count, const std::string& tail);
  uint32_t count, longer;  // the session's length, and a longer run of it
};

const Session kSessions[] = {
    {"sleepers", qx_test::sleeper_session, 3'000'000, 10'000'000},
    {"text loop", qx_test::text_loop_session, 200'000, 2'000'000},
};

TEST(LongSessions, RunInBoundedMemory) {
  for (const Session& s : kSessions) {
    const qx_test::ProgramRun r = run_session(s.script(s.count, "print clock\n"));
    EXPECT_EQ(r.status, 0) << s.name << "\n" << r.err;
    EXPECT_EQ(r.out, "clock " + std::to_string(s.count) + "\n") << s.name;
    EXPECT_EQ(r.err, "") << s.name;
    if (!kSanitized) {
      EXPECT_LT(r.peak_kb, 64 * 1024) << s.name;
    }
  }
}

TEST(LongSessions, ALongerRunTakesNoMoreMemory) {
  if (kSanitized) GTEST_SKIP() << "resident sizes under the sanitizers grow with their quarantine";
  for (const Session& s : kSessions) {
    const qx_test::ProgramRun shorter = run_session(s.script(s.count, ""));
    const qx_test::ProgramRun longer = run_session(s.script(s.longer, ""));
    ASSERT_EQ(shorter.status, 0) << s.name << "\n" << shorter.err;
    ASSERT_EQ(longer.status, 0) << s.name << "\n" << longer.err;
    // A little slack for the allocator's own bookkeeping.
    EXPECT_LE(longer.peak_kb, shorter.peak_kb + 1024) << s.name;
  }
}

// What a later print still shows is kept however long the run: the last sleep and the last
// state of a long run, and the log from a mark set late.
TEST(LongSessions, WhatALaterPrintShowsIsKept) {
  const qx_test::ProgramRun r = run_session(
      qx_test::sleeper_session(300'000, "mark late\nprocess 1\nprint log late\nprint a sleeps\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("dsp0 > process(0, 1) @300000\n  dsp0 < HOST_SLEEP(0, 0) = 0\na sleep @0\n"),
            0u)
      << r.out.substr(0, 200);
  EXPECT_NE(r.out.find("a sleep @299999\na sleep @300000\n"), std::string::npos);
}

// Memory that runs out all the same: in the host's own code (output samples a later print reads)
// and inside a module's callback (the texts a later print reads). Either way the host says so,
// names the line and exits with 1; it is never the module's fault or crash.
TEST(LongSessions, RunningOutOfMemoryIsTheHostsAndNamesTheLine) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit";
  struct Case {
    const char* what;
    std::string script;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"output samples",
       "new f listfanout type 1\nopen f\nprocess 10000000\nprocess 10000000\nprint f output 1 0 "
       "1\n",
       ":3: out of memory\n"},
      {"texts in a callback", qx_test::text_loop_session(10'000'000, "print m texts\n"),
       ":6: out of memory\n"},
  };
  for (const Case& c : cases) {
    const qx_test::ProgramRun r = run_session(c.script, 1024);
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(std::string("_session.qx") + c.line), std::string::npos) << c.what << "\n"
                                                                                  << r.err;
    EXPECT_EQ(r.out.find("fault:"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(r.err.find("crashed"), std::string::npos) << c.what << "\n" << r.err;
  }
}

}  // namespace

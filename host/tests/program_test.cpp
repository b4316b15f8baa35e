// The qxhost program, run as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "qx_test_support.h"

namespace {

struct Outcome {
  std::string out;
  int status = -1;
};

Outcome qxhost(const std::string& args) {
  Outcome r;
  std::string cmd = std::string(QXHOST_PROGRAM) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(QxhostProgram, InfoShowsTypesPartsAndPins) {
  Outcome r = qxhost("info " + qx_test::module_path("rawprobe"));
  for (const char* want : {
           "name:         \"probe\"",
           "module_flags: 512",
           "parts:        DSP + GUI",
           "4 \"Mode\"                   DR_SETTING DT_CHOICE  default=\"2\" extra=\"a,b,c\" "
           "flags=none dsp=4",
           "6 \"Panel\"                  DR_INPUT   DT_STRING  default=\"p\" extra=none "
           "flags=IO_UI_COMMUNICATION dsp=none",
           "flags=IO_UI_COMMUNICATION|IO_ALSO_DSP dsp=6",
           "id:           (unwritten)",
           "parts:        DSP, no GUI",
           "past the last: sdk_revision 2230",
       })
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
  // Types 1 and 2 of the fixture have faulty records.
  EXPECT_NE(r.out.find("type 1 DSP record"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

TEST(QxhostProgram, ABadFileIsNamedAndTheOthersAreStillShown) {
  const std::string bad = qx_test::module_path("rawnoexport");
  const std::string missing = qx_test::module_path("not_there");
  Outcome r = qxhost("info " + bad + " " + missing + " " + qx_test::module_path("rawprobe"));
  EXPECT_NE(r.out.find(bad + ": no export named makeModule"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(missing + ": cannot load"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("name:         \"sparse\""), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

TEST(QxhostProgram, WithoutArgumentsItTellsItsUse) {
  Outcome r = qxhost("");
  EXPECT_NE(r.out.find("usage: qxhost info"), std::string::npos);
  EXPECT_EQ(r.status, 2);
}

}  // namespace

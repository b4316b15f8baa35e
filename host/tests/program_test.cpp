// The qxhost program, run as a user would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "qx_test_support.h"

namespace {

struct Outcome {
  std::string out;
  int status = -1;
};

// Standard error goes with standard output unless `errors` says otherwise ("/dev/null").
Outcome qxhost(const std::string& args, const std::string& errors = "&1") {
  Outcome r;
  std::string cmd = std::string(QXHOST_PROGRAM) + " " + args + " 2>" + errors;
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
           "4 \"Mode\"                   DR_SETTING DT_CHOICE  default=\"2\" choices=\"a,b,c\" "
           "flags=none dsp=4",
           "6 \"Panel\"                  DR_INPUT   DT_STRING  default=\"p\" range=none "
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
  // The fault is told on standard error and, on standard output, under the file's name.
  EXPECT_NE(r.out.find("qxhost: " + bad + ": no export named makeModule"), std::string::npos)
      << r.out;
  Outcome o =
      qxhost("info " + bad + " " + missing + " " + qx_test::module_path("rawprobe"), "/dev/null");
  EXPECT_EQ(o.out.find(bad + "\n  error: " + bad + ": no export named makeModule\n" + missing +
                       "\n  error: " + missing + ": cannot load"),
            0u)
      << o.out;
  EXPECT_NE(o.out.find("name:         \"sparse\""), std::string::npos) << o.out;
  EXPECT_EQ(o.status, 1);
}

TEST(QxhostProgram, WithoutArgumentsItTellsItsUse) {
  for (const char* args : {"", "run", "info", "info --json", "frob x"}) {
    Outcome r = qxhost(args);
    EXPECT_NE(r.out.find("usage: qxhost info"), std::string::npos) << args;
    EXPECT_NE(r.out.find("qxhost run"), std::string::npos) << args;
    EXPECT_EQ(r.status, 2) << args;
  }
}

TEST(QxhostProgram, JsonNamesBadFilesAndBadTypesInPlace) {
  const std::string bad = qx_test::module_path("rawnoexport");
  Outcome r = qxhost("info --json " + bad + " " + qx_test::module_path("rawprobe"), "/dev/null");
  for (const char* want : {
           "\"error\": \"",
           "no export named makeModule\"}",
           "\"name\": \"badmagic\"",
           "\"error\": \"",  // the bad DSP record of type 1
           "\"unwritten\": [\"id\", \"about\", \"module_flags\", \"extra_flags\"]",
           "{\"index\": 4, \"name\": \"Mode\", \"direction\": \"DR_SETTING\", \"type\": "
           "\"DT_CHOICE\", \"default\": \"2\", \"choices\": \"a,b,c\", \"range\": null, \"flags\": "
           "[], "
           "\"flags_value\": 0, \"dsp_pin\": 4}",
           "\"flags\": [\"IO_UI_COMMUNICATION\", \"IO_ALSO_DSP\"]",
       })
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
  EXPECT_EQ(r.out.rfind("\n]}\n"), r.out.size() - 4) << r.out;
  EXPECT_EQ(r.status, 1);
}

// Runs `script` from a file (or from standard input) with bare names found in the module folder.
Outcome run_script(const std::string& script, bool from_stdin = false) {
  // One file per test case (CTest runs the cases side by side), in this build's own folder (two
  // builds may run the same cases at once).
  std::string dir = qx_test::module_path("rawprobe");
  dir.resize(dir.rfind('/'));
  const std::string path = dir + "/../" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           "_qxhost_script.qx";
  std::ofstream(path, std::ios::binary) << script;
  const std::string run = "run --modules " + dir + " ";
  return qxhost(run + (from_stdin ? "- < " + path : path));
}

TEST(QxhostScript, StandardInputAndAFileRunAlike) {
  const std::string script = "new p rawprobe\nstart p\n# a comment\n\nprint p gui 1\nprint clock\n";
  Outcome a = run_script(script), b = run_script(script, true);
  EXPECT_EQ(a.out, "p gui 1 value 0.5\np gui 1 text \"0.500000\"\nclock 0\n");
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(b.status, 0);
}

// Each bad script stops at its bad line, names it and the reason, and exits with 1; what the
// lines before it printed is kept.
TEST(QxhostScript, BadScriptsNameTheLineAndTheReason) {
  struct Case {
    const char* script;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"frobnicate", ":1: unknown command \"frobnicate\""},
      {"new p rawprobe\nprint b states", ":2: no instance named \"b\""},
      {"new p rawprobe\nnew p rawprobe", ":2: instance \"p\" exists already"},
      {"new log rawprobe", ":1: \"log\" cannot name an instance"},
      {"new p not_there", ":1: "},
      {"new p rawprobe type 1", ":1: "},
      {"new p rawprobe type 65", ":1: type: 65 is out of range 0..64"},
      {"new p rawprobe\nedit p 99 1", ":2: no GUI pin 99 (the part has 10)"},
      {"new p rawprobe\nedit p 1 abc", ":2: value: not a number: \"abc\""},
      {"new p rawprobe\nedit p 2 1.5", ":2: value: not an integer: \"1.5\""},
      {"new p rawprobe\nedit p 2 99999999999", ":2: value: 99999999999 is out of range"},
      {"new p rawprobe\nedit p 3 maybe", ":2: value: expected true or false, got \"maybe\""},
      {"new p rawprobe\nedit p 5 \"open", ":2: unterminated quoted text"},
      {"new p rawprobe\nedit p 5 \"a\\q\"", ":2: unknown escape \\q"},
      {"new p rawprobe\nedit p 5 \"\\x4\"", ":2: bad escape: expected 2 hex digits"},
      {"new p rawprobe\nedit p 5 \"\\u263A\"", ":2: text: \\u above 00FF in an 8-bit text"},
      {"new p rawprobe\nopen p\ninput p 0 const 1e39", ":3: value: 1e39 is beyond the float range"},
      {"new p rawprobe\ninput p 0 square", ":2: signal: expected const|list|ramp, got \"square\""},
      {"new p rawprobe\nvalue p 0 1", ":2: DSP pin 0 is an audio pin: use input"},
      {"new p rawprobe\nprint p dsp 40", ":2: no DSP pin 40"},
      {"new p rawprobe\nprocess p 64", ":2: dsp0: run before open"},
      {"new p rawprobe\nopen p\nprocess p 64 block 128",
       ":3: dsp0: run: block larger than the block size"},
      {"process 10000001", ":1: samples: 10000001 is out of range 0..10000000"},
      {"new p rawprobe\nopen p\nprocess 8\nprint p output 8 4 5", ":4: output 8 has 8 samples"},
      {"new s rawprobe type 3\ninit s", ":2: s has no GUI part"},
      {"new p rawprobe\nstate p 0 loud", ":2: state: not an integer: \"loud\""},
      {"new p rawprobe\nstate p 0", ":2: missing state"},
      {"new p rawprobe\nevent p", ":2: missing event kind"},
      {"new p rawprobe\nrate p 0", ":2: sample rate must be above 0"},
      {"new p rawprobe\nprint log nomark", ":2: no mark named \"nomark\""},
      {"key 300 down", ":1: key code: 300 is out of range 0..255"},
      {"clock later", ":1: clock action: expected set|advance|real, got \"later\""},
      {"time 0 99999", ":1: UTC offset: 99999 is out of range -86400..86400"},
      {"new p rawprobe\nstart p\nclose p\nidle p", ":4: p has its GUI part closed"},
      {"new p rawprobe\nprint p pins extra", ":2: unexpected \"extra\""},
      {"new s rawprobe type 3\nroute s 0 1", ":2: s has no GUI part"},
      {"new s rawprobe type 3\nclose s gui", ":2: s has no GUI part"},
      {"new s rawprobe dsp\npins s gui 3", ":2: s has no GUI part"},
      // The DSP part a GUI part alone was placed with only read the pin table.
      {"new g rawprobe gui\nvalue g 1 1", ":2: g has no DSP part"},
      {"new g rawprobe gui\nstart g\nclose g dsp", ":3: g has no DSP part"},
      {"new p rawprobe\nroute p 5 10", ":2: no GUI pin 10 (the part has 10)"},
      {"new p rawprobe\nroute p 5 -1", ":2: GUI pin: -1 is out of range"},
  };
  for (const Case& c : cases) {
    Outcome r = run_script(c.script);
    EXPECT_NE(r.out.find(std::string("_qxhost_script.qx") + c.error), std::string::npos)
        << c.script << "\n"
        << r.out;
    EXPECT_EQ(r.status, 1) << c.script;
  }
  Outcome r = run_script("new p rawprobe\nprint clock\nprint clock\nbad\nprint clock\n");
  EXPECT_NE(r.out.find("clock 0\nclock 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("clock 0\nclock 0\nclock 0"), std::string::npos) << r.out;
}

// A step that needs a part the script closed is refused at its line, as a step on an instance
// without that part is; what the host recorded of a closed part stays readable. Each step runs
// on open parts first, where it works, then after each kind of close.
TEST(QxhostScript, StepsOnAClosedPartAreScriptErrors) {
  const char* const ok = nullptr;
  const char* const dsp = "p has its DSP part closed";
  const char* const gui = "p has its GUI part closed";
  struct Step {
    const char* command;
    bool started;        // run after `start p` and some processing, else on unopened parts
    const char* closed;  // the error after `close p`, `close p gui`, `close p dsp`; null: works
    const char* closed_gui;
    const char* closed_dsp;
    const char* shows = "";  // what the step prints when it works
  };
  const std::vector<Step> steps = {
      {"pins p dsp 11", false, dsp, ok, dsp},
      {"pins p gui 11", false, gui, gui, ok},
      {"rate p 48000", false, dsp, ok, dsp},
      {"block p 8", false, dsp, ok, dsp},
      {"open p", false, dsp, ok, dsp},
      {"init p", false, gui, gui, ok},
      {"start p", false, dsp, gui, dsp},
      {"close p", true, "p has no part left open", ok, ok},
      {"close p gui", true, gui, gui, ok},
      {"close p dsp", true, dsp, ok, dsp},
      {"edit p 1 0.5", true, gui, gui, ok},
      {"stored p 1 0.5", true, gui, gui, ok},
      {"echo p off", true, gui, gui, ok},
      {"idle p", true, gui, gui, ok},
      {"notify p 1", true, gui, gui, ok},
      {"connect p 1", true, gui, gui, ok},
      {"disconnect p 1", true, gui, gui, ok},
      {"message p 1 2", true, gui, gui, ok},
      {"mouse p down 1 2", true, gui, gui, ok},
      {"paint p", true, gui, gui, ok},
      {"window p open", true, gui, gui, ok},
      {"findfile p default", true, gui, gui, ok},
      {"query25 p 2", true, gui, gui, ok},
      {"connected p 2 1", true, dsp, ok, dsp},
      {"input p 0 const 1", true, dsp, ok, dsp},
      {"state p 0 streaming", true, dsp, ok, dsp},
      {"value p 1 0.25", true, dsp, ok, dsp},
      {"value p 5 text x", true, dsp, ok, dsp},
      {"event p midi 1 2 0", true, dsp, ok, dsp},
      {"route p 6 7", true, dsp, gui, dsp},
      {"route p 6 none", true, dsp, ok, dsp},
      {"dspnotify p 0 0", true, dsp, ok, dsp},
      {"resume p", true, dsp, ok, dsp},
      {"process p 4", true, dsp, ok, dsp},
      {"call p 0 4", true, dsp, ok, dsp},
      {"dispatch p dsp 99", true, dsp, ok, dsp, "p dsp MOD_OP_99 = 0"},
      {"dispatch p gui 99", true, gui, gui, ok, "p gui GUI_OP_99 = 0"},
      {"print p dsp 1", true, dsp, ok, dsp, "p dsp 1 value 0.5"},
      // The host's records of what the parts sent and of the GUI pins.
      {"print p gui 1 value", true, ok, ok, ok, "p gui 1 value 0.5"},
      {"print p pins", true, ok, ok, ok, "p gui 5 text \"hello\""},
      {"print p idle", true, ok, ok, ok, "p idle "},
      {"print p texts", true, ok, ok, ok, "p text 5 \"sent\" @0"},
      {"print p states", true, ok, ok, ok, "p state 9 ST_STREAMING @4"},
      {"print p sleeps", true, ok, ok, ok, "p sleeps none"},
      {"print p midi", true, ok, ok, ok, "p midi none"},
      {"print p output 8", true, ok, ok, ok, "p output 8 from 0: 0 0 0 0"},
      {"print p asleep", true, ok, ok, ok, "p asleep no"},
      {"forget p", true, ok, ok, ok},
      // Steps of the whole session: a closed part is passed by.
      {"process 4", true, ok, ok, ok},
      {"pump", true, ok, ok, ok},
      {"clones p", true, ok, ok, ok},
      {"print log name MOD_OPEN", true, ok, ok, ok, "dsp0 > MOD_OPEN(0, 0) = 0"},
  };
  const std::string head = "new p rawprobe\nblock p 4\n";
  const std::string started =
      "start p\ndspnotify p 0 0 \"text 5 sent\"\ndspnotify p 0 0 \"status 9 2 4\"\nprocess 4\n";
  const char* closes[] = {"", "close p\n", "close p gui\n", "close p dsp\n"};
  for (const Step& step : steps) {
    const char* refused[] = {ok, step.closed, step.closed_gui, step.closed_dsp};
    for (size_t k = 0; k < 4; ++k) {
      const std::string before = head + (step.started ? started : "") + closes[k];
      const std::string script = before + step.command + "\n";
      const int line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
      SCOPED_TRACE(script);
      Outcome r = run_script(script);
      if (refused[k]) {
        EXPECT_NE(
            r.out.find("_qxhost_script.qx:" + std::to_string(line) + ": " + refused[k] + "\n"),
            std::string::npos)
            << r.out;
        EXPECT_EQ(r.status, 1);
      } else {
        EXPECT_EQ(r.out.find("qxhost: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(step.shows), std::string::npos) << r.out;
        EXPECT_EQ(r.status, 0) << r.out;
      }
    }
  }
}

// A fault inside a module, an exception it lets out included, ends the program with status 3 and
// names the module, the call and the fault; the host's own call in progress does not count as the
// module's.
TEST(QxhostScript, ACrashInsideAModuleIsReportedWithTheModule) {
  struct Case {
    const char* script;
    const char* report;
  };
  const std::vector<Case> cases = {
      {"new c rawcrash\nopen c\nresume c\n", ":3: the module \"crasher\" of "},
      {"new c rawcrash\nopen c\nprocess 8\n", ":3: the module \"crasher\" of "},
      {"new c rawcrash\nopen c\ndspnotify c 0 0\n", ":3: the module \"crasher\" of "},
  };
  const char* ends[] = {
      "crashed: SIGSEGV (invalid memory access), during dsp0 > MOD_RESUME",
      "crashed: SIGFPE (arithmetic fault), during dsp0 > process",
      "crashed: C++ exception escaped (thrown on purpose), during dsp0 > MOD_GUI_NOTIFY"};
  for (size_t i = 0; i < cases.size(); ++i) {
    Outcome r = run_script(cases[i].script);
    EXPECT_NE(r.out.find(std::string("_qxhost_script.qx") + cases[i].report +
                         qx_test::module_path("rawcrash") + " " + ends[i]),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.status, 3) << r.out;
  }
}

// A float reads back as the float it names once rounded to float: the largest float, as print
// shows it, is taken by edit, value and input; a text that rounds beyond it is refused.
TEST(QxhostScript, EveryPrintedFloatReadsBack) {
  struct Case {
    const char* number;
    const char* shown;  // as print shows the float read; null: refused
  };
  const std::vector<Case> cases = {
      {"3.4028235e+38", "3.4028235e+38"},
      {"-3.4028235e+38", "-3.4028235e+38"},
      {"3.40282356e38", "3.4028235e+38"},  // just below halfway to the next power of two
      {"3.4028236e38", nullptr},           // beyond halfway: rounds past the largest float
      {"1e39", nullptr},
      {"1e-46", "0"},        // below the smallest float: rounds to zero, as any float text may
      {"1.4e-45", "1e-45"},  // the smallest subnormal, in its shortest form
      {"inf", "inf"},
  };
  for (const Case& c : cases) {
    const std::string n = c.number;
    // The probe's output is its input times the gain.
    Outcome r = run_script("new p rawprobe\nblock p 4\nstart p\nedit p 1 " + n +
                           "\nprint p gui 1 value\nvalue p 1 " + n +
                           "\nprocess 4\nprint p dsp 1\nvalue p 1 1\ninput p 0 const " + n +
                           "\nprocess 4\nprint p output 8 4 1\n");
    if (!c.shown) {
      EXPECT_NE(r.out.find(":4: value: " + n + " is beyond the float range"), std::string::npos)
          << r.out;
      EXPECT_EQ(r.status, 1) << n;
      continue;
    }
    const std::string v = c.shown;
    EXPECT_EQ(r.out,
              "p gui 1 value " + v + "\np dsp 1 value " + v + "\np output 8 from 4: " + v + "\n")
        << n;
    EXPECT_EQ(r.status, 0) << n << "\n" << r.out;
  }
}

// stored places what a patch load stores, typed by the pin as edit is, without any call into the
// module; the reload that follows finds it.
TEST(QxhostScript, StoredValuesReachTheModuleOnlyThroughItsReload) {
  Outcome r = run_script(
      "new p rawprobe\nmark\n"
      "stored p 1 2.5\nstored p 2 0x10\nstored p 3 off\nstored p 5 restored\n"
      "stored p 6 text \"two words\"\nstored p 4 extra \"x,\\u20AC\"\nstored p 8 3.4028235e+38\n"
      "print log\nprint p pins\nmark\ninit p true\nprint log name GUI_PIN_VALUE_CHANGE\n"
      "print p gui 2 text\n");
  EXPECT_EQ(r.out,
            "log: no calls\n"
            "p gui 0 text \"\"\n"
            "p gui 1 value 2.5\np gui 1 text \"2.500000\"\n"
            "p gui 2 value 16\np gui 2 text \"16\"\n"
            "p gui 3 value 0\np gui 3 text \"0\"\n"
            "p gui 4 value 2\np gui 4 text \"2\"\np gui 4 extra \"x,\\u20AC\"\n"
            "p gui 5 text \"restored\"\n"
            "p gui 6 text \"two words\"\n"
            "p gui 7 text \"\"\n"
            "p gui 8 value 3.4028235e+38\n"
            "p gui 8 text \"340282346638528859811704183484516925440.000000\"\n"
            "p gui 9 text \"\"\n"
            "log: no calls\n"  // the reload finds the values as stored, without notices
            "p gui 2 text \"16\"\n")
      << r.out;
  EXPECT_EQ(r.status, 0);
  for (const char* bad :
       {"stored p 1 abc", "stored p 3 maybe", "stored p 99 1", "stored p 2", "stored q 1 1"}) {
    Outcome b = run_script(std::string("new p rawprobe\n") + bad + "\n");
    EXPECT_NE(b.out.find("_qxhost_script.qx:2: "), std::string::npos) << bad << "\n" << b.out;
    EXPECT_EQ(b.status, 1) << bad;
  }
}

TEST(QxhostScript, HostFaultsArePrintedWhereTheyHappenAndFailTheRun) {
  // The probe's GUI bumps pin 2 on every notification of it: with echo "always" the echo runs away.
  Outcome r = run_script(
      "new p rawprobe\nstart p\necho p always\nmessage p 0 0 \"bump 2 2\"\nedit p 2 1\nprint "
      "clock\n");
  EXPECT_NE(r.out.find("fault: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("clock 0"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

}  // namespace

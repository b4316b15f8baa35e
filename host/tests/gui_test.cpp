// The GUI side: the pin store, the echo of a module's own writes, extra texts, idle, files.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "nan_cases.h"
#include "probe.h"
#include "qx_platform.h"
#include "qx_platform_control.h"
#include "typed_number_cases.h"

namespace {

using Lines = std::vector<std::string>;

class HostGui : public probe::Test {
 protected:
  void SetUp() override {
    probe::Test::SetUp();
    m = &probe();
    m->gui().init(false);
    probe::journal();
  }
  qx::Instance* m = nullptr;
  qx::Gui& gui() { return m->gui(); }
  void cmd(const char* line) { gui_cmd(*m, line); }
  size_t changes(size_t mark, int32_t pin) {
    size_t n = 0;
    for (const auto& c : host.log().since(mark, "GUI_PIN_VALUE_CHANGE")) n += c.index == pin;
    return n;
  }
};

TEST_F(HostGui, PinsAreSeededFromTheDeclaredDefaults) {
  struct Case {
    int pin;
    const char* read;
  } cases[] = {
      {probe::gGain, "read 1 int=1056964608 float=0.5 text=0.500000"},  // float bits
      {probe::gCount, "read 2 int=7 float=9.80909e-45 text=7"},
      {probe::gFlag, "read 3 int=1 float=1.4013e-45 text=1"},
      {probe::gMode, "read 4 int=2 float=2.8026e-45 text=2"},
      {probe::gName, "read 5 int=0 float=0 text=hello"},
      {probe::gPanel, "read 6 int=0 float=0 text=p"},
      {probe::gAdded, "read 10 int=0 float=0 text=0"},
      {99, "read 99 int=0 float=0 text="},  // unknown: 0 and an empty text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin);
    cmd(("read " + std::to_string(c.pin)).c_str());
    EXPECT_EQ(probe::journal(), Lines{c.read});
  }
  EXPECT_EQ(gui().extra_text(probe::gMode), "a,b,c");
  EXPECT_EQ(gui().extra_text(probe::gName), "");
  EXPECT_EQ(host.log().since(0, "GUIHOST_GET_PIN_TEXT").back().note, "unknown pin");
}

TEST_F(HostGui, ValueWritesTakeTheArgumentThatFitsThePinType) {
  struct Case {
    const char* write;
    int pin;
    int32_t as_int;
    float as_float;
    const char* text;
  } cases[] = {
      {"write_int 2 9", probe::gCount, 9, 9.0f, "9"},
      {"write_float 2 3.5", probe::gCount, 0, 0.0f, "0"},  // an int pin takes value, which is 0
      {"write_float 1 3.5", probe::gGain, 3, 3.5f, "3.500000"},
      {"write_int 1 4", probe::gGain, 0, 0.0f, "0.000000"},  // a float pin takes opt
      {"write_int 3 5", probe::gFlag, 1, 1.0f, "1"},         // a bool is 0 or 1
      {"write_text 2 12abc", probe::gCount, 12, 12.0f, "12"},
      {"write_text 5 some text", probe::gName, 0, 0.0f, "some text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    cmd(c.write);
    EXPECT_EQ(gui().int_value(c.pin), c.as_int);
    EXPECT_FLOAT_EQ(gui().float_value(c.pin), c.as_float);
    EXPECT_EQ(gui().text(c.pin), c.text);
  }
}

TEST_F(HostGui, TheEchoAnswersAModulesOwnWritesByTheRuleInForce) {
  struct Case {
    qx::Echo echo;
    const char* rule;  // fixture reaction, or null
    std::function<void(qx::Gui&)> act;
    int32_t pin;
    size_t notices;
    bool runaway;
  } cases[] = {
      // Writing its own pin, unchanged, while that pin's notice runs.
      {qx::Echo::Normal, "copy 5 5", [](qx::Gui& g) { g.set_text(5, "x"); }, 5, 1, false},
      {qx::Echo::Always, "copy 5 5", [](qx::Gui& g) { g.set_text(5, "x"); }, 5, 32, true},
      {qx::Echo::OnChange, "copy 5 5", [](qx::Gui& g) { g.set_text(5, "x"); }, 5, 1, false},
      {qx::Echo::Off, "copy 5 5", [](qx::Gui& g) { g.set_text(5, "x"); }, 5, 1, false},
      // Writing another pin during a notice.
      {qx::Echo::Normal, "copy 5 6", [](qx::Gui& g) { g.set_text(5, "x"); }, 6, 1, false},
      {qx::Echo::Off, "copy 5 6", [](qx::Gui& g) { g.set_text(5, "x"); }, 6, 0, false},
      // An unchanged write outside any notice.
      {qx::Echo::Normal, nullptr, nullptr, 6, 1, false},
      {qx::Echo::OnChange, nullptr, nullptr, 6, 0, false},
      {qx::Echo::Always, nullptr, nullptr, 6, 1, false},
      // A module that changes its pin on every notice runs away unless echoes are off.
      {qx::Echo::Normal, "bump 2", [](qx::Gui& g) { g.set_int(2, 0); }, 2, 32, true},
      {qx::Echo::Off, "bump 2", [](qx::Gui& g) { g.set_int(2, 0); }, 2, 1, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n++);
    qx::Host h;
    qx::Instance& g = h.add(probe::path());
    g.gui().init(false);
    g.gui().set_echo(c.echo);
    if (c.rule) gui_cmd(g, c.rule);
    size_t mark = h.log().mark();
    if (c.act)
      c.act(g.gui());
    else
      gui_cmd(g, "write_text 6 p");  // pin 6 already holds "p"
    size_t notices = 0;
    for (const auto& call : h.log().since(mark, "GUI_PIN_VALUE_CHANGE"))
      notices += call.index == c.pin;
    EXPECT_EQ(notices, c.notices);
    auto faults = h.take_faults();
    EXPECT_EQ(!faults.empty(), c.runaway);
    if (c.runaway) {
      EXPECT_NE(faults[0].find("runaway"), std::string::npos) << faults[0];
      EXPECT_EQ(faults.size(), 1u);
      bool noted = false;
      for (const auto& call : h.log().since(mark)) noted |= call.note == "depth limit";
      EXPECT_TRUE(noted);
    }
    // The part still answers afterwards.
    g.gui().set_text(probe::gPanel, "after");
    EXPECT_EQ(g.gui().text(probe::gPanel), "after");
  }
}

TEST_F(HostGui, UserEditsAlwaysNotifyAndGuardedModulesIgnoreTheirEcho) {
  cmd("guard 1");
  cmd("copy 5 6");
  size_t mark = host.log().mark();
  gui().set_text(probe::gName, "hello");  // unchanged, still a notice
  EXPECT_EQ(changes(mark, probe::gName), 1u);
  EXPECT_EQ(changes(mark, 6), 1u);  // the echo of the copy, which the guard ignores
  EXPECT_EQ(probe::journal(), (Lines{"change 5 hello", "change 6 hello"}));
}

TEST_F(HostGui, LoadedTextsAreStoredWithoutANotice) {
  size_t mark = host.log().mark();
  gui().load_text(probe::gName, "restored");
  gui().load_text(probe::gGain, "2.5");  // a value pin takes the text as a user edit would
  EXPECT_EQ(host.log().count(mark), 0u);
  EXPECT_EQ(gui().text(probe::gName), "restored");
  EXPECT_EQ(gui().float_value(probe::gGain), 2.5f);
  EXPECT_TRUE(probe::journal().empty());
}

// A typed text reaches a float pin by one reading whichever way it comes: edited, stored by a
// patch load, or sent to the DSP part as a value text.
TEST_F(HostGui, TypedTextsReadAsTheirNumberOrPlusZero) {
  qx::Instance& d = host.add(probe::path());
  d.dsp().open();
  std::vector<qx_checks::TypedNumberCase> cases = qx_checks::TypedNumberCases();
  // Rounded to the nearest float: the host's own text of the largest float reads back as it, as
  // does anything up to half a unit above it; from there on it is infinite.
  cases.push_back({"3.4028235e+38", FLT_MAX, "340282346638528859811704183484516925440.000000"});
  cases.push_back({"-3.40282356e38", -FLT_MAX, "-340282346638528859811704183484516925440.000000"});
  cases.push_back({"3.4028236e38", INFINITY, "inf"});
  cases.push_back({"-3.4028236e38", -INFINITY, "-inf"});
  for (const qx_checks::TypedNumberCase& c : cases) {
    SCOPED_TRACE(qx_checks::ShownField(c.typed));
    gui().set_text(probe::gGain, c.typed);
    EXPECT_TRUE(qx_checks::SameFloat(gui().float_value(probe::gGain), c.value));
    EXPECT_EQ(gui().text(probe::gGain), c.text);
    gui().load_text(probe::gGain, "7");
    gui().load_text(probe::gGain, c.typed);
    EXPECT_TRUE(qx_checks::SameFloat(gui().float_value(probe::gGain), c.value));
    EXPECT_EQ(gui().text(probe::gGain), c.text);
    d.dsp().set_text(probe::kGain, c.typed);
    d.dsp().process_call(0, 0);
    EXPECT_TRUE(qx_checks::SameFloat(d.dsp().read_float(probe::kGain), c.value));
  }
}

// The text of a NaN is "nan" whatever its sign and payload, on a float pin and on a text pin
// of either part.
TEST_F(HostGui, EveryNaNIsNanInPinTexts) {
  qx::Instance& d = host.add(probe::path());
  d.dsp().open();
  for (const qx_checks::NanCase& c : qx_checks::NanCases()) {
    SCOPED_TRACE(c.name);
    gui().set_float(probe::gGain, c.value);
    EXPECT_EQ(gui().text(probe::gGain), "nan");
    gui().set_float(probe::gName, c.value);
    EXPECT_EQ(gui().text(probe::gName), "nan");
    d.dsp().set_float(probe::kName, c.value);
    d.dsp().process_call(0, 0);
    EXPECT_EQ(d.dsp().read_text(probe::kName), "nan");
  }
}

TEST_F(HostGui, ExtraTextsInBothForms) {
  gui().set_extra(probe::gCount, std::u16string(u"x\u00e9\u4e2d"));
  struct Case {
    const char* cmd;
    const char* line;
  } cases[] = {
      {"extra 4 64", "extra len=6 got=a,b,c end=5"},
      {"extra 4 3", "extra len=6 got=a, end=2"},  // cut, always terminated
      {"extra 4 1", "extra len=6 got= end=0"},
      {"extra 5 64", "extra len=1 got= end=0"},  // empty: length 1 for the NUL
      {"extra 2 64", "extra len=4 got=x\xE9? end=3"},
      {"extra 99 64", "extra len=0 got= end=0"},  // unknown pin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    cmd(c.cmd);
    EXPECT_EQ(probe::journal(), Lines{c.line});
  }
  size_t mark = host.log().mark();
  cmd("set_extra 4 x,y,\xE9");
  EXPECT_EQ(gui().extra(probe::gMode), std::u16string(u"x,y,\u00e9"));
  EXPECT_EQ(changes(mark, probe::gMode), 0u);  // extra texts are not echoed
}

// A module's 8-bit extra text is widened through the code page the module narrows with (1252 on
// the stand-in), so that it reads back as set; and so are the test's own 8-bit extra texts.
TEST_F(HostGui, ExtraTextsWidenThroughTheCodePage) {
  if (!qxp_ctl_available()) GTEST_SKIP() << "the code page is the system's own";
  cmd("set_extra 4 \x80uro,\x93q\x94,\xE9,\x81");
  const std::u16string wide = u"\u20ACuro,\u201Cq\u201D,\u00E9,\u0081";
  EXPECT_EQ(gui().extra(probe::gMode), wide);
  char back[32];
  qxp_WideToAnsi(wide.c_str(), -1, back, sizeof back);
  EXPECT_EQ(std::string(back), "\x80uro,\x93q\x94,\xE9,\x81");  // 0x81, unassigned, too
  EXPECT_EQ(gui().extra_text(probe::gMode), back);
  gui().set_extra(probe::gMode, std::string("\x80,\x9F"));
  EXPECT_EQ(gui().extra(probe::gMode), std::u16string(u"\u20AC,\u0178"));
}

TEST_F(HostGui, IdleCallsRunOnlyWhileTheModuleWantsThem) {
  EXPECT_EQ(gui().idle(5), 0);
  cmd("idle 3");
  EXPECT_TRUE(gui().idle_on());
  EXPECT_EQ(gui().idle(10), 3);  // it switched idle off on its third tick
  EXPECT_FALSE(gui().idle_on());
  EXPECT_EQ(probe::journal(), (Lines{"idle 1", "idle 2", "idle 3"}));
  cmd("idle 0");
  EXPECT_EQ(gui().idle(4), 4);
  gui().init(true);  // the fixture's initialise switches idle off
  EXPECT_EQ(gui().idle(4), 0);
}

TEST_F(HostGui, FileLookupAndQuery25AnswerWhatTheTestSet) {
  struct Case {
    std::function<void(qx::Gui&)> setup;
    const char* cmd;
    const char* line;
  } cases[] = {
      {nullptr, "find 300 keys.txt", "find 1 keys.txt end=8"},  // default: the name itself
      {[](qx::Gui& g) { g.set_find_file(u"/tmp/k/keys.txt"); }, "find 300 keys.txt",
       "find 1 /tmp/k/keys.txt end=15"},
      {nullptr, "find 5 keys.txt", "find 1 /tmp end=4"},  // at most 5 units, terminated
      {nullptr, "query25", "query25 0"},
      {[](qx::Gui& g) { g.set_query25(2); }, "query25", "query25 2"},
      {nullptr, "capture", "capture 1 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    if (c.setup) c.setup(gui());
    cmd(c.cmd);
    EXPECT_EQ(probe::journal(), Lines{c.line});
  }
}

// Unterminated, an answer at least as long as the buffer fills it to its end; a shorter one is
// still terminated.
TEST_F(HostGui, FileLookupCanFillTheBufferWithoutATerminator) {
  gui().set_find_file(u"/tmp/k/keys.txt");
  gui().set_find_file_unterminated(true);
  cmd("find 5 keys.txt");
  EXPECT_EQ(probe::journal(), Lines{"find 1 /tmp/" + std::string(295, '#') + " end=300"});
  cmd("find 300 keys.txt");
  EXPECT_EQ(probe::journal(), Lines{"find 1 /tmp/k/keys.txt end=15"});
  gui().set_find_file_unterminated(false);
  cmd("find 5 keys.txt");
  EXPECT_EQ(probe::journal(), Lines{"find 1 /tmp end=4"});
}

TEST_F(HostGui, AddedPinsSurviveAReloadAndTheCountCanChange) {
  EXPECT_EQ(gui().pin_count(), 11);
  EXPECT_EQ(gui().added_pins(), 1);
  EXPECT_EQ(gui().pins()[probe::gAdded].name, "Added");
  gui().set_int(probe::gAdded, 5);
  gui().init(true);  // adds "Added" again: the same pin, value kept
  gui().init(false);
  EXPECT_EQ(probe::journal("init"), (Lines{"init 1 count=11", "init 0 count=11"}));
  EXPECT_EQ(gui().int_value(probe::gAdded), 5);
  cmd("add 6 Later");  // outside initialise: always a new pin
  EXPECT_EQ(gui().pin_count(), 12);
  EXPECT_EQ(gui().pins()[11].type, DT_FLOAT32);
  gui().set_pin_count(14);
  cmd("count");
  EXPECT_EQ(probe::journal("count"), Lines{"count 14"});
  EXPECT_EQ(gui().pins().size(), 14u);
  EXPECT_EQ(gui().pins()[13].type, DT_FSAMPLE);  // a repeat of the last declared pin
}

TEST_F(HostGui, WindowAndConnectionOpcodesReachThePart) {
  gui().connect(3);
  gui().disconnect(4);
  gui().mouse_down(10, 20, 1);
  gui().paint();
  gui().mouse_up(0, 0);
  gui().mouse_move(0, 0);
  gui().window_open();
  gui().window_close();
  EXPECT_EQ(probe::journal(), (Lines{"connect 3", "disconnect 4", "down 10 20 1"}));
  gui().close();
  EXPECT_TRUE(gui().closed());
  EXPECT_THROW(gui().idle(), std::logic_error);
}

}  // namespace

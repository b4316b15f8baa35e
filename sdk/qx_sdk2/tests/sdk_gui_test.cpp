// The GUI base and the pin handle, through the probe module. The probe reports into GUI pin 1.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "probe_commands.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

// Drives the GUI part of a probe module from the host side. A test sends an opcode, a message or a
// pin change, the probe writes a line of text to its pin 1, and the test reads it back with
// gui.text(1). Each report replaces the one before, so it must be read before the next call that
// reports.
class ProbeGui : public qx_test::HostTest {
 protected:
  qx::Gui& add(const char* file = "sdkprobe") {
    qx::Instance& m = host.add(qx_test::module_path(file), 0, qx::Parts::Both);
    return m.gui();
  }
};

TEST_F(ProbeGui, InitialiseFlagIsTrueOnlyForIndexOne) {
  qx::Gui& gui = add();
  // The cases 2 and -1 tell a comparison with 1 from a test for any nonzero index.
  const struct {
    intptr_t index;
    const char* report;
  } cases[] = {{1, "initialise true"},
               {0, "initialise false"},
               {2, "initialise false"},
               {-1, "initialise false"}};
  for (const auto& c : cases) {
    EXPECT_EQ(gui.dispatch(GUI_INITIALISE, c.index), 0);
    EXPECT_EQ(gui.text(1), c.report) << c.index;
  }
}

TEST_F(ProbeGui, IdleAnswersWhatOnIdleReturns) {
  qx::Gui& gui = add();
  EXPECT_EQ(gui.dispatch(GUI_IDLE), 0);
  // The probe stores index != 0 as its next OnIdle result, so index 1 turns the answer from 0 to
  // 1.
  gui.message(probe::kIdleResult, 1);
  EXPECT_EQ(gui.dispatch(GUI_IDLE), 1);
}

TEST_F(ProbeGui, MouseOpcodesPassPositionAndTheBitsOfOpt) {
  qx::Gui& gui = add();
  int wnd = 0;
  // The flags travel in the float argument as raw bits. 0x7FC00000 is a NaN and 1 is a tiny
  // denormal, so a numeric conversion would lose both. 0x80000001 must be reported as 2147483649,
  // which also shows that the top bit isn't taken as a sign.
  const uint32_t bits[] = {1u, 0x80000001u, 0x7FC00000u};
  for (uint32_t b : bits) {
    float opt;
    memcpy(&opt, &b, sizeof(opt));
    gui.dispatch(GUI_LBUTTON_DOWN, 10, 20, &wnd, opt);
    EXPECT_EQ(gui.text(1), "down wnd " + std::to_string(b) + " 10 20");
  }
  // A null window pointer and a negative coordinate must reach the handler as they are.
  gui.dispatch(GUI_LBUTTON_UP, -3, 4, nullptr, 0.0f);
  EXPECT_EQ(gui.text(1), "up null 0 -3 4");
  gui.dispatch(GUI_MOUSE_MOVE, 5, 6, &wnd, 0.0f);
  EXPECT_EQ(gui.text(1), "move wnd 0 5 6");
}

TEST_F(ProbeGui, ModuleMessagePassesValueThenIndex) {
  qx::Gui& gui = add();
  // 42 must stay clear of the probe's command values, since only an unknown value is echoed as
  // "msg value index".
  gui.message(42, 7);
  EXPECT_EQ(gui.text(1), "msg 42 7");
}

TEST_F(ProbeGui, ConnectionsNameThePin) {
  qx::Gui& gui = add();
  gui.connect(3);
  EXPECT_EQ(gui.text(1), "connect 3");
  gui.disconnect(2);
  EXPECT_EQ(gui.text(1), "disconnect 2");
}

TEST_F(ProbeGui, UnknownOpcodesAnswerZero) {
  qx::Gui& gui = add();
  // The text is kept to show that no reporting handler ran; the answer 0 alone would not, as
  // handled opcodes such as GUI_INITIALISE answer 0 too.
  const std::string before = gui.text(1);
  for (int32_t opcode : {13, 14, 99, -1}) EXPECT_EQ(gui.dispatch(opcode, 1, 1), 0) << opcode;
  EXPECT_EQ(gui.text(1), before);
}

TEST_F(ProbeGui, GetPinReturnsOneSharedHandle) {
  qx::Gui& gui = add();
  // The probe takes getPin(3), then getPin(5), and reads the index through the first pointer. It
  // gives 5 because the second call moved the one handle.
  gui.message(probe::kSharedHandle, 0);
  EXPECT_EQ(gui.text(1), "same 5");
}

// Only revision 2190 passes the shared handle to the change handler, so a getPin inside it moves
// the handle the handler was given.
TEST_F(ProbeGui, ChangeHandleIsTheSharedOneOnlyInRevision2190) {
  const struct {
    const char* file;
    const char* report;
  } cases[] = {{"sdkprobe", "change 0 after getPin(2): 0"},
               {"sdkprobe_second2210", "change 0 after getPin(2): 0"},
               {"sdkprobe_second2190", "change 0 after getPin(2): 2"}};
  for (const auto& c : cases) {
    qx::Gui& gui = add(c.file);
    // Changing pin 0 calls the probe's change handler, which calls getPin(2) and reports the index
    // of its handle before and after.
    gui.set_float(0, 1.0f);
    EXPECT_EQ(gui.text(1), c.report) << c.file;
  }
}

TEST_F(ProbeGui, ExtraDataAsksTheLengthThenTheText) {
  qx::Gui& gui = add();
  const struct {
    std::u16string extra;
    const char* report;
    // Length the host answers, in UTF-16 units with the terminator counted: 4 for "abc" and 1 for
    // an empty text.
    intptr_t length;
  } cases[] = {{u"", "extra[0]", 1}, {u"abc", "extra[3]abc", 4}, {u"a\u00e9", "extra[2]a?", 3}};
  for (const auto& c : cases) {
    gui.set_extra(0, c.extra);
    // The mark limits the log to the calls of this round. The first call has no buffer and asks
    // the length; the second passes that length with a buffer.
    const size_t mark = host.log().mark();
    gui.message(probe::kReportExtra, 0);
    EXPECT_EQ(gui.text(1), c.report);
    const std::vector<qx::Call> calls = host.log().since(mark, "GUIHOST_GET_EXTRA_DATA");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].value, 0);
    EXPECT_EQ(calls[0].ptr, 0);
    EXPECT_EQ(calls[0].result, c.length);
    EXPECT_EQ(calls[1].value, c.length);
    EXPECT_NE(calls[1].ptr, 0);
  }
}

// A length the host misreports: none for 0 or less; a huge one is believed up to 2^20 units,
// which the buffer asked with holds (the text, ended where the host ends it, is read whole).
TEST_F(ProbeGui, ExtraDataLengthIsBounded) {
  qx::Gui& gui = add();
  gui.set_extra(0, u"abc");
  // With an answer of 2 the buffer holds one character and the terminator, so "abc" is read as
  // "a". 2^20 is asked for unchanged, while 2^20 + 1 and INTPTR_MAX are both cut to 2^20.
  const struct {
    intptr_t answer;
    const char* report;
    intptr_t asked;  // the length the text is asked with; 0: not asked
  } cases[] = {{0, "extra[0]", 0},
               {-1, "extra[0]", 0},
               {INTPTR_MIN, "extra[0]", 0},
               {2, "extra[1]a", 2},
               {intptr_t{1} << 20, "extra[3]abc", intptr_t{1} << 20},
               {(intptr_t{1} << 20) + 1, "extra[3]abc", intptr_t{1} << 20},
               {INTPTR_MAX, "extra[3]abc", intptr_t{1} << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    gui.set_extra_length(c.answer);
    const size_t mark = host.log().mark();
    gui.message(probe::kReportExtra, 0);
    EXPECT_EQ(gui.text(1), c.report);
    const std::vector<qx::Call> calls = host.log().since(mark, "GUIHOST_GET_EXTRA_DATA");
    // An answer of 0 or less ends after the length call, so the text is never asked for.
    ASSERT_EQ(calls.size(), c.asked != 0 ? 2u : 1u);
    if (c.asked != 0) {
      EXPECT_EQ(calls[1].value, c.asked);
    }
  }
}

// A float is sent in opt with value 0, and an int in value with opt 0. Both slots are checked so
// that a value sent in the wrong one, or in both, is noticed.
TEST_F(ProbeGui, ValueWritesSendTheirArgumentInItsOwnSlot) {
  qx::Gui& gui = add();
  size_t mark = host.log().mark();
  gui.message(probe::kWriteFloatHalf, 2);
  std::vector<qx::Call> calls = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, 2);
  EXPECT_EQ(calls[0].value, 0);
  EXPECT_EQ(calls[0].opt, 0.5f);

  mark = host.log().mark();
  gui.message(probe::kWriteIntSeven, 2);
  calls = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value, 7);
  EXPECT_EQ(calls[0].opt, 0.0f);
}

TEST_F(ProbeGui, AddedPinTakesTheNextIndex) {
  qx::Gui& gui = add();
  const int32_t before = gui.pin_count();
  const size_t mark = host.log().mark();
  gui.message(probe::kAddPin, 0);
  const std::vector<qx::Call> calls = host.log().since(mark, "GUIHOST_ADD_PIN");
  ASSERT_EQ(calls.size(), 1u);
  // This call carries the data type in the index slot and the direction in the value slot. The new
  // pin's own index isn't sent; it equals the old pin count.
  EXPECT_EQ(calls[0].index, DT_FLOAT32);
  EXPECT_EQ(calls[0].value, DR_INPUT);
  EXPECT_EQ(calls[0].text, "Added");
  ASSERT_EQ(gui.pin_count(), before + 1);
  EXPECT_EQ(gui.pins()[before].name, "Added");
}

using ProbeGuiDeathTest = ProbeGui;

TEST_F(ProbeGuiDeathTest, CheckingBuildNeedsAHostCallback) {
  // The threadsafe style runs the test binary again for the child process instead of going on in a
  // plain fork. The callback is null, and the death message must name both qxaudioMaster and
  // QXGUI_base.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const qx::Library& lib = host.load(qx_test::module_path("sdkprobe"));
  EXPECT_DEATH(
      {
        auto* gui = static_cast<QXGUI_struct_base*>(lib.make(0, MODULE_KIND_GUI, nullptr, nullptr));
        gui->dispatcher_entry(gui, GUI_INITIALISE, 0, 0, nullptr, 0.0f);
      },
      "qxaudioMaster.*QXGUI_base");
}

// A C++ exception thrown by a part's handler never reaches the host: the call answers 0 and the
// part works on; one thrown by close() still ends the part (no leak under the sanitizers).
TEST_F(ProbeGui, ExceptionsStayInsideThePart) {
  for (const char* file : {"sdkprobe", "sdkprobe_release", "sdkprobe_second2190"}) {
    SCOPED_TRACE(file);
    qx::Gui& gui = add(file);
    gui.init(false);
    EXPECT_EQ(gui.message(probe::kThrow, 0), 0);
    // An ordinary message after the throw shows that the part still works: 99 is no command, so it
    // is echoed.
    gui.message(99, 3);
    EXPECT_EQ(gui.text(1), "msg 99 3");
    // This only arms the throw. It happens inside GUI_CLOSE, which must still answer 1.
    gui.message(probe::kThrowOnClose, 0);
    EXPECT_EQ(gui.dispatch(GUI_CLOSE), 1);
  }
}

TEST_F(ProbeGui, ReleaseBuildWithoutCallbackAsksNothing) {
  const qx::Library& lib = host.load(qx_test::module_path("sdkprobe_release"));
  auto* gui = static_cast<QXGUI_struct_base*>(lib.make(0, MODULE_KIND_GUI, nullptr, nullptr));
  ASSERT_NE(gui, nullptr);
  // The probe's Initialise tries to report to pin 1 here, so the call can return only if a missing
  // callback is tolerated on the way to the host.
  EXPECT_EQ(gui->dispatcher_entry(gui, GUI_INITIALISE, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(gui->dispatcher_entry(gui, GUI_CLOSE, 0, 0, nullptr, 0.0f), 1);
}

}  // namespace

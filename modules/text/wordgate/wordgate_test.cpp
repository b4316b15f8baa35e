/*
 * Runs the shared text relay cases against this module, then tests what its "DEF TEXT" pin adds to
 * them. The fixture sets a time-out of 3 idle calls, and the tests step the count by hand with
 * idle(), whose result tells how many calls were taken before the count ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "text_relay_cases.h"

namespace {

using text_relay_cases::RelayKind;
using text_relay_cases::TextRelay;
using namespace text_relay_cases;  // pin numbers

const std::string kFile = qx_test::module_path("wordgate");

TEST(Wordgate, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "wordgate", nullptr, true);
  std::vector<qx_checks::PinRow> rows = text_relay_cases::RelayPinRows();
  // "DEF TEXT" follows the shared relay rows, which makes it the last pin of the table.
  rows.push_back({"DEF TEXT", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION, false});
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile), rows);
}

TEST(Wordgate, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

// The receiving pin gets "DEF TEXT" at the end of the time-out.
INSTANTIATE_TEST_SUITE_P(Wordgate, TextRelay,
                         testing::Values(RelayKind{"wordgate", "fallback", true}));

class Gate : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("wordgate");
    m->start();
    gui().set_int(kTimeOut, 3);
  }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

TEST_F(Gate, TheDefaultTextIsCutToTwoHundredFiftyFiveCharactersOnlyAtTheTimeout) {
  // 254 + 3 + 43 = 300 characters. The 255-character limit falls on "x", so a cut one place off
  // would show as a missing "x" or an extra "y".
  const std::string def = std::string(254, 'd') + "xyz" + std::string(43, 'e');  // 300
  gui().set_text(kDefText, def);
  EXPECT_EQ(gui().text(kOutput), def);
  // With a time-out of 1, a single idle call after the pass brings the fallback.
  gui().set_int(kTimeOut, 1);
  gui().set_text(kInput, "passed");
  gui().idle();
  EXPECT_EQ(gui().text(kOutput), std::string(254, 'd') + "x");
}

TEST_F(Gate, ADefaultTextChangeWritesOutputAtOnceInEveryMode) {
  // MODE 0: only "OUTPUT" is written, and a running count goes on.
  gui().set_text(kInput, "passed");
  gui().idle(2);
  size_t mark = host.log().mark();
  gui().set_text(kDefText, "def");
  std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_TEXT");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].index, kOutput);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_IDLE"), 0u);
  // The time-out is 3 and two idle calls are already spent, so one is left. A restarted count
  // would give 3.
  EXPECT_EQ(gui().idle(10), 1);

  // MODE 1: the write's notification passes the text on to "INPUT" and starts the count.
  gui().set_int(kMode, 1);
  // In MODE 1 a text set on "INPUT" stays there, which makes it a marker that only the pass from
  // "OUTPUT" can replace.
  gui().set_text(kInput, "left alone");
  mark = host.log().mark();
  gui().set_text(kDefText, "new");
  EXPECT_EQ(gui().text(kOutput), "new");
  EXPECT_EQ(gui().text(kInput), "new");
  EXPECT_EQ(host.log().since(mark, "GUIHOST_SET_IDLE").at(0).index, 1);
  EXPECT_EQ(gui().idle(10), 3);
  EXPECT_EQ(gui().text(kInput), "new");  // the fallback is "DEF TEXT" itself
}

}  // namespace

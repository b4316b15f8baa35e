/*
 * Follows a text through the built enginewords module in a simulated host: from the panel input
 * over the shared pin "GUI 2 DSP" into the DSP part and out of its output. GUI writes are checked
 * in the host log, and texts sent by the DSP part in its own record. The DSP part sends only while
 * it is run, so a test sets a text, runs a block and then looks at that record.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("enginewords");

// GUI indexes count all three pins, DSP ids only the two that the DSP part has. The output is
// therefore pin 2 on one side and id 1 on the other, and the two enums must not be mixed.
enum { kGuiToDsp = 0, kTextIn = 1, kTextOut = 2 };  // GUI pins (declared indexes)
enum { kGuiToDspId = 0, kTextOutId = 1 };           // DSP pin ids

using qx_checks::TextWrites;

TEST(Enginewords, EntryFactsAndPins) {
  qx_checks::ExpectThirdMakerEntry(kFile, "MWR GuiText2Text", nullptr);
  qx_checks::ExpectThirdMakerAbout(kFile, "MWR GuiText To Text - v1.1.0", true,
                                   "Transmits incoming gui text to dsp pins.");
  qx::Host host;
  qx::Instance& m = host.add(kFile);
  qx_checks::ExpectPinTable(m, {{"GUI 2 DSP", DR_INPUT, DT_STRING, nullptr, nullptr, 0x28500, true},
                                {"Text", DR_INPUT, DT_STRING, nullptr, nullptr, 0x20400, false},
                                {"Text", DR_OUT, DT_STRING, nullptr, nullptr, 0x20000, true}});
  m.dsp().open();
  EXPECT_EQ(m.dsp().id_of(kGuiToDsp), kGuiToDspId);
  EXPECT_EQ(m.dsp().id_of(kTextOut), kTextOutId);
  EXPECT_EQ(m.dsp().id_of(kTextIn), -1);
}

TEST(Enginewords, DspPartInstallsItsProcessFirstAndSleeps) {
  qx_checks::ExpectStubOpenOrder(kFile, false);
  qx::Host host;
  host.set_process_sleepers(true);
  qx::Instance& m = host.add(kFile, 0, qx::Parts::DspOnly);
  // Set before open to show that opening replaces a stored text with the empty one.
  m.dsp().set_text(kGuiToDspId, "stored");
  m.dsp().open();
  EXPECT_EQ(m.dsp().read_text(kGuiToDspId), "");  // open sets the empty text
  qx_checks::ExpectSleepingBlocks(host, m);       // its first call delivers open's state report
  ASSERT_EQ(m.dsp().texts().size(), 1u);
  EXPECT_EQ(m.dsp().texts()[0].pin, kTextOutId);
  EXPECT_EQ(m.dsp().texts()[0].text, "");
}

class EnginewordsTest : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(qx_test::module_path("enginewords"));
    m->start();
    // Lets the state report from opening go out first, so the texts counted in a test come from
    // its own actions.
    m->dsp().run(64);
  }
  TextWrites writes(size_t mark) const { return qx_checks::TextWritesSince(host, *m, mark); }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

TEST_F(EnginewordsTest, APanelTextLeavesTheDspOutput) {
  // The empty text is in the list because it must be sent like the others, and "caf\xE9" because a
  // byte above 127 must arrive unchanged.
  for (const std::string text : {"first", "caf\xE9", "", "again"}) {
    SCOPED_TRACE(text);
    const size_t mark = host.log().mark();
    const size_t sent = m->dsp().texts().size();
    gui().set_text(kTextIn, text);
    // One write; its echo is ignored.
    EXPECT_EQ(writes(mark), (TextWrites{{kGuiToDsp, text}}));
    m->dsp().run(64);
    ASSERT_EQ(m->dsp().texts().size(), sent + 1);
    EXPECT_EQ(m->dsp().texts().back().pin, kTextOutId);
    EXPECT_EQ(m->dsp().texts().back().text, text);
    // The output "Text" is no panel pin: the text leaves the DSP part and does not come back
    // into the GUI part.
    EXPECT_EQ(gui().text(kTextOut), "");
  }
}

TEST_F(EnginewordsTest, NoticesOfOtherPinsLeaveTheGuardDown) {
  // Index 7 belongs to no pin. After each foreign notice a text on the input must still get
  // through, which fails if the guard stays raised.
  for (int pin : {int{kGuiToDsp}, int{kTextOut}, 7}) {
    SCOPED_TRACE(pin);
    size_t mark = host.log().mark();
    gui().notify(pin);
    EXPECT_TRUE(writes(mark).empty());
    mark = host.log().mark();
    gui().set_text(kTextIn, "after " + std::to_string(pin));
    EXPECT_EQ(writes(mark), (TextWrites{{kGuiToDsp, "after " + std::to_string(pin)}}));
  }
}

TEST_F(EnginewordsTest, AStateReportOfTheOutputSendsNothing) {
  const size_t sent = m->dsp().texts().size();
  // A report for the output's own id must be ignored; only reports of "GUI 2 DSP" send a text.
  m->dsp().queue_event(qx_checks::PinStatusEvent(host.clock(), kTextOutId, ST_ONE_CHANGE));
  m->dsp().run(64);
  EXPECT_EQ(m->dsp().texts().size(), sent);
}

TEST_F(EnginewordsTest, DisconnectingThePanelInputEmptiesBothPanelTexts) {
  gui().set_text(kTextIn, "abc");
  size_t mark = host.log().mark();
  gui().disconnect(kTextIn);
  // The shared pin is emptied before the input. That write is what brings the empty text to the
  // DSP output in the next block.
  EXPECT_EQ(writes(mark), (TextWrites{{kGuiToDsp, ""}, {kTextIn, ""}}));  // echoes ignored
  m->dsp().run(64);
  EXPECT_EQ(m->dsp().texts().back().text, "");

  gui().set_text(kTextIn, "abc");
  mark = host.log().mark();
  // Only disconnecting the input has an effect; the other two pins, and new connections on all
  // three, must leave the texts alone.
  for (int pin : {kGuiToDsp, kTextOut}) gui().disconnect(pin);
  for (int pin : {kGuiToDsp, kTextIn, kTextOut}) gui().connect(pin);
  EXPECT_TRUE(writes(mark).empty());
  EXPECT_EQ(gui().text(kTextIn), "abc");
}

TEST_F(EnginewordsTest, InitialiseEmptiesThePinsOnANewInstanceOnly) {
  gui().set_text(kTextIn, "abc");
  size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_TRUE(writes(mark).empty());
  gui().init(false);
  // The mark is still the one from before init(true), so these three writes, in pin order, are all
  // that both calls made together.
  EXPECT_EQ(writes(mark), (TextWrites{{kGuiToDsp, ""}, {kTextIn, ""}, {kTextOut, ""}}));
  EXPECT_FALSE(gui().idle_on());
}

}  // namespace

/*
 * Loads the panelwords module into a test host and follows a text along its path: from the DSP
 * input to the private DSP output, across to the panel pin of the same name, and from there to the
 * panel output. The fixture sets up the route before it runs a block, so a text that arrives later
 * can reach the panel. The tests take a mark in the host log, act, and compare the writes logged
 * since, because the order and number of writes matter as much as the final texts.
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

const std::string kFile = qx_test::module_path("panelwords");

enum { kOut = 0, kIn = 1, kTextIn = 2, kTextOut = 3 };  // GUI pins (declared indexes)
enum { kOutId = 0, kTextInId = 1 };                     // DSP pin ids

using qx_checks::TextWrites;

TEST(Panelwords, EntryFactsAndPins) {
  qx_checks::ExpectThirdMakerEntry(kFile, "MWR Text2GuiText", nullptr);
  qx_checks::ExpectThirdMakerAbout(kFile, "MWR Text To GuiText - v1.0.1", false,
                                   "Transmits incoming text to gui pins.");
  qx::Host host;
  qx::Instance& m = host.add(kFile);
  qx_checks::ExpectPinTable(
      m, {{"DSP 2 GUI - Out", DR_OUT, DT_STRING, nullptr, nullptr, 0x30100, true},
          {"DSP 2 GUI - In", DR_INPUT, DT_STRING, nullptr, nullptr, 0x30500, false},
          {"Text", DR_INPUT, DT_STRING, nullptr, nullptr, 0x20000, true},
          {"Text", DR_OUT, DT_STRING, nullptr, nullptr, 0x20400, false}});
  m.dsp().open();
  // DSP ids number only the pins that belong to the DSP part: declared pins 0 and 2 become ids 0
  // and 1, and the two panel pins give -1. Calls on the DSP side therefore take ids, while calls
  // on the panel take declared indexes.
  EXPECT_EQ(m.dsp().id_of(kOut), kOutId);
  EXPECT_EQ(m.dsp().id_of(kTextIn), kTextInId);
  EXPECT_EQ(m.dsp().id_of(kIn), -1);
  EXPECT_EQ(m.dsp().id_of(kTextOut), -1);
}

TEST(Panelwords, DspPartInstallsItsProcessFirstAndSleeps) {
  qx_checks::ExpectStubOpenOrder(kFile, false);
  qx::Host host;
  host.set_process_sleepers(true);
  qx::Instance& m = host.add(kFile, 0, qx::Parts::DspOnly);
  m.dsp().open();
  qx_checks::ExpectSleepingBlocks(host, m);
  EXPECT_EQ(m.dsp().read_text(kOutId), "");  // open offers the empty text
}

class PanelwordsTest : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(qx_test::module_path("panelwords"));
    m->start();
    // The host hands "DSP 2 GUI - Out" to the panel pin "DSP 2 GUI - In".
    m->dsp().route_text(kOutId, kIn);
    // This block delivers the report made by open, so a test starts with one text already sent and
    // has to count from there.
    m->dsp().run(64);
  }
  TextWrites writes(size_t mark) const { return qx_checks::TextWritesSince(host, *m, mark); }
  // A new text on the DSP input "Text", delivered with the next block.
  void arrive(const std::string& text) {
    m->dsp().set_text(kTextInId, text);
    m->dsp().run(64);
  }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

TEST_F(PanelwordsTest, ADspTextReachesThePanelOutput) {
  // ASSERT stops the test here if nothing was sent, since the lines below index the first element.
  ASSERT_EQ(m->dsp().texts().size(), 1u);  // open's state report sent the empty input text
  EXPECT_EQ(m->dsp().texts()[0].pin, kOutId);
  EXPECT_EQ(m->dsp().texts()[0].text, "");

  const size_t mark = host.log().mark();
  // The byte E9 lies outside ASCII and must pass unchanged. The space after it also ends the hex
  // escape, which would otherwise take in a following hex digit.
  arrive("caf\xE9 au lait");
  ASSERT_EQ(m->dsp().texts().size(), 2u);
  EXPECT_EQ(m->dsp().texts()[1].pin, kOutId);
  EXPECT_EQ(m->dsp().texts()[1].text, "caf\xE9 au lait");
  EXPECT_EQ(m->dsp().read_text(kOutId), "caf\xE9 au lait");  // offered on the private output
  EXPECT_EQ(gui().text(kIn), "caf\xE9 au lait");
  EXPECT_EQ(gui().text(kTextOut), "caf\xE9 au lait");
  // One write; its notice finds no connection change and does nothing.
  EXPECT_EQ(writes(mark), (TextWrites{{kTextOut, "caf\xE9 au lait"}}));
}

TEST_F(PanelwordsTest, EveryStateReportOfTheInputSends) {
  arrive("x");
  // The text stays "x" throughout, so each extra send comes from the state report alone and not
  // from a change of content.
  for (int32_t state : {ST_STREAMING, ST_STATIC, ST_ONE_CHANGE}) {
    const size_t before = m->dsp().texts().size();
    m->dsp().set_state(kTextInId, state);
    m->dsp().run(64);
    ASSERT_EQ(m->dsp().texts().size(), before + 1) << state;
    EXPECT_EQ(m->dsp().texts().back().text, "x");
  }
  // A report of the output pin sends nothing.
  const size_t before = m->dsp().texts().size();
  m->dsp().queue_event(qx_checks::PinStatusEvent(host.clock(), kOutId, ST_ONE_CHANGE));
  m->dsp().run(64);
  EXPECT_EQ(m->dsp().texts().size(), before);
}

TEST_F(PanelwordsTest, AfterAConnectionChangeTheNextOutputNoticeEmptiesBothPanelTexts) {
  for (bool disconnect : {false, true}) {
    SCOPED_TRACE(disconnect ? "disconnect" : "connect");
    // Refills both panel texts, so that the emptying below is visible in the second pass too.
    arrive("abc");
    if (disconnect) {
      gui().disconnect(kTextOut);
    } else {
      gui().connect(kIn);
    }
    size_t mark = host.log().mark();
    gui().notify(kTextOut);
    // pin 3, then pin 1; the notice of pin 1's write copies it (now empty) to pin 3.
    EXPECT_EQ(writes(mark), (TextWrites{{kTextOut, ""}, {kIn, ""}, {kTextOut, ""}}));
    EXPECT_EQ(gui().text(kIn), "");
    EXPECT_EQ(gui().text(kTextOut), "");
    mark = host.log().mark();
    gui().notify(kTextOut);  // once only
    EXPECT_TRUE(writes(mark).empty());
  }
}

TEST_F(PanelwordsTest, AnInputNoticeAfterAConnectionChangeClearsTheFlagInstead) {
  gui().connect(kTextOut);
  size_t mark = host.log().mark();
  // The text arrives as a notice of pin 1, which copies it to pin 3 and drops the pending flag.
  // The echo of that write then finds no flag, which leaves one write instead of an emptying.
  arrive("new");
  EXPECT_EQ(writes(mark), (TextWrites{{kTextOut, "new"}}));
  mark = host.log().mark();
  gui().notify(kTextOut);
  EXPECT_TRUE(writes(mark).empty());
  EXPECT_EQ(gui().text(kTextOut), "new");
}

TEST_F(PanelwordsTest, NoticesOfTheOtherPinsWriteNothing) {
  arrive("abc");
  const size_t mark = host.log().mark();
  // The int{} casts give the list a single element type, without which it could not be deduced
  // from enumerators mixed with 9. Pin 9 lies past the four declared pins and must be ignored as
  // well.
  for (int pin : {int{kOut}, int{kTextIn}, int{kTextOut}, 9}) gui().notify(pin);
  EXPECT_TRUE(writes(mark).empty());
}

TEST_F(PanelwordsTest, InitialiseEmptiesThePanelTextsOnANewInstanceOnly) {
  arrive("abc");
  size_t mark = host.log().mark();
  // Here the write to pin 1 is not copied on to pin 3, so two writes are logged, against three
  // after a connection change.
  gui().init(false);
  EXPECT_EQ(writes(mark), (TextWrites{{kTextOut, ""}, {kIn, ""}}));  // echoes ignored

  arrive("abc");
  // Leaves a connection change pending. If init(true) kept it, the notice below would empty both
  // texts.
  gui().connect(kTextOut);
  mark = host.log().mark();
  gui().init(true);  // writes nothing, and forgets the connection change
  gui().notify(kTextOut);
  EXPECT_TRUE(writes(mark).empty());
  EXPECT_EQ(gui().text(kTextOut), "abc");
  EXPECT_FALSE(gui().idle_on());
}

}  // namespace

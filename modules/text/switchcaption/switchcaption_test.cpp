/*
 * Drives the switchcaption label on a test host: the tests fill the two lists, turn bool pins on
 * or off and read the label from both output pins. A pin turning on joins the list elements at its
 * own position and starts an idle count, after which the default text returns. Both lists must
 * hold some text before anything is written, so each test sets them up first or relies on the
 * commas that initialising puts there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("switchcaption");
// The values must follow the module's pin table: five head pins from 0 to 4, sixteen bools from 5
// to 20, then the default text and the time out.
enum Pin {
  kDescription = 0,
  kSelection = 1,
  kOutA = 2,
  kOutB = 3,
  kClear = 4,
  kFirstValue = 5,
  kLastValue = 20,
  kDefault = 21,
  kTimeOut = 22
};
const std::string kSixteenCommas(16, ',');

TEST(Switchcaption, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "switchcaption", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile),
      qx_checks::LabelPinRows({{"Description", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"Selection", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"Output", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"Output", DR_OUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"Clear", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false}},
                              {"Bool", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false}));
}

TEST(Switchcaption, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class SwitchCaption : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile, 0, qx::Parts::Both);
    gui().init(false);
  }
  qx::Gui& gui() { return m->gui(); }
  void lists(const std::string& description, const std::string& selection) {
    gui().set_text(kDescription, description);
    gui().set_text(kSelection, selection);
  }
  // Both outputs must hold the same text.
  std::string label() {
    EXPECT_EQ(gui().text(kOutA), gui().text(kOutB));
    return gui().text(kOutA);
  }
  qx::Instance* m = nullptr;
};

TEST_F(SwitchCaption, InitialiseFillsOnlyItsTwoListsAndTheDefaultText) {
  EXPECT_EQ(gui().text(kDescription), kSixteenCommas);
  EXPECT_EQ(gui().text(kSelection), kSixteenCommas);
  EXPECT_EQ(gui().text(kDefault), "default text");
  // The echo of that write shows it; the first output pin is no list.
  EXPECT_EQ(label(), "default text");
  EXPECT_FALSE(gui().idle_on());
  // With every element empty a pin turning on writes the empty text, and the count starts.
  gui().set_text(kOutA, "x");
  gui().set_text(kOutB, "x");
  gui().set_bool(kFirstValue, true);
  EXPECT_EQ(label(), "");
  EXPECT_TRUE(gui().idle_on());
}

TEST_F(SwitchCaption, APinTurningOnShowsItsDescriptionAndSelection) {
  // The third description is empty and the selection has only two elements. A missing element
  // reads as empty, so the fourth pin shows "16=" alone.
  lists("Osc=,Filter=,,16=", "saw,lowpass");
  gui().set_bool(kFirstValue, true);
  EXPECT_EQ(label(), "Osc=saw");
  gui().set_bool(kFirstValue + 1, true);
  EXPECT_EQ(label(), "Filter=lowpass");
  gui().set_bool(kFirstValue + 3, true);
  EXPECT_EQ(label(), "16=");
  // Fifteen commas put "last" in the sixteenth element, the one for pin 20. The first selection
  // element is 150 characters long and is shown cut to 100.
  lists(std::string(15, ',') + "last", std::string(150, 's'));
  gui().set_bool(kLastValue, true);
  EXPECT_EQ(label(), "last");
  gui().set_bool(kFirstValue, true);
  EXPECT_EQ(label(), std::string(100, 's'));
}

TEST_F(SwitchCaption, APinTurningOffWritesNothingAndLeavesTheCount) {
  lists("a,b", "1,2");
  gui().set_text(kDefault, "rest");
  gui().set_int(kTimeOut, 3);
  gui().set_bool(kFirstValue, true);
  // Two idle calls pass before the pins turn off. If that restarted or stopped the count, the
  // default would not return two calls later.
  EXPECT_EQ(gui().idle(2), 2);
  const size_t mark = host.log().mark();
  gui().set_bool(kFirstValue, false);
  gui().set_bool(kFirstValue + 1, false);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_IDLE"), 0u);
  EXPECT_EQ(label(), "a1");
  // The count started by the pin turning on runs on: the default returns on idle call 4.
  EXPECT_EQ(gui().idle(10), 2);
  EXPECT_EQ(label(), "rest");
}

TEST_F(SwitchCaption, NeedsOnlyDescriptionAndSelection) {
  lists("a", "b");
  gui().set_text(kOutA, "");  // an empty first output is no list
  gui().set_bool(kFirstValue, true);
  EXPECT_EQ(label(), "ab");
  for (int empty : {kDescription, kSelection}) {
    SCOPED_TRACE(empty);
    // Restores the list emptied by the previous pass, so that only one is empty at a time.
    lists("a", "b");
    // A wholly empty list blocks the label, unlike a list of commas, whose elements are merely
    // empty.
    gui().set_text(empty, "");
    const size_t mark = host.log().mark();
    // This and the next two lines try the three changes that otherwise write the label: a pin
    // turning on, Clear at 0 and a new default text.
    gui().set_bool(kFirstValue + 1, true);
    gui().set_int(kClear, 0);
    gui().set_text(kDefault, "other");
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  }
}

TEST_F(SwitchCaption, ClearDefaultTextAndTimeOutUseTheirPins) {
  lists("a", "b");
  gui().set_text(kDefault, "rest");
  EXPECT_EQ(label(), "rest");
  gui().set_int(kTimeOut, 1);
  EXPECT_EQ(label(), "rest");
  gui().set_bool(kFirstValue, true);
  EXPECT_EQ(label(), "ab");
  // Clear acts when it goes to 0: turning it on leaves the label, and turning it off brings the
  // default back.
  gui().set_bool(kClear, true);
  EXPECT_EQ(label(), "ab");
  gui().set_bool(kClear, false);
  EXPECT_EQ(label(), "rest");

  gui().set_bool(kFirstValue, false);
  gui().set_bool(kFirstValue, true);
  // Taken after the pin has written "ab", so only the writes of the returning default are counted.
  const size_t mark = host.log().mark();
  // The default returns one call after the time out value: 1 gives call 2, just as 3 gives call 4
  // above. Idle calls then stop, so only 2 of the 10 are made.
  EXPECT_EQ(gui().idle(10), 2);
  EXPECT_EQ(label(), "rest");
  std::vector<intptr_t> written;
  for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_TEXT"))
    written.push_back(c.index);
  EXPECT_EQ(written, (std::vector<intptr_t>{kOutA, kOutB}));
}

}  // namespace

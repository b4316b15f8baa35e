/*
 * Runs the built choicecaption module in a simulated host and reads its behaviour back through pin
 * texts, idle state and the host's call log. Two plain tests cover the entry facts, the pin table
 * and the DSP stub; the rest share a fixture that adds a module with both parts and initialises it
 * as a new one. A typical test writes the three lists, sets a value pin, then compares the label
 * read from both outputs. Where the number or order of writes matters, a mark is taken in the log
 * first, so that earlier writes are not counted.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "label_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("choicecaption");
enum Pin {
  kDescription = 0,
  kTrue = 1,
  kFalse = 2,
  kOutA = 3,
  kOutB = 4,
  kClear = 5,
  // The sixteen value pins follow the six head pins, so pin p uses list element p - 6, counted
  // from 0: pin 7 takes the second element and pin 21 the sixteenth.
  kFirstValue = 6,
  kLastValue = 21,
  kDefault = 22,
  kTimeOut = 23
};
// The text a new module puts into each empty list. It is not empty itself, which matters because
// one empty list stops the module from reacting at all.
const std::string kSixteenCommas(16, ',');

TEST(Choicecaption, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "choicecaption", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile),
      qx_checks::LabelPinRows({{"Description", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"True", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"False", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"Output", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"Output", DR_OUT, DT_STRING, nullptr, nullptr, ui, false},
                               {"Clear", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false}},
                              {"Float", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false}));
}

TEST(Choicecaption, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class ChoiceCaption : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile, 0, qx::Parts::Both);
    // The flag false stands for a new instance: this call fills the lists and the default text
    // that the first test reads back.
    gui().init(false);
  }
  qx::Gui& gui() { return m->gui(); }
  // Writes all three lists, so a test or a loop pass does not inherit a list from the one before.
  void lists(const std::string& description, const std::string& yes, const std::string& no) {
    gui().set_text(kDescription, description);
    gui().set_text(kTrue, yes);
    gui().set_text(kFalse, no);
  }
  // Both outputs must hold the same text.
  std::string label() {
    EXPECT_EQ(gui().text(kOutA), gui().text(kOutB));
    return gui().text(kOutA);
  }
  qx::Instance* m = nullptr;
};

TEST_F(ChoiceCaption, InitialiseFillsEmptyListsAndTheDefaultText) {
  for (int pin : {kDescription, kTrue, kFalse}) EXPECT_EQ(gui().text(pin), kSixteenCommas) << pin;
  EXPECT_EQ(gui().text(kDefault), "default text");
  EXPECT_EQ(label(), "default text");  // the echo of that write shows it
  EXPECT_FALSE(gui().idle_on());
  // With every element empty a value label is the empty text, and the count starts.
  gui().set_text(kOutA, "x");
  // Both outputs are overwritten first, so the empty label below must come from the module and not
  // from an earlier state.
  gui().set_text(kOutB, "x");
  gui().set_float(kFirstValue, 1.0f);
  EXPECT_EQ(label(), "");
  EXPECT_TRUE(gui().idle_on());
}

struct ChoiceCase {
  const char* description;
  const char* yes;
  const char* no;
  int pin;
  float value;
  const char* label;
};

// Each row is one change of one value pin. In the first, pin 7 selects element 1 of each list, and
// 1.0 reaches the 0.5 threshold: "Filter=" and "on" give "Filter=on". Pin 8 asks for a third
// element that neither list has, so both parts are empty.
TEST_F(ChoiceCaption, ShowsTheDescriptionAndTheChosenText) {
  const ChoiceCase cases[] = {
      {"Osc=,Filter=", "on,on", "off,off", 7, 1.0f, "Filter=on"},
      {"Osc=,Filter=", "on,on", "off,off", 6, 0.0f, "Osc=off"},
      {"Osc=,Filter=", "on,on", "off,off", 8, 1.0f, ""},
      {"d", "y", "n", 6, 0.5f, "dy"},
      {"d", "y", "n", 6, 0.49999f, "dn"},
      {"d", "y", "n", 6, NAN, "dn"},
      {"d", "y", "n", 6, -1.0f, "dn"},
      {"d", "y", "n", 6, -INFINITY, "dn"},
      {"d", "y", "n", 6, INFINITY, "dy"},
      {"d,e", "y", "n", 7, 1.0f, "e"},           // no "True" element: the description alone
      {"d", ",y", ",n", 7, 0.0f, "n"},           // no description element: the chosen text alone
      {" a ", " b ", " c ", 6, 0.0f, " a  c "},  // nothing is trimmed
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", ",,,,,,,,,,,,,,,T", ",", kLastValue, 1.0f, "16T"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.description) + " | " + c.yes + " | " + c.no + " @" +
                 std::to_string(c.value));
    lists(c.description, c.yes, c.no);
    gui().set_float(c.pin, c.value);
    EXPECT_EQ(label(), c.label);
  }
}

// The limit holds for each part, not for the joined label: 150 and 120 characters are cut to 100
// each and give a label of 200.
TEST_F(ChoiceCaption, ElementsShowOnlyTheirFirstHundredCharacters) {
  lists(std::string(150, 'd'), std::string(120, 'y'), "n");
  gui().set_float(kFirstValue, 1.0f);
  EXPECT_EQ(label(), std::string(100, 'd') + std::string(100, 'y'));
}

TEST_F(ChoiceCaption, AnEmptyListDisablesEveryNotification) {
  for (int empty : {kDescription, kTrue, kFalse}) {
    SCOPED_TRACE(empty);
    lists("d", "y", "n");
    // Emptied after lists() has filled all three, so exactly one list is empty in each pass. The
    // mark comes after it, which leaves these preparing writes out of the count.
    gui().set_text(empty, "");
    const size_t mark = host.log().mark();
    gui().set_float(kFirstValue, 1.0f);
    gui().set_int(kClear, 0);
    gui().set_text(kDefault, "other");
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
    EXPECT_FALSE(gui().idle_on());
  }
}

TEST_F(ChoiceCaption, ClearDefaultTextAndTimeOutUseTheirPins) {
  lists("d", "y", "n");
  gui().set_text(kDefault, "rest");
  EXPECT_EQ(label(), "rest");
  gui().set_int(kTimeOut, 2);  // a new time-out writes nothing
  EXPECT_EQ(label(), "rest");
  gui().set_float(kFirstValue, 1.0f);
  EXPECT_EQ(label(), "dy");
  // Only a Clear value of 0 brings the default text back; the 1 before it leaves the label alone.
  gui().set_int(kClear, 1);
  EXPECT_EQ(label(), "dy");
  gui().set_int(kClear, 0);
  EXPECT_EQ(label(), "rest");

  gui().set_float(kFirstValue, 0.0f);
  // With a time-out of 2 the label outlasts two idle calls. The third restores the default text
  // and switches idle calls off, so only 1 of the 10 calls offered next is taken.
  EXPECT_EQ(gui().idle(2), 2);
  EXPECT_EQ(label(), "dn");
  EXPECT_EQ(gui().idle(10), 1);
  EXPECT_EQ(label(), "rest");
  EXPECT_FALSE(gui().idle_on());
}

TEST_F(ChoiceCaption, WritesTheLabelToBothOutputsInOrderThenStartsTheCount) {
  lists("d", "y", "n");
  const size_t mark = host.log().mark();
  // Pin 9 selects element 3, which the one-element lists lack. The label is therefore empty, yet
  // both outputs are still written and the count still starts.
  gui().set_float(kFirstValue + 3, 1.0f);
  std::vector<std::string> order;
  for (const qx::Call& c : host.log().since(mark, qx::Filter().only(qx::Dir::ToHost))) {
    if (c.name == "GUIHOST_SET_PIN_TEXT" || c.name == "GUIHOST_SET_IDLE")
      order.push_back(c.name + " " + std::to_string(c.index));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"GUIHOST_SET_PIN_TEXT 3", "GUIHOST_SET_PIN_TEXT 4",
                                             "GUIHOST_SET_IDLE 1"}));
}

}  // namespace

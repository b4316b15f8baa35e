/*
 * Drives the selector through its panel pins and checks which side's text is passed, in what
 * order, and what the choice list shows. A typical test starts an instance with a given pin count,
 * fills the inputs, takes a log mark and then changes one pin, so that only the writes of that
 * change are compared. The pin count matters throughout: four pins are not listed inputs (three
 * fixed ones and one spare repeat), and the rest set the length of the numbered list.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "selector_checks.h"

namespace {

const std::string kFile = qx_test::module_path("wordselector");
// Choice c stands for pin 3 + c. The input names fit the default count of 8; with 7 pins, pin 6 is
// the spare repeat instead of an input.
enum Pin { kOut = 0, kChoice = 1, kRightToLeft = 2, kIn0 = 3, kIn1, kIn2, kIn3, kSpare };
using Writes = std::vector<std::pair<intptr_t, std::string>>;

TEST(Wordselector, EntryFactsAndPins) {
  qx_checks::ExpectSecondMakerEntry(kFile, "wordselector", "2.0", "wordselector module v2.0", 2210);
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            qx_checks::SelectorPins("Text Out", "Text In", DT_STRING));
}

TEST(Wordselector, DspPartIsThePanelStub) {
  qx_checks::ExpectPanelStub(kFile);
  qx_checks::ExpectStubOpenOrder(kFile, true);
}

class WordselectorGui : public qx_test::HostTest {
 protected:
  // Five "Text In" pins in all by default (pin count 8): inputs 0 to 3 are pins 3 to 6.
  void Start(int32_t pin_count = 8) { m = &qx_checks::StartSelector(host, kFile, pin_count); }
  qx::Gui& gui() { return m->gui(); }
  // The module's text writes since `mark`, in order.
  Writes TextWrites(size_t mark) {
    // Filtered by the current instance, because a test may call Start more than once on the same
    // host.
    Writes w;
    for (const qx::Call& c :
         host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_TEXT").of(m->number())))
      w.emplace_back(c.index, c.text);
    return w;
  }
  void Inputs(const std::vector<std::string>& texts) {
    // These are ordinary changes: on a new instance choice 0 is active, so the first text also
    // goes to "Text Out". Take a log mark after this call, not before.
    for (size_t i = 0; i < texts.size(); ++i)
      gui().set_text(kIn0 + static_cast<int32_t>(i), texts[i]);
  }
  qx::Instance* m = nullptr;
};

TEST_F(WordselectorGui, NumberedListFollowsTheInputCount) {
  struct Case {
    int32_t pin_count;
    // The list has pin count - 4 entries but never fewer than one: 8 gives 0 to 3, 6 gives 0 and
    // 1, and both 4 and 3 still give "0".
    const char* list;
  } const cases[] = {{8, "0,1,2,3"}, {4, "0"}, {5, "0"}, {6, "0,1"}, {3, "0"}};
  for (const Case& c : cases) {
    Start(c.pin_count);
    EXPECT_EQ(gui().extra_text(kChoice), c.list) << c.pin_count;
  }
}

TEST_F(WordselectorGui, ACountChangeRebuildsTheListAtTheNextNotice) {
  Start(8);
  gui().set_pin_count(10);
  EXPECT_EQ(gui().extra_text(kChoice), "0,1,2,3");
  // The value does not change; the write serves as the notice that makes the module look at the
  // count again: 10 - 4 = 6 entries.
  gui().set_bool(kRightToLeft, false);
  EXPECT_EQ(gui().extra_text(kChoice), "0,1,2,3,4,5");
}

TEST_F(WordselectorGui, ExtraTextIsTheChoiceListSetBackAtEveryNotice) {
  Start();
  gui().set_extra(kChoice, std::string("red,green,blue"));
  for (int round = 0; round < 2; ++round) {
    gui().set_pin_count(9 + round);  // a new count leaves the module's own list alone
    const size_t mark = host.log().mark();
    // Input 1 is not the chosen one, so no text is passed, yet the notice still sets the list. The
    // text differs in each round.
    gui().set_text(kIn1, "x" + std::to_string(round));
    const std::vector<qx::Call> sets =
        host.log().since(mark, qx::Filter("GUIHOST_SET_EXTRA_DATA").of(m->number()));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].index, kChoice);
    EXPECT_EQ(sets[0].value, 0);
    EXPECT_EQ(sets[0].text, "red,green,blue");
  }
  // Back to the numbered list once the extra text is empty.
  gui().set_extra(kChoice, std::string());
  gui().set_text(kIn1, "y");
  // The loop left the count at 10, hence six entries.
  EXPECT_EQ(gui().extra_text(kChoice), "0,1,2,3,4,5");
}

TEST_F(WordselectorGui, ChoiceListIsReadInTheSystemCodePageAndCutAt1023Bytes) {
  Start();
  // In Windows-1252 the accented letter is the single byte E9, and U+4E00 has no byte and becomes
  // "?". The lengths 1023 and 1500 stand at and beyond the limit.
  struct Case {
    std::u16string extra;
    std::string list;
  } const cases[] = {
      {u"caf\u00e9,\u4e00", "caf\xe9,?"},
      {std::u16string(1023, u'a'), std::string(1023, 'a')},
      {std::u16string(1500, u'b'), std::string(1023, 'b')},
  };
  for (const Case& c : cases) {
    gui().set_extra(kChoice, c.extra);
    gui().set_bool(kRightToLeft, false);
    EXPECT_EQ(gui().extra_text(kChoice), c.list);
  }
}

TEST_F(WordselectorGui, LeftToRightChoiceTakesTheInputThenBothSidesFollow) {
  Start();
  Inputs({"zero", "one", "two", "three"});
  size_t mark = host.log().mark();
  gui().set_int(kChoice, 2);
  // Only the output is written; with this direction the inputs that are not chosen keep their
  // texts.
  EXPECT_EQ(TextWrites(mark), (Writes{{kOut, "two"}}));

  mark = host.log().mark();
  gui().set_text(kIn2, "new");
  EXPECT_EQ(TextWrites(mark), (Writes{{kOut, "new"}}));

  mark = host.log().mark();
  gui().set_text(kOut, "back");
  EXPECT_EQ(TextWrites(mark), (Writes{{kIn2, "back"}}));
  EXPECT_EQ(gui().text(kIn0), "zero");
  EXPECT_EQ(gui().text(kIn1), "one");
  EXPECT_EQ(gui().text(kIn3), "three");

  // Other inputs pass nothing.
  mark = host.log().mark();
  gui().set_text(kIn0, "other");
  EXPECT_TRUE(TextWrites(mark).empty());
}

TEST_F(WordselectorGui, RightToLeftChoiceGivesTheOutputToTheNewInputAndEmptiesTheOthers) {
  Start();
  Inputs({"zero", "one", "two", "three"});
  gui().set_bool(kRightToLeft, true);
  gui().set_text(kOut, "X");  // choice 0: goes to pin 3
  ASSERT_EQ(gui().text(kIn0), "X");
  const size_t mark = host.log().mark();
  gui().set_int(kChoice, 2);
  // Every input is written once in ascending pin order, the chosen one with the output's text in
  // its turn. Pin 3 loses the "X" it held as the former choice, and "Text Out" itself is not
  // written.
  EXPECT_EQ(TextWrites(mark), (Writes{{kIn0, ""}, {kIn1, ""}, {kIn2, "X"}, {kIn3, ""}}));
  EXPECT_EQ(gui().text(kOut), "X");

  // Between choice changes both sides follow each other, whatever the direction.
  const size_t after = host.log().mark();
  gui().set_text(kIn2, "Y");
  EXPECT_EQ(TextWrites(after), (Writes{{kOut, "Y"}}));
}

TEST_F(WordselectorGui, RightToLeftAloneOrAnUnchangedChoicePassesNothing) {
  Start();
  Inputs({"zero", "one", "two", "three"});
  gui().set_int(kChoice, 1);
  // The mark follows the real choice change, so the window holds only two switches of direction
  // and a repeat of choice 1. The direction has an effect only when the choice next changes.
  const size_t mark = host.log().mark();
  gui().set_bool(kRightToLeft, true);
  gui().set_bool(kRightToLeft, false);
  gui().set_int(kChoice, 1);
  EXPECT_TRUE(TextWrites(mark).empty());
  EXPECT_EQ(gui().text(kOut), "one");
}

TEST_F(WordselectorGui, NegativeChoiceEmptiesTheOutputOrEveryInputAndPassesNothingLater) {
  for (bool right_to_left : {false, true}) {
    SCOPED_TRACE(right_to_left);
    Start();
    Inputs({"zero", "one", "two", "three"});
    gui().set_bool(kRightToLeft, right_to_left);
    size_t mark = host.log().mark();
    // The side that would receive the text is emptied: the output from left to right, all inputs
    // from right to left.
    gui().set_int(kChoice, -1);
    if (right_to_left) {
      EXPECT_EQ(TextWrites(mark), (Writes{{kIn0, ""}, {kIn1, ""}, {kIn2, ""}, {kIn3, ""}}));
    } else {
      EXPECT_EQ(TextWrites(mark), (Writes{{kOut, ""}}));
    }
    mark = host.log().mark();
    gui().set_text(kOut, "out");
    gui().set_text(kIn0, "in");
    EXPECT_TRUE(TextWrites(mark).empty());
    // A choice of 0 or more passes again.
    gui().set_bool(kRightToLeft, false);
    // The direction was switched off first so that the input wins: "in" goes to the output. From
    // right to left "out" would have replaced it.
    gui().set_int(kChoice, 0);
    EXPECT_EQ(gui().text(kOut), "in");
  }
}

TEST_F(WordselectorGui, ChosenInputEqualToTheLastPassedTextIsNotPassed) {
  Start();
  Inputs({"zero", "one"});
  gui().set_text(kIn1, "X");  // another input: taken as the last text, passed nowhere
  const size_t mark = host.log().mark();
  gui().set_text(kIn0, "X");
  EXPECT_TRUE(TextWrites(mark).empty());
  // The chosen input and the output may therefore differ: pin 3 holds "X" while "Text Out" still
  // shows "zero".
  EXPECT_EQ(gui().text(kOut), "zero");
}

TEST_F(WordselectorGui, ChoicePastThePinsReadsEmptyAndWritesNoPin) {
  Start();
  Inputs({"zero", "one", "two", "three"});
  gui().set_text(kSpare, "spare");
  // Choice 4 names the spare repeat (pin 7), which the host has: passed like an input.
  gui().set_int(kChoice, 4);
  EXPECT_EQ(gui().text(kOut), "spare");
  // With eight pins the last is 7, and choice 5 would be pin 8. The largest choice plus 3 does not
  // even fit in int32_t.
  for (int32_t choice : {5, 1000, 2147483647}) {
    gui().set_int(kChoice, choice);
    EXPECT_EQ(gui().text(kOut), "");
    const size_t mark = host.log().mark();
    // This also leaves a text in the output, so the empty reading of the next round proves that
    // the choice change cleared it.
    gui().set_text(kOut, "out" + std::to_string(choice));
    EXPECT_TRUE(TextWrites(mark).empty());
    // The module must not even ask the host for a pin that does not exist.
    for (const qx::Call& c : host.log().since(mark)) EXPECT_NE(c.note, "unknown pin") << c.str();
  }
}

TEST_F(WordselectorGui, InitialiseSetsDefaultsOnlyForANewInstanceThenMakesTheFirstPass) {
  Start(7);  // n = 3
  Inputs({"zero", "one", "two"});
  gui().set_text(kOut, "out");  // choice 0: pin 3 follows
  gui().set_bool(kRightToLeft, true);
  gui().set_int(kChoice, 1);
  gui().set_extra(kChoice, std::string("a,b,c"));

  // A restored instance keeps its state and passes "Text Out" to the chosen input.
  size_t mark = host.log().mark();
  gui().init(true);
  // The inputs already hold these texts from the choice change above; Initialise writes them again
  // without comparing.
  EXPECT_EQ(TextWrites(mark), (Writes{{kIn0, ""}, {kIn1, "out"}, {kIn2, ""}}));
  EXPECT_EQ(host.log().count(mark, qx::Filter("GUIHOST_SET_PIN_VALUE")), 0u);
  EXPECT_EQ(gui().extra_text(kChoice), "a,b,c");

  // A new instance: "Right to Left" off and the extra text emptied, then the chosen input is
  // passed to the output.
  mark = host.log().mark();
  gui().init(false);
  const std::vector<qx::Call> values = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  // "Right to Left" is the one value written, so the choice stays at 1 and input 1 supplies "out"
  // below.
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].index, kRightToLeft);
  EXPECT_EQ(values[0].value, 0);
  EXPECT_EQ(gui().extra_text(kChoice), "0,1,2");
  EXPECT_EQ(TextWrites(mark), (Writes{{kOut, "out"}}));
  EXPECT_FALSE(gui().idle_on());
}

TEST_F(WordselectorGui, IdleCallsFollowTheCountOnlyInsideTheEditor) {
  Start();
  EXPECT_FALSE(gui().idle_on());
  if (!qxp_ctl_available()) GTEST_SKIP() << "loaded module names cannot be steered here";
  for (const char* exe : {"Quaxel.exe", "QUAXEL~1.exe"}) {
    SCOPED_TRACE(exe);
    // Clears the name set in the previous round, so each spelling has to be recognised by itself.
    qxp_ctl_reset();
    qxp_ctl_set_module_loaded(exe, 1);
    Start();
    EXPECT_TRUE(gui().idle_on());
    gui().set_pin_count(6);
    // No pin changes here: the idle call alone notices the new count, and 6 - 4 gives two entries.
    EXPECT_EQ(gui().idle(), 1);
    EXPECT_EQ(gui().extra_text(kChoice), "0,1");
    // An unchanged count sets nothing.
    const size_t mark = host.log().mark();
    gui().idle();
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_EXTRA_DATA"), 0u);
    // Closing must switch the idle calls off, with exactly one request.
    gui().close();
    const std::vector<qx::Call> idle = host.log().since(mark, "GUIHOST_SET_IDLE");
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(idle[0].index, 0);
  }
}

// A reload keeps a stored numbered list following the input count, and a user's list as it is.
TEST(Wordselector, ReloadedInstanceFollowsTheCountWithAStoredNumberedList) {
  qx_checks::ExpectReloadedChoiceLists(kFile);
}

}  // namespace

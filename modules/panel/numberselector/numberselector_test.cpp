/*
 * Drives the numberselector module in a test host and compares the exact sequence of pin writes it
 * answers with. A test starts an instance, sets pins as the panel would, takes a mark in the host
 * log and then checks what the module wrote after that mark. Because whole write lists are
 * compared, an echo passed back to the other side would show up as an extra entry. The cases cover
 * both directions of a choice change, restored and new instances, choices outside the inputs, NaN
 * and the numbered choice list.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "selector_checks.h"

namespace {

const std::string kFile = qx_test::module_path("numberselector");
enum Pin { kOut = 0, kChoice = 1, kRightToLeft = 2, kIn0 = 3, kIn1, kIn2, kIn3 };
using Writes = std::vector<std::pair<intptr_t, float>>;

TEST(Numberselector, EntryFactsAndPins) {
  qx_checks::ExpectSecondMakerEntry(kFile, "numberselector", "2.0", "numberselector module v2.0",
                                    2210);
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            qx_checks::SelectorPins("Value Out", "Value In", DT_FLOAT32));
}

TEST(Numberselector, DspPartIsThePanelStub) {
  qx_checks::ExpectPanelStub(kFile);
  qx_checks::ExpectStubOpenOrder(kFile, true);
}

class NumberselectorGui : public qx_test::HostTest {
 protected:
  // Three fixed pins and one trailing repeated pin do not count as inputs: 8 pins give 8 - 4 = 4
  // inputs, on pins 3..6. A second call points m at the newly started instance.
  void Start(int32_t pin_count = 8) { m = &qx_checks::StartSelector(host, kFile, pin_count); }
  qx::Gui& gui() { return m->gui(); }
  // The module's value writes since `mark`, in order, with the float they carried.
  Writes ValueWrites(size_t mark) {
    Writes w;
    for (const qx::Call& c :
         host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m->number()))) {
      EXPECT_EQ(c.value, 0) << c.str();  // floats travel in the float argument
      w.emplace_back(c.index, c.opt);
    }
    return w;
  }
  // While the choice is 0, the first value also travels on to "Value Out", so take the mark after
  // this call.
  void Inputs(const std::vector<float>& values) {
    for (size_t i = 0; i < values.size(); ++i)
      gui().set_float(kIn0 + static_cast<int32_t>(i), values[i]);
  }
  qx::Instance* m = nullptr;
};

TEST_F(NumberselectorGui, FiveInputPinsGiveFourInputsAndTheNumberedList) {
  Start(8);
  EXPECT_EQ(gui().extra_text(kChoice), "0,1,2,3");
  gui().set_pin_count(9);
  // The list is read after a value notice has followed the new count: 9 - 4 = 5 entries, 0 to 4.
  gui().set_float(kIn3, 1.0f);
  EXPECT_EQ(gui().extra_text(kChoice), "0,1,2,3,4");
}

TEST_F(NumberselectorGui, LeftToRightChoiceTakesTheInputThenBothSidesFollow) {
  Start();
  Inputs({0.5f, 1.5f, 2.5f, 3.5f});
  size_t mark = host.log().mark();
  gui().set_int(kChoice, 2);
  // Exactly one write: the echo of "Value Out" must not send 2.5 back to pin 5.
  EXPECT_EQ(ValueWrites(mark), (Writes{{kOut, 2.5f}}));

  mark = host.log().mark();
  gui().set_float(kIn2, -7.25f);
  EXPECT_EQ(ValueWrites(mark), (Writes{{kOut, -7.25f}}));

  mark = host.log().mark();
  gui().set_float(kOut, 9.0f);
  EXPECT_EQ(ValueWrites(mark), (Writes{{kIn2, 9.0f}}));
  EXPECT_EQ(gui().float_value(kIn1), 1.5f);
}

TEST_F(NumberselectorGui, RightToLeftChoiceGivesTheOutputToTheNewInputAndZeroesTheOthers) {
  Start();
  Inputs({0.5f, 1.5f, 2.5f, 3.5f});
  gui().set_bool(kRightToLeft, true);
  gui().set_float(kOut, 4.0f);  // choice 0: goes to pin 3
  const size_t mark = host.log().mark();
  gui().set_int(kChoice, 2);
  // The unchosen inputs are cleared in pin order along with the chosen write, so pin 3 loses the
  // 4.0 it got under choice 0.
  EXPECT_EQ(ValueWrites(mark), (Writes{{kIn0, 0.0f}, {kIn1, 0.0f}, {kIn2, 4.0f}, {kIn3, 0.0f}}));
}

// Each write of a right-to-left pass raises the skip for its own notice; a write the host does
// not answer leaves it raised, and the next notice of the output or an input is the one skipped.
TEST_F(NumberselectorGui, AnUnansweredRightToLeftWriteSkipsTheNextValueNotice) {
  Start();
  gui().set_bool(kRightToLeft, true);
  gui().set_float(kOut, 4.0f);  // choice 0: goes to pin 3
  // Echo off silences the notices for the module's own writes; the value is still stored, as the
  // 4.0 on the chosen input shows, and changes made by the test still reach the module.
  gui().set_echo(qx::Echo::Off);
  gui().set_int(kChoice, 1);
  EXPECT_EQ(gui().float_value(kIn1), 4.0f);
  gui().set_echo(qx::Echo::Normal);
  size_t mark = host.log().mark();
  gui().set_float(kOut, 5.0f);  // skipped: it clears the skip
  EXPECT_TRUE(ValueWrites(mark).empty());
  // The skip covers a single notice, so the next output value travels again.
  mark = host.log().mark();
  gui().set_float(kOut, 6.0f);
  EXPECT_EQ(ValueWrites(mark), (Writes{{kIn1, 6.0f}}));
}

TEST_F(NumberselectorGui, RestoredInstanceWithRightToLeftPassesTheOutputInPinOrder) {
  Start(7);  // n = 3
  gui().set_bool(kRightToLeft, true);
  gui().set_int(kChoice, 1);
  gui().set_float(kOut, 6.5f);
  gui().set_float(kIn0, 1.0f);
  gui().set_float(kIn2, 2.0f);
  // Before the restore the inputs hold 1.0, 6.5 and 2.0. The output wins, so the chosen input is
  // written with 6.5 although it already holds it, and the other two are cleared.
  const size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_EQ(ValueWrites(mark), (Writes{{kIn0, 0.0f}, {kIn1, 6.5f}, {kIn2, 0.0f}}));
}

TEST_F(NumberselectorGui, NewInstanceTurnsRightToLeftOffAndTakesTheChosenInput) {
  Start();
  gui().set_bool(kRightToLeft, true);
  gui().set_extra(kChoice, std::string("lo,hi"));
  gui().set_float(kIn0, 3.0f);
  const size_t mark = host.log().mark();
  gui().init(false);
  // The writes are read raw here because the first one carries a boolean, whose integer and float
  // arguments are both checked.
  const std::vector<qx::Call> writes =
      host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m->number()));
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].index, kRightToLeft);
  EXPECT_EQ(writes[0].value, 0);
  EXPECT_EQ(writes[0].opt, 0.0f);
  EXPECT_EQ(writes[1].index, kOut);
  EXPECT_EQ(writes[1].opt, 3.0f);
  // A new instance replaces the "lo,hi" list with the numbered one.
  EXPECT_EQ(gui().extra_text(kChoice), "0,1,2,3");
}

TEST_F(NumberselectorGui, NegativeChoiceZeroesTheOutputOrEveryInputAndPassesNothingLater) {
  for (bool right_to_left : {false, true}) {
    SCOPED_TRACE(right_to_left);
    // A fresh instance for each direction, so the second pass does not start from the first one's
    // choice of -3.
    Start();
    Inputs({0.5f, 1.5f, 2.5f, 3.5f});
    gui().set_bool(kRightToLeft, right_to_left);
    size_t mark = host.log().mark();
    gui().set_int(kChoice, -3);
    if (right_to_left) {
      EXPECT_EQ(ValueWrites(mark),
                (Writes{{kIn0, 0.0f}, {kIn1, 0.0f}, {kIn2, 0.0f}, {kIn3, 0.0f}}));
    } else {
      EXPECT_EQ(ValueWrites(mark), (Writes{{kOut, 0.0f}}));
    }
    // With no input chosen, neither a change of the output nor one of an input has a partner to go
    // to.
    mark = host.log().mark();
    gui().set_float(kOut, 8.0f);
    gui().set_float(kIn0, 9.0f);
    EXPECT_TRUE(ValueWrites(mark).empty());
  }
}

TEST_F(NumberselectorGui, UnchangedChoiceRightToLeftAloneAndTheLastPassedValuePassNothing) {
  Start();
  Inputs({0.5f, 1.5f});
  const size_t mark = host.log().mark();
  gui().set_int(kChoice, 0);
  gui().set_bool(kRightToLeft, true);
  gui().set_bool(kRightToLeft, false);
  gui().set_float(kIn1, 7.0f);  // another input: taken as the last value, passed nowhere
  gui().set_float(kIn0, 7.0f);  // the chosen input at that same value
  EXPECT_TRUE(ValueWrites(mark).empty());
  // 0.5 arrived while the inputs were filled, before the mark; neither 7.0 got through.
  EXPECT_EQ(gui().float_value(kOut), 0.5f);
}

TEST_F(NumberselectorGui, NaNIsPassedOnceAndNotBackAndForth) {
  Start();
  size_t mark = host.log().mark();
  gui().set_float(kOut, NAN);
  Writes w = ValueWrites(mark);
  // The pairs are checked field by field, since a NaN never equals itself and a comparison of
  // whole lists would fail.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].first, kIn0);
  EXPECT_TRUE(isnan(w[0].second));

  // Makes 1.0 the last passed value; without it the next NaN would count as the same as the
  // previous one and not be passed.
  gui().set_float(kIn0, 1.0f);
  mark = host.log().mark();
  gui().set_float(kIn0, NAN);
  w = ValueWrites(mark);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].first, kOut);
  EXPECT_TRUE(isnan(w[0].second));
  EXPECT_TRUE(host.ok());
}

TEST_F(NumberselectorGui, ChoicePastThePinsReadsZeroAndWritesNoPin) {
  Start();
  Inputs({0.5f, 1.5f, 2.5f, 3.5f});
  gui().set_int(kChoice, 2147483647);
  // "Value Out" held 0.5 from choice 0, so the 0.0 is a real write by the choice change.
  EXPECT_EQ(gui().float_value(kOut), 0.0f);
  const size_t mark = host.log().mark();
  gui().set_float(kOut, 5.0f);
  EXPECT_TRUE(ValueWrites(mark).empty());
}

TEST_F(NumberselectorGui, IdleCallsAreAskedForOnlyInsideTheEditor) {
  Start();
  EXPECT_FALSE(gui().idle_on());
  if (!qxp_ctl_available()) GTEST_SKIP() << "loaded module names cannot be steered here";
  qxp_ctl_set_module_loaded("Quaxel.exe", 1);
  // Starts another instance after the module name is reported as loaded; the one above was started
  // without it.
  Start();
  EXPECT_TRUE(gui().idle_on());
  gui().set_pin_count(5);
  // No value notice follows the new pin count here, so the idle call has to bring the list up to
  // date: 5 - 4 = 1 entry.
  gui().idle();
  EXPECT_EQ(gui().extra_text(kChoice), "0");
}

// A reload keeps a stored numbered list following the input count, and a user's list as it is.
TEST(Numberselector, ReloadedInstanceFollowsTheCountWithAStoredNumberedList) {
  qx_checks::ExpectReloadedChoiceLists(kFile);
}

}  // namespace

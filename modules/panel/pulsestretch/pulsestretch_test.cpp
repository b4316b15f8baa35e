/*
 * Drives the pulse module through a test host, with idle calls issued by hand so that a pulse's
 * length can be counted exactly. The fixture leaves "Input" true, ready for a fall, and the tests
 * then step the idle calls and compare outputs, idle state and logged host calls. The count that
 * idle() returns is the number of calls that ran, which falls short of the request once the module
 * switches idle calls off.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("pulsestretch");
enum { kInput = 0, kOutput = 1, kCount = 2, kOutput2 = 3 };

TEST(Pulsestretch, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "pulsestretch", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"Input", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"Output", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"Count", DR_INPUT, DT_INT32, nullptr, nullptr, ui, false},
                             {"Output2", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false}});
}

TEST(Pulsestretch, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Pulse : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("pulsestretch");
    m->start();
    // The rise starts no pulse, so tests begin with the outputs untouched and idle calls off.
    gui().set_bool(kInput, true);
  }
  qx::Gui& gui() { return m->gui(); }
  void fall() { gui().set_bool(kInput, false); }
  // Both outputs always carry the same value.
  int outputs() {
    EXPECT_EQ(gui().int_value(kOutput), gui().int_value(kOutput2));
    return gui().int_value(kOutput);
  }
  qx::Instance* m = nullptr;
};

TEST_F(Pulse, InitialiseTurnsACountOfZeroIntoOne) {
  EXPECT_EQ(gui().int_value(kCount), 1);
  EXPECT_FALSE(gui().idle_on());
  // Any other value, negative ones included, stays; a reload never touches "Count".
  for (int32_t count : {-3, 7}) {
    // A plain initialise replaces "Count" just when it reads 0, so -3 and 7 survive it.
    gui().set_int(kCount, count);
    gui().init(false);
    EXPECT_EQ(gui().int_value(kCount), count);
  }
  gui().set_int(kCount, 0);
  const size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
  EXPECT_EQ(gui().int_value(kCount), 0);
}

TEST_F(Pulse, AFallRaisesBothOutputsForCountPlusOneIdleCalls) {
  for (int32_t count : {1, 3}) {
    SCOPED_TRACE(count);
    gui().set_int(kCount, count);
    size_t mark = host.log().mark();
    // On the second round "Input" is already false. The pulse still starts, because the handler
    // tests the notified value and keeps no previous one.
    fall();
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
    // Reads "Input", writes "Output" then "Output2" with 1, then asks for idle calls.
    ASSERT_EQ(calls.size(), 4u) << host.log().text(mark);
    EXPECT_EQ(calls[1].name, "GUIHOST_SET_PIN_VALUE");
    EXPECT_EQ(calls[1].index, kOutput);
    EXPECT_EQ(calls[1].value, 1);
    EXPECT_EQ(calls[2].index, kOutput2);
    EXPECT_EQ(calls[2].value, 1);
    EXPECT_EQ(calls[3].name, "GUIHOST_SET_IDLE");
    EXPECT_EQ(calls[3].index, 1);

    // The tick is compared before it is counted: with a count of 3 the calls see 0, 1, 2 and 3,
    // and the fourth ends the pulse. So the first three leave the outputs high, and of the next
    // five requested one runs.
    EXPECT_EQ(gui().idle(count), count);
    EXPECT_EQ(outputs(), 1);
    mark = host.log().mark();
    EXPECT_EQ(gui().idle(5), 1);
    EXPECT_EQ(outputs(), 0);
    EXPECT_FALSE(gui().idle_on());
    const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].index, kOutput);
    EXPECT_EQ(writes[1].index, kOutput2);
  }
}

TEST_F(Pulse, ACountOfZeroOrLessEndsThePulseAtTheFirstIdleCall) {
  // The first call compares tick 0 with the count, and 0 is already at least any of these. It is a
  // plain comparison with no arithmetic on the count, so INT_MIN cannot overflow.
  for (int32_t count : {0, -5, INT_MIN}) {
    gui().set_int(kCount, count);
    fall();
    EXPECT_EQ(outputs(), 1);
    EXPECT_EQ(gui().idle(5), 1) << count;
    EXPECT_EQ(outputs(), 0);
  }
}

TEST_F(Pulse, ARiseNeitherStartsNorEndsAPulse) {
  const size_t mark = host.log().mark();
  gui().set_bool(kInput, true);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
  EXPECT_FALSE(gui().idle_on());

  gui().set_int(kCount, 2);
  fall();
  gui().idle();
  gui().set_bool(kInput, true);
  EXPECT_EQ(outputs(), 1);
  // A count of 2 gives three calls. One ran before the rise, so two remain.
  EXPECT_EQ(gui().idle(5), 2);
  EXPECT_EQ(outputs(), 0);
}

TEST_F(Pulse, ANewFallRestartsTheCount) {
  gui().set_int(kCount, 2);
  fall();
  EXPECT_EQ(gui().idle(2), 2);
  gui().set_bool(kInput, true);
  size_t mark = host.log().mark();
  fall();
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 2u);
  // Two of the three calls had run before the second fall. Had the tick count not gone back to 0,
  // one more call would have ended the pulse; instead the full three run.
  EXPECT_EQ(gui().idle(5), 3);
  EXPECT_EQ(outputs(), 0);
  // Outputs are written again even when they already hold 1.
  fall();
  mark = host.log().mark();
  fall();
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 2u);
}

TEST_F(Pulse, CountIsReadAtEveryIdleCall) {
  gui().set_int(kCount, 2);
  fall();
  gui().set_int(kCount, 5);
  // The pulse began with a count of 2, but the ticks are compared with the new 5, giving 5 + 1
  // calls.
  EXPECT_EQ(gui().idle(10), 6);  // lengthened
  fall();
  EXPECT_EQ(gui().idle(3), 3);
  gui().set_int(kCount, 1);  // below the ticks already counted
  // Three ticks are counted by now and 3 is at least 1, so the next call ends the pulse.
  EXPECT_EQ(gui().idle(10), 1);
  EXPECT_EQ(outputs(), 0);
}

TEST_F(Pulse, NotificationsOfOtherPinsDoNothing) {
  const size_t mark = host.log().mark();
  gui().set_int(kOutput, 1);
  gui().set_int(kOutput2, 1);
  gui().set_int(kCount, 9);
  // The handler returns on the pin's index before reading a value, so the host receives no call at
  // all, not even a read.
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
}

TEST_F(Pulse, InitialiseCutsAPulseShortAndLeavesTheOutputsHigh) {
  fall();
  gui().init(false);
  EXPECT_FALSE(gui().idle_on());
  // Lowering the outputs is left to the idle handler, which no longer runs once idle calls are
  // off. They stay high until another pulse runs to its end.
  EXPECT_EQ(outputs(), 1);
}

TEST_F(Pulse, ClosingDuringAPulseStopsIdleCallsWithoutClearing) {
  fall();
  const size_t mark = host.log().mark();
  gui().close();
  const std::vector<qx::Call> calls =
      host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
  // The single call expected is the idle switch-off; a write to either output would add to the
  // count.
  ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
  EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
  EXPECT_EQ(calls[0].index, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("aboutflash");
enum {
  kButton = 0,
  kBlanket = 1,
  kSupplement = 2,
  kDismiss = 3,
  kOnOff = 4,
  kFlashTime = 5,
  kNagPeriod = 6,
  kNagTime = 7
};

TEST(Aboutflash, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "aboutflash", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"Button", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"Blanket", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"Supplement", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"Dismiss Button", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"ON/OFF (OUT)", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                             {"FLASH TIME (MS)", DR_INPUT, DT_INT32, nullptr, nullptr, ui, false},
                             {"NAG PERIOD (MS)", DR_INPUT, DT_INT32, nullptr, nullptr, ui, false},
                             {"NAG TIME (MS)", DR_INPUT, DT_INT32, nullptr, nullptr, ui, false}});
}

TEST(Aboutflash, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Overlay : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("aboutflash");
    m->dsp().open();
  }
  qx::Gui& gui() { return m->gui(); }
  // Starts the part with the clock fixed; false (and the test skipped) where it cannot be fixed.
  bool start_at(int32_t ms, int32_t flash, int32_t period, int32_t nag) {
    if (!qxp_ctl_available()) return false;
    qxp_ctl_set_clock(ms);
    times(flash, period, nag);
    gui().init(false);
    return true;
  }
  void times(int32_t flash, int32_t period, int32_t nag) {
    gui().set_int(kFlashTime, flash);
    gui().set_int(kNagPeriod, period);
    gui().set_int(kNagTime, nag);
  }
  void advance(int32_t ms) {
    qxp_ctl_advance_clock(ms);
    gui().idle();
  }
  // The overlay changes to `to` exactly `ms` milliseconds from now.
  void expect_turn_after(int32_t ms, bool to) {
    advance(ms - 1);
    EXPECT_EQ(shown(), !to) << "1 ms before";
    advance(1);
    EXPECT_EQ(shown(), to);
  }
  bool shown() {
    const bool blanket = gui().float_value(kBlanket) == 1.0f;
    EXPECT_EQ(gui().int_value(kOnOff), blanket ? 1 : 0);
    return blanket;
  }
  float supplement() { return gui().float_value(kSupplement); }
  // The pins written since `mark`, in order.
  std::vector<int> writes(size_t mark) {
    std::vector<int> pins;
    for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_VALUE")) {
      pins.push_back(static_cast<int>(c.index));
    }
    return pins;
  }
  qx::Instance* m = nullptr;
};

#define START_AT(ms, flash, period, nag) \
  if (!start_at(ms, flash, period, nag)) \
  GTEST_SKIP() << "the millisecond clock cannot be fixed here"

TEST_F(Overlay, InitialiseSwitchesIdleCallsOnAndWritesNoPin) {
  times(100, 3000, 1000);
  for (bool flag : {false, true}) {
    const size_t mark = host.log().mark();
    gui().init(flag);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
    const std::vector<qx::Call> idle = host.log().since(mark, "GUIHOST_SET_IDLE");
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_EQ(idle[0].index, 1);
    EXPECT_TRUE(gui().idle_on());
  }
  const size_t mark = host.log().mark();
  gui().close();
  const std::vector<qx::Call> idle = host.log().since(mark, "GUIHOST_SET_IDLE");
  ASSERT_EQ(idle.size(), 1u);
  EXPECT_EQ(idle[0].index, 0);
}

TEST_F(Overlay, TheButtonShowsAndHidesInAFixedOrder) {
  times(100, 3000, 1000);
  gui().init(false);
  size_t mark = host.log().mark();
  gui().set_float(kButton, 1.0f);
  EXPECT_EQ(writes(mark), (std::vector<int>{kBlanket, kOnOff, kSupplement, kDismiss}));
  EXPECT_TRUE(shown());
  EXPECT_EQ(supplement(), 0.0f);
  EXPECT_EQ(gui().float_value(kDismiss), 1.0f);  // its own write does not dismiss

  // Any value but exactly 1.0 hides, a NaN too.
  for (float v : {0.5f, 0.0f, 2.0f, NAN}) {
    gui().set_float(kButton, 1.0f);
    mark = host.log().mark();
    gui().set_float(kButton, v);
    EXPECT_EQ(writes(mark), (std::vector<int>{kBlanket, kSupplement, kOnOff, kDismiss})) << v;
    EXPECT_FALSE(shown());
    EXPECT_EQ(supplement(), 0.0f);
    EXPECT_EQ(gui().float_value(kDismiss), 0.0f);
  }
}

TEST_F(Overlay, DismissAtZeroHidesAndAtOneDoesNothing) {
  times(100, 3000, 1000);
  gui().init(false);
  gui().set_float(kButton, 1.0f);
  size_t mark = host.log().mark();
  gui().set_float(kDismiss, 1.0f);
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 1u)
      << host.log().text(mark);  // the read of the pin
  EXPECT_TRUE(shown());

  mark = host.log().mark();
  gui().set_float(kDismiss, 0.0f);
  EXPECT_EQ(writes(mark), (std::vector<int>{kButton, kBlanket, kSupplement, kOnOff, kDismiss}));
  EXPECT_EQ(gui().float_value(kButton), 0.0f);
  EXPECT_FALSE(shown());
}

TEST_F(Overlay, EchoingEveryWriteChangesNothing) {
  gui().set_echo(qx::Echo::Always);
  times(100, 3000, 1000);
  gui().init(false);
  gui().set_float(kButton, 1.0f);
  EXPECT_TRUE(shown());
  gui().set_float(kDismiss, 0.0f);
  EXPECT_FALSE(shown());
  EXPECT_EQ(gui().float_value(kButton), 0.0f);
}

TEST_F(Overlay, PeriodicShowEveryPeriodForTheNagTime) {
  START_AT(1000, 100, 3000, 1000);
  advance(2999);
  EXPECT_FALSE(shown());
  size_t mark = host.log().mark();
  advance(1);  // 3000 ms after initialise
  EXPECT_TRUE(shown());
  EXPECT_EQ(gui().float_value(kButton), 1.0f);
  EXPECT_EQ(gui().float_value(kDismiss), 0.0f);  // written 1 by the show, then 0
  EXPECT_EQ(writes(mark),
            (std::vector<int>{kButton, kBlanket, kOnOff, kSupplement, kDismiss, kDismiss}));
  expect_turn_after(1000, false);
  EXPECT_EQ(gui().float_value(kButton), 0.0f);
  expect_turn_after(3000, true);
}

TEST_F(Overlay, SupplementTogglesEveryFlashTimeWhileShown) {
  START_AT(500, 100, 100000, 1000);
  gui().set_float(kButton, 1.0f);
  const float expected[] = {1.0f, 0.0f, 1.0f, 0.0f};
  for (float e : expected) {
    advance(99);
    EXPECT_EQ(supplement(), 1.0f - e);  // not yet
    advance(1);
    EXPECT_EQ(supplement(), e);
  }
  // A new show restarts at 0.0 with the first step a whole flash time later.
  advance(50);
  gui().set_float(kButton, 1.0f);
  EXPECT_EQ(supplement(), 0.0f);
  advance(99);
  EXPECT_EQ(supplement(), 0.0f);
  advance(1);
  EXPECT_EQ(supplement(), 1.0f);
  // A hide stops the flashing.
  gui().set_float(kButton, 0.0f);
  for (int i = 0; i < 5; ++i) advance(100);
  EXPECT_EQ(supplement(), 0.0f);
}

TEST_F(Overlay, AFlashTimeOfZeroOrLessTogglesAtEveryIdleCall) {
  for (int32_t flash : {0, -20, INT_MIN}) {
    SCOPED_TRACE(flash);
    START_AT(100, flash, 100000, 1000);
    gui().set_float(kButton, 1.0f);
    for (float e : {1.0f, 0.0f, 1.0f}) {
      gui().idle();
      EXPECT_EQ(supplement(), e);
    }
  }
}

TEST_F(Overlay, ANagPeriodOfZeroShowsAtTheFirstIdleCall) {
  START_AT(100, 100, 0, 50);
  gui().idle();
  EXPECT_TRUE(shown());
  advance(50);
  EXPECT_FALSE(shown());
  gui().idle();  // the wait of 0 starts again after every hide
  EXPECT_TRUE(shown());
}

TEST_F(Overlay, ANewNagPeriodAppliesFromTheNextWait) {
  START_AT(0, 100, 3000, 1000);
  gui().set_int(kNagPeriod, 10000);
  advance(3000);
  EXPECT_TRUE(shown());
  advance(1000);
  EXPECT_FALSE(shown());
  expect_turn_after(10000, true);
}

TEST_F(Overlay, ANewNagTimeAppliesFromTheNextPeriodicShow) {
  START_AT(0, 100, 3000, 1000);
  advance(3000);
  EXPECT_TRUE(shown());
  gui().set_int(kNagTime, 500);  // the running show keeps its end
  expect_turn_after(1000, false);
  expect_turn_after(3000, true);
  expect_turn_after(500, false);
}

TEST_F(Overlay, InitialiseRestartsTheWaitFromItsOwnTime) {
  START_AT(0, 100, 3000, 1000);
  advance(2000);
  gui().set_int(kNagPeriod, 5000);
  gui().set_int(kNagTime, 200);
  gui().init(true);  // at 2000 ms: the show is due at 7000 ms now
  expect_turn_after(5000, true);
  expect_turn_after(200, false);
}

TEST_F(Overlay, AButtonShowSuspendsThePeriodicShow) {
  START_AT(0, 100, 3000, 1000);
  gui().set_float(kButton, 1.0f);
  for (int i = 0; i < 10; ++i) advance(1000);
  EXPECT_TRUE(shown());
  EXPECT_EQ(gui().float_value(kButton), 1.0f);
  // Dismissing restarts the wait of a whole period.
  gui().set_float(kDismiss, 0.0f);
  EXPECT_FALSE(shown());
  expect_turn_after(3000, true);
  // Dismissing a periodic show hides it too, and the wait starts again.
  gui().set_float(kDismiss, 1.0f);
  gui().set_float(kDismiss, 0.0f);
  EXPECT_FALSE(shown());
  expect_turn_after(3000, true);
}

// Deadlines wrap with the clock: a wait across the wrap ends on time when no idle call comes
// before the wrap, and the timers run on after it.
TEST_F(Overlay, AWaitAcrossTheClockWrapEndsOnTime) {
  START_AT(INT_MAX - 1000, 100, 3000, 1000);  // the show is due 1999 ms after the wrap
  qxp_ctl_advance_clock(2999);
  gui().idle();
  EXPECT_FALSE(shown());
  advance(1);
  EXPECT_TRUE(shown());
  expect_turn_after(1000, false);
  expect_turn_after(3000, true);
}

TEST_F(Overlay, FlashingGoesOnAcrossTheClockWrap) {
  START_AT(INT_MAX - 150, 100, 100000, 1000);
  gui().set_float(kButton, 1.0f);
  advance(100);  // the first step, 50 ms before the wrap
  EXPECT_EQ(supplement(), 1.0f);
  qxp_ctl_advance_clock(99);
  gui().idle();
  EXPECT_EQ(supplement(), 1.0f);
  advance(1);
  EXPECT_EQ(supplement(), 0.0f);
  advance(100);
  EXPECT_EQ(supplement(), 1.0f);
}

// As on the target: a deadline that wrapped lies at the negative start of the range, so an idle
// call before the wrap finds it passed.
TEST_F(Overlay, AnIdleCallBeforeTheWrapFindsAWrappedDeadlinePassed) {
  START_AT(INT_MAX - 1000, INT_MAX, 5000, 0);
  gui().idle();
  EXPECT_TRUE(shown());  // the show was due 5000 ms on, past the wrap
  gui().idle();          // the nag time of 0 ends it at the next call
  EXPECT_FALSE(shown());
  gui().set_float(kButton, 1.0f);
  const float first = supplement();
  gui().idle();  // a flash time of INT_MAX wrapped too
  EXPECT_NE(supplement(), first);
}

}  // namespace

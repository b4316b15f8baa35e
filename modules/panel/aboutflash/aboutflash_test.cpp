#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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

// Every wait lasts its span, idle calls before and after the clock passes the end of the int
// range included, up to a span of INT_MAX (a user's "never"); deadlines that do not wrap are due
// as they always were.
enum class Timer { NagPeriod, NagTime, FlashTime };

struct WrapCase {
  const char* what;
  Timer timer;
  int32_t start;  // the clock when the wait begins
  int32_t span;
};

TEST_F(Overlay, EveryWaitLastsItsSpanAcrossTheClockWrap) {
  const WrapCase cases[] = {
      {"3000 ms wait for the show across the wrap", Timer::NagPeriod, INT_MAX - 1000, 3000},
      {"3000 ms show across the wrap", Timer::NagTime, INT_MAX - 1000, 3000},
      {"3000 ms flash step across the wrap", Timer::FlashTime, INT_MAX - 1000, 3000},
      {"wait ending 1 ms after the wrap", Timer::NagPeriod, INT_MAX - 1, 2},
      {"never: nag period INT_MAX", Timer::NagPeriod, 1000, INT_MAX},
      {"never: nag time INT_MAX", Timer::NagTime, 1000, INT_MAX},
      {"never: flash time INT_MAX", Timer::FlashTime, 1000, INT_MAX},
      {"nag period INT_MAX from a wrapped reading", Timer::NagPeriod, INT_MIN + 5, INT_MAX},
      {"nag period INT_MAX that does not wrap", Timer::NagPeriod, 0, INT_MAX},
      {"3000 ms wait that does not wrap", Timer::NagPeriod, 1000, 3000},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    m = &add("aboutflash");  // a part of its own for each case
    m->dsp().open();
    const bool nag_period = c.timer == Timer::NagPeriod;
    const bool nag_time = c.timer == Timer::NagTime;
    const bool flash = c.timer == Timer::FlashTime;
    // The wait begins at `start`: the nag period at initialise, the nag time at the first idle
    // call (a nag period of 0 shows at once), the flash step at a button show.
    const int32_t flash_time = flash ? c.span : 100;
    const int32_t period = nag_period ? c.span : nag_time ? 0 : INT_MAX;
    START_AT(c.start, flash_time, period, nag_time ? c.span : 1000);
    if (nag_time) gui().idle();
    if (flash) gui().set_float(kButton, 1.0f);
    auto turned = [&] {
      if (nag_period) return shown();
      if (nag_time) return !shown();
      return supplement() == 1.0f;
    };
    ASSERT_FALSE(turned());
    // Idle calls at once, 1 ms on, on both sides of the wrap, half-way and 1 ms before the end.
    const int64_t wrap = int64_t{INT_MAX} + 1 - c.start;
    std::vector<int64_t> calls = {0, 1, wrap - 1, wrap, c.span / 2, int64_t{c.span} - 1};
    std::sort(calls.begin(), calls.end());
    int64_t at = 0;
    for (int64_t when : calls) {
      if (when < at || when >= c.span) continue;
      qxp_ctl_advance_clock(static_cast<int32_t>(when - at));
      at = when;
      gui().idle();
      EXPECT_FALSE(turned()) << "after " << when << " ms";
    }
    advance(static_cast<int32_t>(c.span - at));
    EXPECT_TRUE(turned()) << "after the span";
  }
}

}  // namespace

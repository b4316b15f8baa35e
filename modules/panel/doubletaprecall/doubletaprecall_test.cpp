/*
 * Drives the built module in a test host and checks what it writes to "Animation Position" when
 * panel pins change. Recall opens an instance on a host, and its helpers press, set the buttons
 * and count position writes; SteeredRecall adds control of the clock, the random numbers and the
 * Ctrl key, and skips where these cannot be set. Most cases park the position at kUnset, act on a
 * pin, then compare the position, so a missing write shows as clearly as a wrong one. Cases that
 * need an untouched instance build a host of their own.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "nan_cases.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("doubletaprecall");
// Indices into the module's pin table, in the same order; the helpers pass them straight to the
// host, so a reordered table must be matched here.
enum Pin {
  kMouseDown = 0,
  kResetValue = 1,
  kInterval = 2,
  kPosition = 3,
  kReset = 4,
  kRandomize = 5,
  kRandomMin = 6,
  kRandomMax = 7
};
const int32_t kVkControl = 0x11;
const float kUnset = -7.0f;  // a position no case writes

TEST(Doubletaprecall, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "doubletaprecall", "knob-waving Tom-Foolery", true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile), {{"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                        {"Reset Value", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"Interval (ms)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"Animation Position", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"Reset", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                        {"Randomize", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                        {"Random (min)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"Random (max)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false}});
}

TEST(Doubletaprecall, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Recall : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->dsp().open();
  }
  qx::Gui& gui() { return m->gui(); }
  // The order matters: init(false) fills an interval of 0 with 200 ms, which the click cases rely
  // on, and may set the random maximum to 1, which is then overwritten. The position comes last,
  // so that it reads kUnset when the case begins.
  void Start(float reset_value, float min, float max) {
    gui().init(false);
    gui().set_float(kResetValue, reset_value);
    gui().set_float(kRandomMin, min);
    gui().set_float(kRandomMax, max);
    gui().set_float(kPosition, kUnset);
  }
  // The write of 1 is the click; the release only brings the pin back to 0.
  void Press() {
    gui().set_int(kMouseDown, 1);
    gui().set_int(kMouseDown, 0);
  }
  void Ctrl(bool held) { qxp_ctl_set_key(kVkControl, held ? 1 : 0); }
  void Rand(std::vector<int32_t> values) {
    qxp_ctl_set_rand_sequence(values.data(), static_cast<int32_t>(values.size()));
  }
  // Counts writes rather than comparing values, so a second write of the same position would be
  // noticed. Take the mark after the setup, or earlier writes count too.
  size_t PositionWrites(size_t mark) {
    size_t n = 0;
    for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_VALUE"))
      n += c.index == kPosition;
    return n;
  }
  // Null until Recall::SetUp has run; gui() dereferences it unchecked.
  qx::Instance* m = nullptr;
};

// Cases that steer the platform's clock, generator and Ctrl key.
class SteeredRecall : public Recall {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp before the instance is made, and the test body is then not
    // run, so m is not used while null.
    if (!qxp_ctl_available()) GTEST_SKIP() << "the clock, rand and keys cannot be steered here";
    Recall::SetUp();
  }
};

TEST_F(Recall, InitialiseFillsTheIntervalAndAnEmptyRandomRange) {
  // The random range counts as empty only when both bounds are 0: 0.3 to 0 and 0 to -2 are kept as
  // they are, although the maximum is the lower bound.
  struct Case {
    float interval, min, max;
    float want_interval, want_min, want_max;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 200.0f, 0.0f, 1.0f},
      {350.0f, 0.3f, 0.0f, 350.0f, 0.3f, 0.0f},
      {0.0f, 0.0f, -2.0f, 200.0f, 0.0f, -2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interval << " " << c.min << " " << c.max);
    qx::Host h;
    qx::Instance& i = h.add(kFile);
    // The pins are set before init because the defaults depend on the values found there.
    i.gui().set_float(kInterval, c.interval);
    i.gui().set_float(kRandomMin, c.min);
    i.gui().set_float(kRandomMax, c.max);
    i.gui().init(false);
    EXPECT_EQ(i.gui().float_value(kInterval), c.want_interval);
    EXPECT_EQ(i.gui().float_value(kRandomMin), c.want_min);
    EXPECT_EQ(i.gui().float_value(kRandomMax), c.want_max);
    EXPECT_FALSE(i.gui().idle_on());
    EXPECT_TRUE(h.ok());
  }
}

TEST_F(Recall, ReloadSetsNoDefaults) {
  const size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
  EXPECT_EQ(gui().float_value(kInterval), 0.0f);
  EXPECT_EQ(gui().float_value(kRandomMax), 0.0f);
}

// Two presses at most "Interval (ms)" apart reset the position, or with Ctrl held randomise it.
TEST_F(SteeredRecall, DoubleClickResetsOrRandomises) {
  // The interval is the default 200 ms and is inclusive: a gap of 200 is a double click, 201 is
  // not. With Ctrl, rand 500 gives 0.2 + 0.5 * 0.4 = 0.4.
  struct Case {
    int32_t gap;
    bool ctrl;
    float want;
  } cases[] = {
      {150, false, 0.75f}, {200, false, 0.75f}, {201, false, kUnset},
      {150, true, 0.4f},   {200, true, 0.4f},   {201, true, kUnset},
  };
  qxp_ctl_set_clock(10000);
  Start(0.75f, 0.2f, 0.6f);
  Press();  // the first press of the instance is a single click
  ASSERT_EQ(gui().float_value(kPosition), kUnset);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap << (c.ctrl ? " ctrl" : ""));
    // Far from the last press: a single click, the first of the pair.
    qxp_ctl_advance_clock(1000);
    Press();
    ASSERT_EQ(gui().float_value(kPosition), kUnset);
    Ctrl(c.ctrl);
    Rand({500});
    qxp_ctl_advance_clock(c.gap);
    const size_t mark = host.log().mark();
    Press();
    Ctrl(false);
    Rand({});
    EXPECT_FLOAT_EQ(gui().float_value(kPosition), c.want);
    EXPECT_EQ(PositionWrites(mark), c.want == kUnset ? 0u : 1u);
    gui().set_float(kPosition, kUnset);
  }
}

TEST_F(SteeredRecall, EveryQuickPressAfterTheFirstIsADoubleClick) {
  Start(0.5f, 0.0f, 1.0f);
  qxp_ctl_set_clock(1000);
  Press();
  // Presses fall at 1150, 1300 and 1450 ms. A double click does not use up its pair, so its second
  // press also serves as the first of the next one.
  for (float reset : {0.1f, 0.2f, 0.3f}) {
    gui().set_float(kResetValue, reset);
    qxp_ctl_advance_clock(150);  // 300 ms after the press before last: the reference moved on
    Press();
    EXPECT_EQ(gui().float_value(kPosition), reset);
  }
}

TEST_F(SteeredRecall, ReleasesAreNoClicksAndDoNotMoveTheReference) {
  Start(0.5f, 0.0f, 1.0f);
  qxp_ctl_set_clock(1000);
  gui().set_int(kMouseDown, 1);
  qxp_ctl_advance_clock(50);
  gui().set_int(kMouseDown, 0);
  qxp_ctl_advance_clock(100);
  gui().set_int(kMouseDown, 0);
  EXPECT_EQ(gui().float_value(kPosition), kUnset);
  qxp_ctl_advance_clock(150);  // 150 ms after the last release, 300 ms after the press
  gui().set_int(kMouseDown, 1);
  EXPECT_EQ(gui().float_value(kPosition), kUnset);
  // The clock now reads 1400, 100 ms after the press at 1300. That press was a single click but
  // still became the new reference.
  qxp_ctl_advance_clock(100);
  // The pin already reads 1, so this case also relies on set_int notifying a value that has not
  // changed.
  gui().set_int(kMouseDown, 1);
  EXPECT_EQ(gui().float_value(kPosition), 0.5f);
}

TEST_F(SteeredRecall, IntervalIsTruncatedAndTheClockMayWrap) {
  // An interval of 200.9 acts as 200; rounding to 201 would turn the second case into a double
  // click. With -1 even a gap of 0 is too long, since 0 > -1.
  struct Case {
    float interval;
    int32_t start, gap;
    bool double_click;
  } cases[] = {
      {200.9f, 100000, 200, true},
      {200.9f, 100000, 201, false},
      {-0.5f, 100000, 0, true},  // truncated to 0
      {-1.0f, 100000, 0, false},
      {200.0f, INT32_MAX - 50, 150, true},  // the clock wraps between the presses
      {200.0f, -100, 150, true},            // and passes 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interval << " " << c.start << " +" << c.gap);
    qx::Host h;
    qx::Instance& i = h.add(kFile);
    i.gui().init(false);
    i.gui().set_float(kResetValue, 0.5f);
    i.gui().set_float(kInterval, c.interval);
    qxp_ctl_set_clock(c.start);
    // When the clock starts at -100, this press is not later than the initial reference of 0 by
    // more than the interval; it is a single click because no click has been counted yet.
    i.gui().set_int(kMouseDown, 1);
    qxp_ctl_advance_clock(c.gap);
    i.gui().set_int(kMouseDown, 0);
    i.gui().set_int(kMouseDown, 1);
    // The position was not parked at kUnset here, so 0 is the untouched value of a new instance.
    EXPECT_EQ(i.gui().float_value(kPosition), c.double_click ? 0.5f : 0.0f);
    EXPECT_TRUE(h.ok());
  }
}

TEST_F(SteeredRecall, RandomValuesSpanTheRangeWithEitherBoundFirst) {
  // The number is taken modulo 1000: 1500 acts as 500, and 32767 as 767, giving 0.2 + 0.767 * 0.4
  // = 0.5068. Swapped bounds give the same results, and equal bounds give that bound.
  struct Case {
    float min, max;
    int32_t rand;
    float want;
  } cases[] = {
      {0.2f, 0.6f, 0, 0.2f},   {0.2f, 0.6f, 999, 0.5996f}, {0.2f, 0.6f, 1500, 0.4f},
      {0.6f, 0.2f, 0, 0.2f},   {0.6f, 0.2f, 999, 0.5996f}, {0.6f, 0.2f, 32767, 0.5068f},
      {0.5f, 0.5f, 999, 0.5f}, {-1.0f, 1.0f, 250, -0.5f},
  };
  Start(0.0f, 0.0f, 1.0f);
  gui().set_int(kRandomize, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " rand " << c.rand);
    gui().set_float(kRandomMin, c.min);
    gui().set_float(kRandomMax, c.max);
    gui().set_float(kPosition, kUnset);
    Rand({c.rand});
    gui().set_int(kRandomize, 0);  // back to 0 randomises
    EXPECT_FLOAT_EQ(gui().float_value(kPosition), c.want);
    gui().set_int(kRandomize, 1);  // to 1 does nothing
    EXPECT_FLOAT_EQ(gui().float_value(kPosition), c.want);
  }
}

// "Reset" resets whatever its value and "Randomize" randomises when it goes back to 0; with Ctrl
// held they exchange roles, and a "Reset" that randomises still looks at "Randomize".
TEST_F(SteeredRecall, ButtonsAndCtrlExchangeTheirRoles) {
  const float kRandom = 0.3f;  // rand 300 in 0..1
  // With Ctrl, "Reset" takes the randomise path, which still requires "Randomize" to read 0; hence
  // no write when it reads 1. "Randomize" under Ctrl resets on either value.
  struct Case {
    bool ctrl;
    int randomize;  // what "Randomize" reads before the button
    int pin, value;
    float want;
  } cases[] = {
      {false, 0, kReset, 1, 0.75f},       {false, 0, kReset, 0, 0.75f},
      {false, 1, kReset, 1, 0.75f},       {false, 0, kRandomize, 1, kUnset},
      {false, 1, kRandomize, 0, kRandom}, {true, 0, kReset, 1, kRandom},
      {true, 0, kReset, 0, kRandom},      {true, 1, kReset, 1, kUnset},
      {true, 0, kRandomize, 1, 0.75f},    {true, 1, kRandomize, 0, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ctrl ? "ctrl " : "") << "randomize " << c.randomize
                                    << ", pin " << c.pin << " := " << c.value);
    Start(0.75f, 0.0f, 1.0f);
    gui().set_int(kRandomize, c.randomize);
    // Setting "Randomize" to 0 just above already randomises, so the position is parked again
    // before the button under test.
    gui().set_float(kPosition, kUnset);
    Ctrl(c.ctrl);
    Rand({300});
    const size_t mark = host.log().mark();
    gui().set_int(c.pin, c.value);
    Ctrl(false);
    Rand({});
    EXPECT_FLOAT_EQ(gui().float_value(kPosition), c.want);
    EXPECT_EQ(PositionWrites(mark), c.want == kUnset ? 0u : 1u);
  }
}

// "Reset" writes the reset value as it is, and a NaN's text is "nan" whatever its sign and
// payload.
TEST_F(Recall, ANaNResetValueShowsAsNan) {
  for (const qx_checks::NanCase& c : qx_checks::NanCases()) {
    SCOPED_TRACE(c.name);
    Start(c.value, 0.0f, 1.0f);
    gui().set_int(kReset, 1);
    // A NaN compares unequal even to itself, so the value is checked with isnan.
    EXPECT_TRUE(isnan(gui().float_value(kPosition)));
    EXPECT_EQ(gui().text(kPosition), "nan");
  }
}

TEST_F(Recall, OtherPinsAndTheEchoOfThePositionChangeNothing) {
  Start(0.75f, 0.0f, 1.0f);
  // The loop leaves "Reset Value" at 0.25, which is why the reset below gives 0.25 and not the
  // 0.75 passed to Start.
  for (int pin : {kResetValue, kInterval, kRandomMin, kRandomMax}) {
    const size_t mark = host.log().mark();
    gui().set_float(pin, 0.25f);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u) << pin;
  }
  const size_t mark = host.log().mark();
  gui().set_int(kReset, 1);
  // One write, one echo, and nothing written from inside the echo.
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 1u);
  // The two notifications are the change of "Reset" and the echo of the position write.
  EXPECT_EQ(host.log().count(mark, qx::Filter("GUI_PIN_VALUE_CHANGE").only(qx::Dir::ToModule)), 2u);
  EXPECT_EQ(gui().float_value(kPosition), 0.25f);
}

}  // namespace

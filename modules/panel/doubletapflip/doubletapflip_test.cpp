/*
 * Checks doubletapflip by sending releases of "Mouse Down" at chosen clock readings and reading
 * the four outputs back. Flip starts an instance; SteeredFlip adds the need for a clock that can
 * be set, and its cases are skipped where there is none. Each case has a fresh instance, whose
 * last-click reading is 0, so a case usually sets the clock far from 0 and sends one release as
 * the reference before the one it judges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_platform_control.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("doubletapflip");
enum Pin {
  kMouseDown = 0,
  kBool = 1,
  kBoolInverted = 2,
  kFloat = 3,
  kFloatInverted = 4,
  kClickTime = 5
};

TEST(Doubletapflip, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "doubletapflip", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile), {{"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                        {"BOOL (0/1)", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                        {"BOOL (1/0)", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                        {"FLOAT (0/1)", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"FLOAT (1/0)", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"Click-Time (ms)", DR_SETTING, DT_INT32, nullptr, nullptr, ui, false}});
}

TEST(Doubletapflip, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Flip : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // No press is needed first: the module acts on every notification that finds the pin at 0, even
  // if it was 0 before.
  void Release() { gui().set_int(kMouseDown, 0); }
  // The four outputs, as "b b f f".
  std::string Outputs() {
    // std::to_string prints floats with six decimals, which is the form kOff and kOn are written
    // in.
    return std::to_string(gui().int_value(kBool)) + " " +
           std::to_string(gui().int_value(kBoolInverted)) + " " +
           std::to_string(gui().float_value(kFloat)) + " " +
           std::to_string(gui().float_value(kFloatInverted));
  }
  qx::Instance* m = nullptr;
};

// Cases that steer the platform's clock.
class SteeredFlip : public Flip {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before an instance exists, so m stays null and the test body
    // does not run.
    if (!qxp_ctl_available()) GTEST_SKIP() << "the clock cannot be steered here";
    Flip::SetUp();
  }
};

const char kOff[] = "0 1 0.000000 1.000000";
const char kOn[] = "1 0 1.000000 0.000000";

TEST_F(SteeredFlip, ReleasesWithinTheClickTimeToggleInOrder) {
  gui().set_int(kClickTime, 250);
  // The module writes no outputs at start, so the inverted pair is set by hand to get a consistent
  // "off" state.
  gui().set_int(kBoolInverted, 1);
  gui().set_float(kFloatInverted, 1.0f);
  ASSERT_EQ(Outputs(), kOff);
  qxp_ctl_set_clock(100000);
  Release();  // long after the clock's start: no toggle
  EXPECT_EQ(Outputs(), kOff);

  qxp_ctl_advance_clock(100);
  size_t mark = host.log().mark();
  Release();
  EXPECT_EQ(Outputs(), kOn);
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_EQ(writes.size(), 4u);
  const int32_t pins[] = {kBool, kBoolInverted, kFloat, kFloatInverted};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(writes[i].index, pins[i]) << i;
  EXPECT_EQ(writes[0].value, 1);
  EXPECT_EQ(writes[1].value, 0);
  EXPECT_EQ(writes[2].opt, 1.0f);
  EXPECT_EQ(writes[3].opt, 0.0f);

  qxp_ctl_advance_clock(100);  // the toggling release is the next reference
  Release();
  EXPECT_EQ(Outputs(), kOff);
}

// The limit itself still toggles and 1 ms more does not. With -1 even a gap of 0 is too long. From
// INT32_MAX - 50, 100 ms later the reading is negative, yet the difference is still 100.
TEST_F(SteeredFlip, ClickTimeBounds) {
  struct Case {
    int32_t click_time, start, gap;
    bool toggles;
  } cases[] = {
      {250, 100000, 250, true}, {250, 100000, 251, false},
      {0, 100000, 0, true},     {0, 100000, 1, false},
      {-1, 100000, 0, false},   {250, INT32_MAX - 50, 100, true},  // the clock wraps
      {250, -50, 100, true},    {INT32_MAX, 100000, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.click_time << ", " << c.start << " +" << c.gap);
    gui().set_int(kBool, 0);
    gui().set_int(kClickTime, c.click_time);
    qxp_ctl_set_clock(c.start);
    Release();  // the reference; whether it toggled depends on the case before
    qxp_ctl_advance_clock(c.gap);
    // The reference release may have toggled the state, so it is cleared again before the release
    // that is judged.
    gui().set_int(kBool, 0);
    Release();
    EXPECT_EQ(gui().int_value(kBool), c.toggles ? 1 : 0);
  }
}

TEST_F(SteeredFlip, FirstReleaseCountsFromTheClocksStart) {
  gui().set_int(kClickTime, 250);
  qxp_ctl_set_clock(250);
  // The last-click reading starts at 0, so at clock 250 the gap is exactly 250 and a single
  // release toggles.
  Release();
  EXPECT_EQ(Outputs(), kOn);
}

TEST_F(SteeredFlip, PressesChangeNothingAndDoNotMoveTheReference) {
  gui().set_int(kClickTime, 250);
  qxp_ctl_set_clock(100000);
  Release();
  qxp_ctl_advance_clock(200);
  const size_t mark = host.log().mark();
  gui().set_int(kMouseDown, 1);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
  // Had the press become the reference, the gap would be 100 and the release below would toggle.
  qxp_ctl_advance_clock(100);  // 300 ms after the release, 100 after the press
  Release();
  EXPECT_EQ(gui().int_value(kBool), 0);
}

TEST_F(SteeredFlip, AnyNonZeroStateCountsAsSet) {
  gui().set_int(kClickTime, 250);
  gui().set_int(kBool, 5);
  qxp_ctl_set_clock(100000);
  // This one is 100000 ms from the initial reading of 0 and only sets the reference. The second
  // has a gap of 0 and turns 5 into 0, writing all four outputs.
  Release();
  Release();
  EXPECT_EQ(Outputs(), kOff);
}

TEST_F(Flip, OutputsAndTheirEchoesAreIgnored) {
  gui().set_int(kClickTime, 250);
  for (int pin : {kBool, kBoolInverted, kClickTime}) {
    const size_t mark = host.log().mark();
    gui().set_int(pin, 1);
    // No call to the host at all, so the module does not even read a pin for these changes.
    EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u) << pin;
  }
  for (int pin : {kFloat, kFloatInverted}) {
    const size_t mark = host.log().mark();
    gui().set_float(pin, 1.0f);
    EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u) << pin;
  }
}

TEST_F(Flip, InitialiseOnlyStopsIdleCalls) {
  gui().set_int(kBool, 1);
  qx_checks::ExpectInitialiseOnlyStopsIdle(host, *m);  // no default for "Click-Time (ms)"
  EXPECT_EQ(gui().int_value(kBool), 1);
  EXPECT_EQ(gui().int_value(kClickTime), 0);
}

}  // namespace

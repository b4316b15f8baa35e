/*
 * Feeds numbers to the historystrip module through a test host and checks what its pins then hold.
 * Each update moves the 64 points down by four pins and puts a four-step ramp on pins 61 to 64,
 * one update late, which is why several tests feed a value twice before reading. The two plain
 * tests look at entry facts, pins and the DSP part; the others share the Strip fixture, which
 * gtest builds anew for each test, so history starts at zero.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "nan_cases.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("historystrip");
enum Pin { kFloatInput = 0, kFirstPoint = 1, kLastPoint = 64, kSlaveOutput = 65, kSlaveInput = 66 };

TEST(Historystrip, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(
      kFile, "historystrip", "like a VU meter, but makes lots of png into envelope display", true);
  const int32_t ui = IO_UI_COMMUNICATION;
  std::vector<qx_checks::PinRow> rows = {
      {"Float Input", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false}};
  // Rows stand in pin index order: 1 + 64 + 2 gives 67, matching the Pin enum.
  for (int k = kFirstPoint; k <= kLastPoint; ++k)
    rows.push_back({"Float", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false});
  rows.push_back({"Slave Output", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false});
  rows.push_back({"Slave Input", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false});
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile), rows);
}

TEST(Historystrip, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Strip : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  void Feed(float x, int pin = kFloatInput) { gui().set_float(pin, x); }
  // Both ends are included: Points(56, 64) returns nine values.
  std::vector<float> Points(int from, int to) {
    std::vector<float> out;
    for (int k = from; k <= to; ++k) out.push_back(gui().float_value(k));
    return out;
  }
  qx::Instance* m = nullptr;
};

TEST_F(Strip, TheDisplayRunsOneUpdateBehindTheInput) {
  size_t mark = host.log().mark();
  Feed(1.0f);
  EXPECT_EQ(Points(kFirstPoint, kSlaveOutput), std::vector<float>(65, 0.0f));
  // Pins 1 to 64 in ascending order, then "Slave Output"; the echoes change nothing.
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_EQ(writes.size(), 65u);
  for (size_t i = 0; i < writes.size(); ++i)
    EXPECT_EQ(writes[i].index, kFirstPoint + static_cast<int>(i));

  Feed(1.0f);
  EXPECT_EQ(Points(61, 64), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(Points(kFirstPoint, 60), std::vector<float>(60, 0.0f));
}

TEST_F(Strip, AJumpIsFilledInFourSteps) {
  // Twenty updates of four points, less the one still pending, make 76, enough to fill all 64 pins
  // with 2.
  for (int i = 0; i < 20; ++i) Feed(2.0f);
  Feed(6.0f);
  // The first 6 is only stored; this update brings out its ramp, 3, 4, 5, 6, on pins 61 to 64.
  Feed(6.0f);
  EXPECT_EQ(Points(56, 64), (std::vector<float>{2, 2, 2, 2, 2, 3, 4, 5, 6}));
}

TEST_F(Strip, SlaveOutputIsTheInputOfSixteenUpdatesBefore) {
  for (int n = 1; n <= 40; ++n) {
    Feed(static_cast<float>(n));
    // 64 points at four per update take 16 updates to cross the strip, so input 1 first arrives at
    // n = 17.
    if (n > 16) {
      EXPECT_EQ(gui().float_value(kSlaveOutput), static_cast<float>(n - 16)) << n;
    }
  }
  // Sixteen updates move everything the pins showed off them: pin 64 showed 39, and now the
  // oldest pins hold the steps from 39 to 40 that no pin had shown yet, then 40.
  EXPECT_EQ(gui().float_value(kLastPoint), 39.0f);
  for (int n = 0; n < 16; ++n) Feed(-1.0f);
  EXPECT_EQ(Points(kFirstPoint, 4), (std::vector<float>{39.25f, 39.5f, 39.75f, 40.0f}));
}

// A NaN point shows as "nan" whatever its sign and payload: the processor's default NaN of
// the steps from inf to inf, and every NaN fed in, which the last point shows an update later.
TEST_F(Strip, EveryNaNPointShowsAsNan) {
  // The second update shows the ramp from 0 to infinity, the third the one from infinity to
  // infinity, whose difference is NaN. Its last point is still the exact input, so pin 64 reads
  // infinity.
  for (int i = 0; i < 3; ++i) Feed(INFINITY);
  EXPECT_EQ(gui().float_value(60), INFINITY);
  EXPECT_EQ(gui().float_value(kLastPoint), INFINITY);
  for (int pin = 61; pin < kLastPoint; ++pin) {
    EXPECT_TRUE(isnan(gui().float_value(pin))) << pin;
    EXPECT_EQ(gui().text(pin), "nan") << pin;
  }
  for (const qx_checks::NanCase& c : qx_checks::NanCases()) {
    SCOPED_TRACE(c.name);
    Feed(c.value);
    Feed(c.value);
    EXPECT_TRUE(isnan(gui().float_value(kLastPoint)));
    EXPECT_EQ(gui().text(kLastPoint), "nan");
  }
}

TEST_F(Strip, BothInputsFeedOneHistory) {
  Feed(4.0f, kFloatInput);
  Feed(8.0f, kSlaveInput);
  // Brings out the pending 8. The unbroken ramp 0 to 8 shows that the slave value continued from
  // the 4 fed on the other pin.
  Feed(8.0f, kFloatInput);
  EXPECT_EQ(Points(56, 64), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Strip, OutputNotificationsChangeNothing) {
  Feed(3.0f);
  // Steps of 8 from pin 1 end exactly on 65, so "Slave Output" is tried too.
  for (int pin = kFirstPoint; pin <= kSlaveOutput; pin += 8) {
    const size_t mark = host.log().mark();
    gui().set_float(pin, 9.0f);
    EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u) << pin;
  }
}

TEST_F(Strip, InitialiseForgetsTheLastInputAndAReloadClearsTheDisplay) {
  for (int i = 0; i < 20; ++i) Feed(4.0f);
  gui().init(false);  // writes nothing, keeps the history
  Feed(4.0f);
  // Pins 61 to 63 come from the kept history; pin 64 shows the forgotten last input as 0.
  EXPECT_EQ(Points(60, 64), (std::vector<float>{4, 4, 4, 4, 0}));

  size_t mark = host.log().mark();
  gui().init(true);
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0].index, kFloatInput);  // its notification updates once before the clearing
  EXPECT_EQ(Points(kFloatInput, kLastPoint), std::vector<float>(65, 0.0f));
  Feed(1.0f);
  // The 1 is still pending here, so even after clearing the display runs one update behind.
  EXPECT_EQ(Points(kFirstPoint, kSlaveOutput), std::vector<float>(65, 0.0f));
}

}  // namespace

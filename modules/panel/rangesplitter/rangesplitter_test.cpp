/*
 * Runs the range splitter in a test host and checks which pin each value reaches and in what
 * scale. The plain tests compare the module's entry facts, pin table and DSP part; the fixture
 * tests start an instance, set pins through its GUI side and read the results from pin values and
 * the host's call log. Where writes are judged, the log is marked first, so that earlier ones do
 * not count.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <limits>
#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("rangesplitter");
// Indexes in the row order of the pin table; the module's own enum is local to its source file, so
// the two must change together.
enum Pin {
  kValue = 0,
  kThousands = 1,
  kBelow1000 = 2,
  kTenThousands = 3,
  kMinusTen = 4,
  kUpToTen = 5,
  kNegative = 6
};
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Rangesplitter, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "rangesplitter", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"Value", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {">1000", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"<1000", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {">10000", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"<= -10", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"<=10", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"<0 ... >-10", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false}});
}

TEST(Rangesplitter, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Splitter : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

// Plain == would fail the NaN row and let 0.0 pass for -0.0.
bool SameFloat(float a, float b) {
  return (isnan(a) && isnan(b)) || (a == b && signbit(a) == signbit(b));
}

// Only the two pins for 1000 and more hold thousands: 9999 is written as 9.999, while -10000 goes
// out unscaled. 10 and 10.5 show that the border at 10 belongs to kUpToTen.
TEST_F(Splitter, EachRangeGoesToItsPin) {
  struct Case {
    float v;
    int pin;
    float written;
  } cases[] = {
      {1000.0f, kThousands, 1.0f},      {9999.0f, kThousands, 9.999f},
      {10000.0f, kTenThousands, 10.0f}, {25000.0f, kTenThousands, 25.0f},
      {10.0f, kUpToTen, 10.0f},         {10.5f, kBelow1000, 10.5f},
      {999.9f, kBelow1000, 999.9f},     {0.0f, kUpToTen, 0.0f},
      {-0.0f, kUpToTen, -0.0f},         {-9.99f, kNegative, -9.99f},
      {-10.0f, kMinusTen, -10.0f},      {-10000.0f, kMinusTen, -10000.0f},
      {kNaN, kBelow1000, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "v " << c.v);
    const size_t mark = host.log().mark();
    gui().set_float(kValue, c.v);
    const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
    // Without a write the loop below would check nothing and the row would pass.
    ASSERT_FALSE(writes.empty());
    for (const qx::Call& w : writes) {
      EXPECT_EQ(w.index, c.pin);
      EXPECT_TRUE(SameFloat(w.opt, c.written)) << w.opt;
    }
    EXPECT_TRUE(SameFloat(gui().float_value(c.pin), c.written));
  }
}

TEST_F(Splitter, OtherPinsKeepTheirStaleValues) {
  gui().set_float(kValue, 5000.0f);
  gui().set_float(kValue, 5.0f);
  // This 5 is 5000 / 1000 from the first step, not the 5 set last, which went to kUpToTen.
  EXPECT_EQ(gui().float_value(kThousands), 5.0f);
  EXPECT_EQ(gui().float_value(kUpToTen), 5.0f);
}

// A notification of any pin, the echo of its own write included, routes "Value" again; the
// exchange ends where the host does not notify an unchanged value.
TEST_F(Splitter, EveryNotificationRoutesAgain) {
  gui().set_float(kValue, 3.0f);
  const size_t mark = host.log().mark();
  // The handler ignores which pin changed: it reads "Value", still 3, and writes that to kUpToTen,
  // so the 7 is not routed.
  gui().set_float(kBelow1000, 7.0f);
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_FALSE(writes.empty());
  for (const qx::Call& w : writes) {
    EXPECT_EQ(w.index, kUpToTen);
    EXPECT_EQ(w.opt, 3.0f);
  }
  EXPECT_EQ(gui().float_value(kBelow1000), 7.0f);

  for (qx::Echo echo : {qx::Echo::Normal, qx::Echo::OnChange}) {
    gui().set_echo(echo);
    const size_t at = host.log().mark();
    gui().set_float(kValue, 20.0f);
    gui().set_float(kValue, 20.0f);
    // Each of the two settings may cause one write and one more from its echo: 2 * 2 = 4 at most.
    EXPECT_LE(host.log().count(at, "GUIHOST_SET_PIN_VALUE"), 4u);
    EXPECT_TRUE(host.ok());
  }
}

TEST_F(Splitter, InitialiseWritesNothing) {
  gui().set_float(kThousands, 4.0f);
  qx_checks::ExpectInitialiseOnlyStopsIdle(host, *m);
  EXPECT_EQ(gui().float_value(kThousands), 4.0f);
}

}  // namespace

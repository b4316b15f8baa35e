/*
 * Runs the clamp in a test host and compares the exact series of writes to "I/O", not just its
 * final value, because raising to Min and lowering to Max are separate writes. Each fixture test
 * sets the bounds and the value through the GUI side; the log, read from a mark on, shows what the
 * module did in answer. The reads are counted too, which proves that echoes are dropped before
 * they touch a pin.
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

const std::string kFile = qx_test::module_path("valueclamp");
enum Pin { kMin = 0, kMax = 1, kIo = 2 };
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Valueclamp, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "valueclamp", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"Min", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"Max", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"I/O", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false}});
}

TEST(Valueclamp, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Clamp : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // Returns the written values in log order; a write to a pin other than "I/O" fails the test
  // here.
  std::vector<float> Writes(size_t mark) {
    std::vector<float> out;
    for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_VALUE")) {
      EXPECT_EQ(c.index, kIo);
      out.push_back(c.opt);
    }
    return out;
  }
  qx::Instance* m = nullptr;
};

// NaN is unequal to itself under ==, so the row that leaves NaN in "I/O" needs the first test.
bool SameFloat(float a, float b) { return (isnan(a) && isnan(b)) || a == b; }

// With Min 5, Max 2 and "I/O" 3, the value is raised to 5 and then lowered to 2, so both writes
// are expected. A NaN bound switches off only its own side.
TEST_F(Clamp, IoIsRaisedToMinThenLoweredToMax) {
  struct Case {
    float min, max, io;
    std::vector<float> writes;
  } cases[] = {
      {0.0f, 1.0f, 0.5f, {}},      {0.0f, 1.0f, -2.0f, {0.0f}},      {0.0f, 1.0f, 3.0f, {1.0f}},
      {0.0f, 1.0f, 0.0f, {}},  // both tests are strict
      {0.0f, 1.0f, 1.0f, {}},      {5.0f, 2.0f, 3.0f, {5.0f, 2.0f}}, {0.0f, 1.0f, kNaN, {}},
      {kNaN, 1.0f, -2.0f, {}},     {kNaN, 1.0f, 3.0f, {1.0f}},       {0.0f, kNaN, 3.0f, {}},
      {0.0f, kNaN, -2.0f, {0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " " << c.io);
    gui().set_float(kMin, -1000.0f);
    gui().set_float(kMax, 1000.0f);
    gui().set_float(kMin, c.min);
    gui().set_float(kMax, c.max);
    // Moving the bounds can already clamp the value left by the row before; the mark keeps those
    // writes out.
    const size_t mark = host.log().mark();
    gui().set_float(kIo, c.io);
    const std::vector<float> writes = Writes(mark);
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(writes.size(), c.writes.size());
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i], c.writes[i]) << i;
    EXPECT_TRUE(SameFloat(gui().float_value(kIo), c.writes.empty() ? c.io : c.writes.back()));
    // Every write was echoed and the echo ignored: the four reads of the clamp, one more per
    // write, and nothing read from inside an echo.
    EXPECT_EQ(host.log().count(mark, qx::Filter("GUI_PIN_VALUE_CHANGE").only(qx::Dir::ToModule)),
              1 + writes.size());
    // For the row 5, 2, 3 that makes 4 + 2 = 6 reads: "I/O", Min, Min again, "I/O", Max, Max
    // again.
    EXPECT_EQ(host.log().count(mark, "GUIHOST_GET_PIN_VALUE"), 4 + writes.size());
  }
}

TEST_F(Clamp, MovingABoundPastIoCorrectsItAtOnce) {
  // Max goes first, as a Max below 4 would lower the 4 at once.
  gui().set_float(kMax, 10.0f);
  gui().set_float(kIo, 4.0f);
  size_t mark = host.log().mark();
  gui().set_float(kMin, 6.0f);
  EXPECT_EQ(Writes(mark), std::vector<float>{6.0f});
  mark = host.log().mark();
  gui().set_float(kMax, 5.0f);
  // Min is still 6, but 6 > 6 is false, so nothing is raised and the only write is the lowering to
  // 5.
  EXPECT_EQ(Writes(mark), std::vector<float>{5.0f});
  EXPECT_EQ(gui().float_value(kIo), 5.0f);
}

// The guard holds under every echo rule of the host, and is down again after each write.
TEST_F(Clamp, EchoesAreIgnoredUnderEveryEchoRule) {
  for (qx::Echo echo : {qx::Echo::Always, qx::Echo::OnChange, qx::Echo::Off}) {
    gui().set_echo(echo);
    gui().set_float(kMin, 0.0f);
    gui().set_float(kMax, 1.0f);
    gui().set_float(kIo, 3.0f);
    EXPECT_EQ(gui().float_value(kIo), 1.0f);
    gui().set_float(kMin, 2.0f);  // raised to 2, then lowered to 1 again
    EXPECT_EQ(gui().float_value(kIo), 1.0f);
    // Min is still 2, so the 1 is raised to 2 before it drops to 0.5; a guard left up would have
    // kept the 1.
    gui().set_float(kMax, 0.5f);
    EXPECT_EQ(gui().float_value(kIo), 0.5f);
    EXPECT_TRUE(host.ok());
  }
}

TEST_F(Clamp, InitialiseWritesNothing) {
  gui().set_float(kMax, 1.0f);
  gui().set_float(kIo, 0.5f);
  qx_checks::ExpectInitialiseOnlyStopsIdle(host, *m);
  EXPECT_EQ(gui().float_value(kIo), 0.5f);
}

}  // namespace

/*
 * Runs the breakpointcurve module in a test host and checks two things: the samples it writes, and
 * the state reports and sleep requests it makes. The curve tests set breakpoints and a steady
 * input, then compare the output with shaped sample minus input. The state tests mark the host's
 * log, change a pin, run some blocks and compare the logged calls with their clocks. Whether the
 * host goes on calling a module that has asked to sleep is a switch on the host, and the sleep
 * tests depend on which way it is set.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;
constexpr int kIn = 0;
constexpr int kOut = 1;
constexpr int kX1 = 2;  // X1 .. X5 are pins 2 .. 6
constexpr int kY1 = 7;  // Y1 .. Y5 are pins 7 .. 11

TEST(Breakpointcurve, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("breakpointcurve");
  qx_checks::ExpectFirstMakerEntry(file, "breakpointcurve", nullptr, false);
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(file),
                            {{"INPUT", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0, true},
                             {"OUTPUT", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"X1", DR_INPUT, DT_FLOAT32, "-60", nullptr, 0, true},
                             {"X2", DR_INPUT, DT_FLOAT32, "-45", nullptr, 0, true},
                             {"X3", DR_INPUT, DT_FLOAT32, "-30", nullptr, 0, true},
                             {"X4", DR_INPUT, DT_FLOAT32, "-15", nullptr, 0, true},
                             {"X5", DR_INPUT, DT_FLOAT32, "0", nullptr, 0, true},
                             {"Y1", DR_INPUT, DT_FLOAT32, "-60", nullptr, 0, true},
                             {"Y2", DR_INPUT, DT_FLOAT32, "-45", nullptr, 0, true},
                             {"Y3", DR_INPUT, DT_FLOAT32, "-30", nullptr, 0, true},
                             {"Y4", DR_INPUT, DT_FLOAT32, "-15", nullptr, 0, true},
                             {"Y5", DR_INPUT, DT_FLOAT32, "0", nullptr, 0, true}});
}

class Shaper : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("breakpointcurve");
    // Fixes the countdown length: the module starts it at the block size, so the clocks expected
    // below hold only for 64.
    dsp().set_block_size(64);
  }
  qx::Dsp& dsp() { return m->dsp(); }
  void set_curve(const float (&x)[5], const float (&y)[5]) {
    for (int i = 0; i < 5; ++i) {
      dsp().set_float(kX1 + i, x[i]);
      dsp().set_float(kY1 + i, y[i]);
    }
  }
  Calls calls_since(size_t mark) { return qx_checks::StreamCalls(host, mark, m->number()); }
  qx::Instance* m = nullptr;
};

// The same positions as the module's X defaults, for tests that bend the curve through the Y
// values alone.
constexpr float kDefaultX[5] = {-60, -45, -30, -15, 0};

TEST_F(Shaper, DefaultCurveGivesSilenceEverywhere) {
  std::vector<float> in;
  // Inputs from -8 to 2 lie at -80 to 20 on the breakpoint scale, which covers all four segments
  // and the stretches beyond both ends, where the input passes unchanged.
  for (int k = -800; k <= 200; ++k) in.push_back(0.01f * static_cast<float>(k));
  dsp().set_input(kIn, qx::samples(in));
  dsp().set_state(kIn, ST_STREAMING);
  dsp().open();
  dsp().run(static_cast<uint32_t>(in.size()));
  const std::vector<float>& out = dsp().output(kOut);
  ASSERT_EQ(out.size(), in.size());
  for (size_t k = 0; k < in.size(); ++k) EXPECT_NEAR(out[k], 0.0f, 1e-6f) << in[k];
}

// Each row gives a curve, one input and the expected shaped sample minus input. In the first row
// -5 lies at t = -50, a third of the way... through X1 to X2 measured as 10 of 15, so m = 10 / 15
// * 30 - 60 = -40 and the output is -4 + 5 = 1. In the out-of-order row t = -20 fits the first
// segment, giving -44, and then the third, giving -10; the third replaces it, so the output is -1
// + 2 = 1.
TEST_F(Shaper, ShapesThroughTheSegmentTheTestsPick) {
  struct Case {
    const char* what;
    float x[5];
    float y[5];
    float in;
    float out;
  } const cases[] = {
      {"first segment", {-60, -45, -30, -15, 0}, {-60, -30, -30, -15, 0}, -5.0f, 1.0f},
      {"on X5: the fourth segment, end included",
       {-60, -45, -30, -15, 0},
       {-60, -45, -30, -15, 10},
       0.0f,
       1.0f},
      {"on X2: the second segment", {-60, -45, -30, -15, 0}, {-60, -30, -20, -15, 0}, -4.5f, 1.5f},
      {"the first segment excludes X2",
       {-60, -45, -70, -80, -90},
       {-60, -30, 0, 0, 0},
       -4.5f,
       0.0f},
      {"just inside the first segment",
       {-60, -45, -70, -80, -90},
       {-60, -30, 0, 0, 0},
       -4.6f,
       1.4f},
      {"above X5", {-60, -45, -30, -15, 0}, {-60, -30, -30, -15, 10}, 0.01f, 0.0f},
      {"below X1", {-60, -45, -30, -15, 0}, {-60, -30, -30, -15, 10}, -6.01f, 0.0f},
      {"out of order: the later segment wins",
       {-60, -10, -30, -15, 0},
       {-60, -40, -30, 0, 0},
       -2.0f,
       1.0f},
      {"a zero-width second segment is never chosen",
       {-60, -45, -45, -15, 0},
       {-60, -30, -20, -15, 0},
       -4.5f,
       2.5f},
      {"a single-point fourth segment gives Y4",
       {-60, -45, -30, 0, 0},
       {-60, -45, -30, 5, 20},
       0.0f,
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host and instance for each row, so no breakpoint or state carries over from the row
    // before.
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("breakpointcurve")).dsp();
    for (int i = 0; i < 5; ++i) {
      d.set_float(kX1 + i, c.x[i]);
      d.set_float(kY1 + i, c.y[i]);
    }
    d.set_input(kIn, qx::constant(c.in));
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.run(4);
    for (float v : d.output(kOut)) EXPECT_NEAR(v, c.out, 1e-6f);
    // Asked of the row's own host, as the fixture's host takes no part in this test.
    EXPECT_TRUE(h.ok());
  }
}

TEST_F(Shaper, BreakpointChangesTakeEffectWithTheNextBlock) {
  dsp().set_input(kIn, qx::constant(-5.0f));
  dsp().set_state(kIn, ST_STREAMING);
  dsp().open();
  dsp().run(64);
  EXPECT_NEAR(dsp().output(kOut).back(), 0.0f, 1e-6f);
  // With sleepers still processed, a countdown started by mistake would show up as sleep requests
  // in the log, and the second block would still be shaped.
  host.set_process_sleepers(true);
  const size_t mark = host.log().mark();
  // Moves the shaped value for -5 from -50 to -40, so the output goes from 0 to 1.
  dsp().set_float(kY1 + 1, -30.0f);  // Y2: the worked example's curve
  // Drops the samples made with the old curve, so the loop below sees only those that follow the
  // change.
  dsp().clear_outputs();
  dsp().run(128);
  for (float v : dsp().output(kOut)) EXPECT_NEAR(v, 1.0f, 1e-6f);
  // The change re-sends the state of the streaming input and starts no countdown.
  EXPECT_EQ(calls_since(mark), (Calls{"1:ST_STREAMING@64"}));
}

TEST_F(Shaper, EachSampleIsCarriedInDoublePrecision) {
  // Where each Y equals its X the shaped sample comes back as the input to within double
  // precision; float intermediates (10 x rounded to a float, or the segment arithmetic) would
  // leave differences of about 1e-7.
  std::vector<float> in;
  // A step of 0.0137 gives inputs that are mostly not exact in binary, so rounding in the
  // arithmetic would show. The default breakpoints are whole numbers and exact as floats, which
  // leaves the calculation itself as the source of error.
  for (int k = -800; k <= 200; ++k) in.push_back(0.0137f * static_cast<float>(k));
  dsp().set_input(kIn, qx::samples(in));
  dsp().set_state(kIn, ST_STREAMING);
  dsp().open();
  dsp().run(static_cast<uint32_t>(in.size()));
  const std::vector<float>& out = dsp().output(kOut);
  ASSERT_EQ(out.size(), in.size());
  // The limit lies far below float rounding and well above the error of double arithmetic at these
  // magnitudes; loosening it to the 1e-6 used elsewhere would let float intermediates pass.
  for (size_t k = 0; k < in.size(); ++k) EXPECT_LT(fabsf(out[k]), 1e-12f) << in[k];
}

TEST_F(Shaper, OpenReportsTheOutputStreaming) {
  const size_t mark = host.log().mark();
  dsp().open();
  // The report comes from opening itself, before any block is processed and whatever state the
  // input has.
  EXPECT_EQ(calls_since(mark), (Calls{"1:ST_STREAMING@0"}));
}

TEST_F(Shaper, InputGoingStaticShapesOneMoreBlockThenSleepsOnEveryBlock) {
  host.set_process_sleepers(true);
  // Only Y2 differs from the default, which makes the output for an input of -5 exactly the 1
  // checked below.
  set_curve(kDefaultX, {-60, -30, -30, -15, 0});
  dsp().set_input(kIn, qx::constant(-5.0f));
  dsp().set_state(kIn, ST_STREAMING);
  dsp().open();
  dsp().run(128);
  size_t mark = host.log().mark();
  dsp().set_state(kIn, ST_STATIC);
  dsp().clear_outputs();
  dsp().run(192);
  // The 64 samples of the block at 128 use up the countdown, so that block already asks to sleep.
  // The countdown is not restarted, so the blocks at 192 and 256 ask again.
  EXPECT_EQ(calls_since(mark),
            (Calls{"1:ST_ONE_CHANGE@128", "sleep@128", "sleep@192", "sleep@256"}));
  for (float v : dsp().output(kOut)) EXPECT_NEAR(v, 1.0f, 1e-6f);  // shaping goes on

  // Streaming again: reported, and no more sleep requests.
  mark = host.log().mark();
  // Returns the module to the process function that does not step the countdown, which is why the
  // requests stop.
  dsp().set_state(kIn, ST_STREAMING);
  dsp().run(128);
  EXPECT_EQ(calls_since(mark), (Calls{"1:ST_STREAMING@320"}));
}

TEST_F(Shaper, TheCountdownCountsSamplesNotCalls) {
  host.set_process_sleepers(true);
  dsp().set_state(kIn, ST_STREAMING);
  dsp().open();
  dsp().run(64);
  const size_t mark = host.log().mark();
  dsp().set_state(kIn, ST_ONE_CHANGE);
  dsp().run(128, 16);
  // Calls of 16 samples start at 64, 80, 96 and 112; the fourth brings the total to 64 and makes
  // the first request. Counting calls instead of samples would place it elsewhere.
  EXPECT_EQ(calls_since(mark), (Calls{"1:ST_ONE_CHANGE@64", "sleep@112", "sleep@128", "sleep@144",
                                      "sleep@160", "sleep@176"}));
}

TEST_F(Shaper, ABreakpointChangeWhileAsleepShapesOneMoreBlock) {
  // The host stops calling a sleeping module until an event comes.
  dsp().set_input(kIn, qx::constant(-5.0f));
  dsp().open();  // the input is static from the start
  size_t mark = host.log().mark();
  dsp().run(256);
  // Every pin's first state re-sends the output state: the input's, then ten breakpoints'.
  Calls want(11, "1:ST_ONE_CHANGE@0");
  want.push_back("sleep@0");
  EXPECT_EQ(calls_since(mark), want);
  // Four blocks were due, but the request made in the first one stops the rest. The eleven state
  // reports each restarted the countdown before that block, so it still lasted exactly one block.
  EXPECT_EQ(host.log().count(mark, "process"), 1u);

  mark = host.log().mark();
  // The event wakes the module. Its state handler sees the input still static, so it restarts the
  // countdown and one block is shaped with the new Y2.
  dsp().set_float(kY1 + 1, -30.0f);
  dsp().clear_outputs();
  dsp().run(128);
  EXPECT_EQ(calls_since(mark), (Calls{"1:ST_ONE_CHANGE@256", "sleep@256"}));
  EXPECT_EQ(host.log().count(mark, "process"), 1u);
  const std::vector<float>& out = dsp().output(kOut);
  ASSERT_EQ(out.size(), 128u);
  // Only the first 64 samples are compared: the module is asleep again for the second block and
  // does not write it.
  for (size_t k = 0; k < 64; ++k) EXPECT_NEAR(out[k], 1.0f, 1e-6f) << k;  // the new curve
}

TEST_F(Shaper, AnyStateBelowStreamingRunsDown) {
  // Static and one change, and also a state value below both: the output is reported one change
  // and the countdown runs.
  for (int32_t state : {int32_t{ST_STATIC}, int32_t{ST_ONE_CHANGE}, int32_t{-1}}) {
    // Names the state in a failure message, as the three rounds share the same expectations.
    SCOPED_TRACE("state " + std::to_string(state));
    qx::Host h;
    h.set_process_sleepers(true);
    qx::Instance& i = h.add(qx_test::module_path("breakpointcurve"));
    i.dsp().set_block_size(64);
    i.dsp().set_state(kIn, ST_STREAMING);
    i.dsp().open();
    i.dsp().run(64);
    const size_t mark = h.log().mark();
    i.dsp().set_state(kIn, state);
    i.dsp().run(64);
    EXPECT_EQ(qx_checks::StreamCalls(h, mark, i.number()),
              (Calls{"1:ST_ONE_CHANGE@64", "sleep@64"}));
  }
}

TEST_F(Shaper, StatesAboveStreamingChangeNothing) {
  dsp().set_state(kIn, ST_STREAMING);
  dsp().open();
  dsp().run(64);
  const size_t mark = host.log().mark();
  // A value above streaming matches neither branch of the module's state handler, so no report
  // goes out and the process function stays as it was.
  dsp().set_state(kIn, 3);
  dsp().run(64);
  EXPECT_TRUE(calls_since(mark).empty());
  EXPECT_EQ(host.log().count(mark, "HOST_PROCESS_CHANGED"), 0u);
}

// Without the output pin there is nothing to shape: the idle process, whatever the input does.
TEST_F(Shaper, AHostWithoutTheOutputPinGetsNoStateAndNoWork) {
  // Leaves only INPUT, pin 0; OUTPUT would be pin 1.
  dsp().set_pin_count(1);
  dsp().set_input(0, qx::ramp(-3.0f, 0.01f));
  const size_t mark = host.log().mark();
  dsp().open();
  for (int32_t state : {ST_STREAMING, ST_STATIC}) {
    dsp().set_state(0, state);
    dsp().run(2 * 64, 64);
  }
  EXPECT_TRUE(calls_since(mark).empty());
  // Counted after both state changes, so the total also shows that neither of them replaced the
  // idle process.
  EXPECT_EQ(host.log().count(mark, "HOST_PROCESS_CHANGED"), 2u);  // open: shaping, then idle
  // A static input would normally start the run down to sleep, but the idle process does not step
  // the countdown.
  EXPECT_EQ(host.log().count(mark, "HOST_SLEEP"), 0u);
}

}  // namespace

#include <gtest/gtest.h>
#include <math.h>

#include <limits>
#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

constexpr int kRate = 0;
constexpr int kToGui = 1;
constexpr int kTick = 2;  // the panel pin (GUI pin index)
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(Ratepulse, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("ratepulse");
  qx_checks::ExpectFirstMakerEntry(file, "ratepulse", nullptr, true);
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(file),
      {{"UPDATE RATE", DR_INPUT, DT_FLOAT32, "40", nullptr, 0, true},
       {"TO GUI ->", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_PRIVATE | IO_PATCH_STORE, true},
       {"Tick", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION | IO_PATCH_STORE,
        false}});
}

// The ticks of a run: the clock of each state sent and the value "TO GUI ->" held with it.
struct Ticks {
  std::vector<uint32_t> clocks;
  std::vector<float> values;
};

Ticks run_blocks(qx::Dsp& d, int blocks, uint32_t block) {
  Ticks t;
  for (int b = 0; b < blocks; ++b) {
    const size_t before = d.statuses().size();
    d.run(block, block);
    for (size_t i = before; i < d.statuses().size(); ++i) {
      t.clocks.push_back(d.statuses()[i].clock);
      t.values.push_back(d.read_float(kToGui));
    }
  }
  return t;
}

// Ticks every `period` blocks, the first at the end of block `period` - 1's count, with the index
// cycling through `cycle` values.
Ticks expected_ticks(int blocks, uint32_t block, int period, int64_t cycle) {
  Ticks t;
  int64_t index = 0;
  for (int b = period - 1; b < blocks; b += period) {
    t.clocks.push_back(static_cast<uint32_t>(b) * block);
    t.values.push_back(static_cast<float>(index));
    index = (index + 1) % cycle;
  }
  return t;
}

class Pulse : public qx_test::HostTest {
 protected:
  qx::Dsp& make(float sample_rate, int32_t block) {
    m = &add("ratepulse");
    m->dsp().set_sample_rate(sample_rate);
    m->dsp().set_block_size(block);
    return m->dsp();
  }
  qx::Instance* m = nullptr;
};

TEST_F(Pulse, FortyTicksASecondInBlocksOf1024) {
  qx::Dsp& d = make(44100.0f, 1024);
  d.open();
  const size_t mark = host.log().mark();
  // 1102 samples a tick: every second block, the excess dropped; the index runs 0 to 39.
  const Ticks t = run_blocks(d, 82, 1024);
  const Ticks want = expected_ticks(82, 1024, 2, 40);
  EXPECT_EQ(t.clocks, want.clocks);
  EXPECT_EQ(t.values, want.values);
  ASSERT_EQ(t.values.size(), 41u);
  EXPECT_EQ(t.values[39], 39.0f);
  EXPECT_EQ(t.values[40], 0.0f);
  // Only one-change states on "TO GUI ->", never a sleep request.
  for (const std::string& c : qx_checks::StreamCalls(host, mark, m->number()))
    EXPECT_EQ(c.substr(0, 16), "1:ST_ONE_CHANGE@") << c;
  EXPECT_EQ(host.log().count(mark, "HOST_SLEEP"), 0u);
}

TEST_F(Pulse, TicksPerSecondAreTheRateTruncatedAndAtLeastOne) {
  // Sample rate 1000, blocks of 100.
  struct Case {
    float rate;
    int period;     // blocks between ticks
    int64_t cycle;  // ticks before the index starts again
  } const cases[] = {
      {4.9f, 3, 4},  // R = 4: 250 samples a tick, one tick every third block
      {1.0f, 10, 1},         {0.0f, 10, 1},        {0.5f, 10, 1}, {-3.0f, 10, 1},
      {-kInf, 10, 1},        {kNaN, 10, 1},         // no usable rate: R = 1, value always 0
      {5000.0f, 1, 5000},                           // above the sample rate: every call
      {1e10f, 1, INT32_MAX}, {kInf, 1, INT32_MAX},  // beyond the int range: saturated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate));
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("ratepulse")).dsp();
    d.set_sample_rate(1000.0f);
    d.set_block_size(100);
    d.set_float(kRate, c.rate);
    d.open();
    const Ticks t = run_blocks(d, 20, 100);
    const Ticks want = expected_ticks(20, 100, c.period, c.cycle);
    EXPECT_EQ(t.clocks, want.clocks);
    EXPECT_EQ(t.values, want.values);
    EXPECT_TRUE(h.ok());
  }
}

TEST_F(Pulse, OddSampleRatesStillGiveDefinedCounts) {
  struct Case {
    float sample_rate;
    int period;
  } const cases[] = {
      {kNaN, 1},  // no samples between ticks
      {-44100.0f, 1},
      {1e12f, 1000000},  // saturated: INT32_MAX / 40 samples a tick, none within the run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sample rate " + std::to_string(c.sample_rate));
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("ratepulse")).dsp();
    d.set_sample_rate(c.sample_rate);
    d.open();
    const Ticks t = run_blocks(d, 5, 64);
    EXPECT_EQ(t.clocks, expected_ticks(5, 64, c.period, 40).clocks);
  }
}

TEST_F(Pulse, ANewRateTakesEffectFromTheNextTickWithoutRestartingTheCycle) {
  qx::Dsp& d = make(4000.0f, 100);  // rate 40: 100 samples a tick, every block
  d.open();
  Ticks t = run_blocks(d, 25, 100);
  ASSERT_EQ(t.values.size(), 25u);
  EXPECT_EQ(t.values.back(), 24.0f);

  const size_t mark = host.log().mark();
  d.set_float(kRate, 10.0f);  // 400 samples a tick, 10 ticks a cycle
  t = run_blocks(d, 8, 100);
  EXPECT_EQ(t.clocks, (std::vector<uint32_t>{2800, 3200}));
  EXPECT_EQ(t.values, (std::vector<float>{25.0f, 0.0f}));
  // The change itself sends nothing.
  const std::vector<qx::Call> event = host.log().since(mark, qx::Filter("event"));
  ASSERT_EQ(event.size(), 1u);
  EXPECT_EQ(host.log().count(mark, "HOST_PIN_STATUS"), 2u);
}

TEST_F(Pulse, ARateChangeKeepsTheSamplesCountedSinceTheLastTick) {
  qx::Dsp& d = make(1000.0f, 100);
  d.set_float(kRate, 4.0f);  // 250 samples a tick: a tick on every third block
  d.open();
  Ticks t = run_blocks(d, 5, 100);
  EXPECT_EQ(t.clocks, (std::vector<uint32_t>{200}));
  // 200 samples counted since that tick; at 200 samples a tick the next block ticks.
  d.set_float(kRate, 5.0f);
  t = run_blocks(d, 3, 100);
  EXPECT_EQ(t.clocks, (std::vector<uint32_t>{500, 700}));
  EXPECT_EQ(t.values, (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(Pulse, GuiPartIsThePlainTemplate) {
  m = &add("ratepulse");
  qx::Gui& g = m->gui();
  size_t mark = host.log().mark();
  g.init(false);
  const std::vector<qx::Call> calls =
      host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).only(qx::Side::Gui));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
  EXPECT_EQ(calls[0].index, 0);
  EXPECT_FALSE(g.idle_on());

  mark = host.log().mark();
  g.set_float(kTick, 3.0f);  // ignored
  g.message(1, 2);
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).only(qx::Side::Gui)), 0u);
  EXPECT_EQ(g.dispatch(GUI_IDLE), 1);

  // Initialise(true) and the destructor switch idle calls off too, and send nothing else.
  for (bool close : {false, true}) {
    mark = host.log().mark();
    if (close)
      g.close();
    else
      g.init(true);
    const std::vector<qx::Call> off =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).only(qx::Side::Gui));
    ASSERT_EQ(off.size(), 1u) << (close ? "close" : "init(true)");
    EXPECT_EQ(off[0].name, "GUIHOST_SET_IDLE");
    EXPECT_EQ(off[0].index, 0);
  }
}

}  // namespace

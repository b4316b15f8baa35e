/*
 * Loads the keepalive module into a simulated host and checks what it reports, what it writes and
 * which calls it makes. The fixture gives a test a fresh instance but leaves opening to the test
 * body, so pin states can be set on either side of open. Sample checks drive the input and read
 * back the output buffer, while call checks mark the host log and count what arrives after the
 * mark.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("keepalive");
constexpr int kIn = 0;
constexpr int kOut = 1;

TEST(Keepalive, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "keepalive", nullptr, false);
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"INPUT", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"OUTPUT", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true}});
}

class KeepaliveDsp : public qx_test::HostTest {
 protected:
  // Adds the instance without opening it, so a test can still take a log mark or preset the input
  // before open runs.
  void SetUp() override { m = &host.add(kFile); }
  qx::Dsp& dsp() { return m->dsp(); }
  qx::Instance* m = nullptr;
};

TEST_F(KeepaliveDsp, OpenReportsTheOutputStreamingAtTheCurrentClock) {
  const size_t mark = host.log().mark();
  dsp().open();
  const std::vector<qx::Call> calls = host.log().since(mark, qx::Filter().only(qx::Dir::ToHost));
  // Guards the size() - 2 index below, which would wrap around on a shorter list.
  ASSERT_GE(calls.size(), 2u);
  // The clock is asked first, then the state is sent with it.
  EXPECT_EQ(calls[calls.size() - 2].name, "HOST_SAMPLE_CLOCK");
  EXPECT_EQ(calls.back().name, "HOST_PIN_STATUS");
  ASSERT_EQ(dsp().statuses().size(), 1u);
  EXPECT_EQ(dsp().statuses()[0].pin, kOut);
  EXPECT_EQ(dsp().statuses()[0].state, ST_STREAMING);
  EXPECT_EQ(dsp().statuses()[0].clock, host.clock());
}

TEST_F(KeepaliveDsp, CopiesBeforeAnyInputStateArrives) {
  dsp().open();
  // Straight through the process entry, before the host delivers the input's first state.
  float* in = const_cast<float*>(dsp().buffer(kIn));
  for (int k = 0; k < 8; ++k) in[k] = 0.25f * k;
  // Calling the entry directly works because open installs copy_process itself; no plug state
  // change has run yet to choose it.
  QXMod_struct_base2* r = dsp().record();
  r->process_entry(r->object_ptr, 0, 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(dsp().buffer(kOut)[k], 0.25f * k);
}

TEST_F(KeepaliveDsp, StreamingInputIsCopiedStaticInputGivesSilence) {
  dsp().open();
  dsp().set_input(kIn, qx::ramp(1.0f, 0.5f));
  struct Step {
    int32_t state;
    bool copies;
  } const steps[] = {{ST_STREAMING, true},
                     {ST_ONE_CHANGE, false},
                     {ST_STREAMING, true},
                     {ST_STATIC, false},
                     {ST_STREAMING, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(qx::state_name(s.state));
    dsp().set_state(kIn, s.state);
    // Drops the previous step's samples, so the 128 checked below belong to this step alone.
    dsp().clear_outputs();
    const uint32_t start = host.clock();
    dsp().run(128, 64);
    const std::vector<float>& out = dsp().output(kOut);
    ASSERT_EQ(out.size(), 128u);
    for (size_t k = 0; k < out.size(); ++k) {
      // The ramp follows the host clock, not the block: with start 128 and k 2 a copy gives 1 +
      // 0.5 * 130 = 66.
      EXPECT_EQ(out[k], s.copies ? 1.0f + 0.5f * static_cast<float>(start + k) : 0.0f) << k;
    }
  }
}

TEST_F(KeepaliveDsp, StaticConstantInputIsSilenced) {
  dsp().set_state(kIn, ST_STATIC);
  dsp().set_input(kIn, qx::constant(0.5f));
  dsp().open();
  dsp().run(64);
  for (float v : dsp().output(kOut)) EXPECT_EQ(v, 0.0f);
}

TEST_F(KeepaliveDsp, SampleWordsAreCopiedUnchanged) {
  // A signalling NaN, a quiet NaN, minus zero, the smallest denormal and infinity. They are
  // compared as integers, since a NaN never equals itself and minus zero equals zero as floats.
  const uint32_t words[] = {0x7FA00001u, 0xFFC00000u, 0x80000000u, 0x00000001u, 0x7F800000u};
  std::vector<float> samples;
  for (uint32_t w : words) {
    float f;
    memcpy(&f, &w, sizeof(f));
    samples.push_back(f);
  }
  dsp().set_state(kIn, ST_STREAMING);
  dsp().set_input(kIn, qx::samples(samples));
  dsp().open();
  dsp().run(5, 5);
  const std::vector<float>& out = dsp().output(kOut);
  ASSERT_EQ(out.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    uint32_t w;
    memcpy(&w, &out[k], sizeof(w));
    EXPECT_EQ(w, words[k]) << k;
  }
}

TEST_F(KeepaliveDsp, CountZeroWritesNothing) {
  dsp().set_state(kIn, ST_STREAMING);
  dsp().set_input(kIn, qx::constant(0.75f));
  dsp().open();
  dsp().run(64);
  // The output still holds 0.75, so a stray copy of even one sample would show up as -2.
  dsp().set_input(kIn, qx::constant(-2.0f));
  const std::vector<float> before(dsp().buffer(kOut), dsp().buffer(kOut) + 64);
  dsp().process_call(0, 0);
  EXPECT_EQ(std::vector<float>(dsp().buffer(kOut), dsp().buffer(kOut) + 64), before);
}

TEST_F(KeepaliveDsp, NeverSleepsNorReportsAnotherState) {
  dsp().open();
  const int32_t states[] = {ST_STATIC, ST_STREAMING, ST_ONE_CHANGE, ST_STATIC, ST_STATIC};
  for (int32_t s : states) {
    dsp().set_state(kIn, s);
    dsp().run(256, 64);
  }
  EXPECT_TRUE(dsp().sleeps().empty());
  EXPECT_EQ(dsp().statuses().size(), 1u);
  EXPECT_EQ(host.log().count(0, "HOST_SLEEP"), 0u);
}

TEST_F(KeepaliveDsp, SwitchesProcessOnlyWhenTheStateChangesItsMode) {
  dsp().open();
  dsp().run(64);  // the first input state (static) switches to silence
  // A change is counted only when copying and silence swap. Static and one change both select
  // zero_process, so moving between them expects 0.
  struct Step {
    int32_t state;
    size_t changes;
  } const steps[] = {
      {ST_STATIC, 0}, {ST_ONE_CHANGE, 0}, {ST_STREAMING, 1}, {ST_STREAMING, 0}, {ST_STATIC, 1}};
  for (const Step& s : steps) {
    const size_t mark = host.log().mark();
    dsp().set_state(kIn, s.state);
    dsp().run(64);
    EXPECT_EQ(host.log().count(mark, "HOST_PROCESS_CHANGED"), s.changes) << qx::state_name(s.state);
  }
}

}  // namespace

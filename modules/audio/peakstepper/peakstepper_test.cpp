#include <gtest/gtest.h>
#include <float.h>
#include <math.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_about.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "step_text.h"

namespace {

constexpr int kAudio = 0;
constexpr int kText = 1;
constexpr int kTrigger = 2;
const float kInf = INFINITY;

TEST(Peakstepper, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("peakstepper");
  qx_checks::ExpectDspEntryWithoutFlags(file, "peakstepper", "peakstepper", QX_FIRST_MAKER_ABOUT);
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(file),
                            {{"Audio IN", DR_INPUT, DT_FSAMPLE, "5", nullptr, 0, true},
                             {"Data OUT ->", DR_OUT, DT_STRING, nullptr, nullptr, 0, false},
                             {"Trigger", DR_INPUT, DT_FSAMPLE, "0", nullptr, IO_HOST_BIT9, true}});
}

class PeakstepperDsp : public qx_test::HostTest {
 protected:
  void SetUp() override { m = &add("peakstepper"); }
  qx::Dsp& dsp() { return m->dsp(); }

  // Opens, starts a Trigger stream, records `samples` (in blocks of 64), then ends the stream
  // with one change at which the Trigger sample is `trigger`.
  void record_and_trigger(const std::vector<float>& samples, float trigger = 0.0f) {
    dsp().set_input(kAudio, qx::samples(samples));
    dsp().set_input(kTrigger, qx::constant(trigger));
    dsp().open();
    stream_and_trigger(static_cast<uint32_t>(samples.size()));
  }
  void stream_and_trigger(uint32_t n) {
    dsp().set_state(kTrigger, ST_STREAMING);
    dsp().run(n, 64);
    trigger_once();
  }
  void trigger_once() {
    dsp().set_state(kTrigger, ST_ONE_CHANGE);
    dsp().process_call(0, 0);
  }
  void expect_silent_pins() {
    EXPECT_TRUE(dsp().statuses().empty());
    EXPECT_TRUE(dsp().sleeps().empty());
    EXPECT_EQ(host.log().count(0, "HOST_SLEEP"), 0u);
  }

  qx::Instance* m = nullptr;
};

// 257 samples: bins of one sample each, the 257th left out; each character checked byte by byte.
TEST_F(PeakstepperDsp, StepTextOfOneSampleBins) {
  const struct {
    float sample;
    uint8_t step;
  } kinds[] = {{0.5f, 64},       {1.0f, 128},
               {3.0f, 128},      {kInf, 128},
               {0.0f, 1},        {-0.5f, 1},
               {NAN, 1},         {0.999f, 127},
               {0.25f, 32},      {1.0f / 127.0f, 1} /* the float lies just below 1/127 */,
               {-kInf, 1},       {0.0039f, 1},
               {0.9999999f, 127}};
  const size_t nk = sizeof(kinds) / sizeof(kinds[0]);
  std::vector<float> samples;
  for (size_t i = 0; i < 256; ++i) samples.push_back(kinds[i % nk].sample);
  samples.push_back(1.0f);  // the 257th sample: not analysed
  const size_t mark = host.log().mark();
  record_and_trigger(samples);

  ASSERT_EQ(dsp().texts().size(), 1u);
  const qx::OutputText& t = dsp().texts()[0];
  EXPECT_EQ(t.pin, kText);
  ASSERT_EQ(t.text.size(), static_cast<size_t>(kStepCount));
  for (size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(t.text[i]), kinds[i % nk].step) << "character " << i;
  }
  const std::vector<qx::Call> sent = host.log().since(mark, qx::Filter("HOST_SET_OUTPUT_TEXT"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].index, kText);
  EXPECT_EQ(sent[0].value, 0);
  EXPECT_EQ(sent[0].opt, 0.0f);
  EXPECT_EQ(sent[0].depth, 1);  // inside the Trigger's event call
  expect_silent_pins();
}

TEST_F(PeakstepperDsp, TextOnlyForMoreThan256SamplesAndATriggerAtOrAboveZero) {
  const struct {
    size_t samples;
    float trigger;
    bool sends;
  } cases[] = {
      {256, 0.0f, false}, {257, 0.0f, true},  {257, -0.001f, false},
      {257, NAN, false},  {257, 0.75f, true}, {1000, -1.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.samples << " samples, trigger " << c.trigger);
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("peakstepper")).dsp();
    d.set_input(kAudio, qx::constant(0.5f));
    d.set_input(kTrigger, qx::constant(c.trigger));
    d.open();
    d.set_state(kTrigger, ST_STREAMING);
    d.run(static_cast<uint32_t>(c.samples), 64);
    d.set_state(kTrigger, ST_ONE_CHANGE);
    d.process_call(0, 0);
    EXPECT_EQ(d.texts().size(), c.sends ? 1u : 0u);
    EXPECT_TRUE(h.ok());
  }
}

// Only the one change that ends a stream analyses: not one without a stream since open, not a
// second one; a refused one (negative Trigger) keeps the counts, so the next stream starts over.
TEST_F(PeakstepperDsp, OnlyTheChangeAfterAStreamAnalyses) {
  dsp().set_input(kAudio, qx::constant(0.5f));
  dsp().open();
  dsp().run(640, 64);
  trigger_once();  // no stream yet
  EXPECT_TRUE(dsp().texts().empty());

  stream_and_trigger(300);
  EXPECT_EQ(dsp().texts().size(), 1u);
  dsp().run(300, 64);
  trigger_once();  // a second one change
  EXPECT_EQ(dsp().texts().size(), 1u);

  dsp().set_input(kTrigger, qx::constant(-0.001f));
  stream_and_trigger(300);
  EXPECT_EQ(dsp().texts().size(), 1u);
  // Refused, the counts go on; without a new stream start nothing is sent even now.
  dsp().set_input(kTrigger, qx::constant(0.0f));
  dsp().run(300, 64);
  trigger_once();
  EXPECT_EQ(dsp().texts().size(), 1u);
  stream_and_trigger(257);
  EXPECT_EQ(dsp().texts().size(), 2u);
  expect_silent_pins();
}

// What was recorded before the Trigger stream started is not analysed: the stream start begins
// the recording again at the ring's first slot.
TEST_F(PeakstepperDsp, RecordingStartsOverAtTheStreamStart) {
  std::vector<float> samples(1000, 0.9f);
  samples.resize(1000 + 257, 0.2f);
  dsp().set_input(kAudio, qx::samples(samples));
  dsp().open();
  dsp().run(1000, 50);
  stream_and_trigger(257);
  ASSERT_EQ(dsp().texts().size(), 1u);
  EXPECT_EQ(dsp().texts()[0].text, std::string(256, static_cast<char>(26)));  // 0.2 alone
}

// The Trigger's sample is the one at the clock of its one change, not the block's first one.
TEST_F(PeakstepperDsp, TheTriggerIsReadAtTheClockOfTheChange) {
  const struct {
    float before, at;
    bool sends;
  } cases[] = {{-1.0f, 0.0f, true}, {0.5f, -0.001f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sends);
    qx::Host h;
    qx::Dsp& d = h.add(qx_test::module_path("peakstepper")).dsp();
    std::vector<float> trigger(310, c.before);  // clocks 0 .. 309, then `at`
    trigger.push_back(c.at);
    d.set_input(kAudio, qx::constant(0.5f));
    d.set_input(kTrigger, qx::samples(trigger));
    d.open();
    d.set_state(kTrigger, ST_STREAMING, 0);
    d.set_state(kTrigger, ST_ONE_CHANGE, 310);  // inside the block 256 .. 319
    d.run(384, 64);
    EXPECT_EQ(d.texts().size(), c.sends ? 1u : 0u);
  }
}

// One second at 44100: bins of 172 samples, 44032 analysed, the newest 68 left out.
TEST_F(PeakstepperDsp, OneSecondGivesBinsOf172) {
  std::vector<float> samples(44100, 0.1f);
  for (size_t k = 44032; k < samples.size(); ++k) samples[k] = 0.9f;  // left out
  samples[172 * 5 + 171] = 0.5f;                                      // last sample of bin 5
  samples[172 * 6] = 1.0f;                                            // first sample of bin 6
  samples[172 * 255 + 171] = 0.25f;                                   // last analysed sample
  record_and_trigger(samples);
  ASSERT_EQ(dsp().texts().size(), 1u);
  const std::string& t = dsp().texts()[0].text;
  ASSERT_EQ(t.size(), 256u);
  for (size_t i = 0; i < 256; ++i) {
    const uint8_t want = i == 5 ? 64 : i == 6 ? 128 : i == 255 ? 32 : 13;  // 0.1 -> 13
    EXPECT_EQ(static_cast<uint8_t>(t[i]), want) << "character " << i;
  }
}

// At 1000 Hz the ring holds 10000 samples. After a wrap only the samples since then count, and
// those of the block the wrap fell in are stored but not counted until the next block.
TEST_F(PeakstepperDsp, AWrappedRingAnalysesOnlyWhatFollowsTheWrap) {
  const struct {
    uint32_t after_wrap;
    bool sends;
  } cases[] = {{400, true}, {300, false}};  // 10000 = 156 * 64 + 16: 48 uncounted samples
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after_wrap);
    qx::Host h;
    h.set_sample_rate(1000.0f);
    qx::Dsp& d = h.add(qx_test::module_path("peakstepper")).dsp();
    std::vector<float> samples(10000, 0.9f);
    samples.resize(10000 + c.after_wrap, 0.2f);
    d.set_input(kAudio, qx::samples(samples));
    d.open();
    d.set_state(kTrigger, ST_STREAMING);
    d.run(static_cast<uint32_t>(samples.size()), 64);
    d.set_state(kTrigger, ST_ONE_CHANGE);
    d.process_call(0, 0);
    ASSERT_EQ(d.texts().size(), c.sends ? 1u : 0u);
    if (c.sends) {
      EXPECT_EQ(d.texts()[0].text, std::string(256, static_cast<char>(26)));  // 0.2
    }
  }
}

// At 30 Hz the ring holds 300 samples. A block that reaches the ring's end, wrapping it once or
// more, leaves its last samples at the ring's start: there the next block goes on. Every sample
// has its own step character, (k * 37) mod 127 + 1 for sample k, so each slot is checked.
TEST_F(PeakstepperDsp, BlocksThatWrapTheRingLeaveTheirLastSamplesAtItsStart) {
  const struct {
    std::vector<uint32_t> blocks;  // the last one fills the analysed bins
  } cases[] = {{{605, 280}}, {{905, 280}}, {{250, 55, 280}}, {{300, 5, 280}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.blocks));
    qx::Host h;
    h.set_sample_rate(30.0f);
    qx::Dsp& d = h.add(qx_test::module_path("peakstepper")).dsp();
    d.set_block_size(1024);
    std::vector<float> samples;
    for (uint32_t b : c.blocks) samples.resize(samples.size() + b);
    for (size_t k = 0; k < samples.size(); ++k) {
      samples[k] = (static_cast<float>(k * 37 % 127) + 0.5f) / 127.0f;
    }
    d.set_input(kAudio, qx::samples(samples));
    d.open();
    d.set_state(kTrigger, ST_STREAMING);
    for (uint32_t b : c.blocks) d.run(b, b);
    d.set_state(kTrigger, ST_ONE_CHANGE);
    d.process_call(0, 0);
    ASSERT_EQ(d.texts().size(), 1u);
    const std::string& t = d.texts()[0].text;
    ASSERT_EQ(t.size(), 256u);
    // 285 samples since the last wrap: bins of one, the ring's slots 0 .. 255. Slots 0 .. 4 hold
    // the last 5 samples before the final block, the others its first 251.
    const size_t final_start = samples.size() - c.blocks.back();
    for (size_t i = 0; i < 256; ++i) {
      const size_t k = final_start - 5 + i;
      EXPECT_EQ(static_cast<uint8_t>(t[i]), k * 37 % 127 + 1) << "slot " << i;
    }
  }
}

// A rate whose ring size is not positive (0, negative, NaN) gets a ring of one sample: recording
// goes on without harm and, as every sample wraps the ring, nothing is ever analysed.
TEST_F(PeakstepperDsp, ANonPositiveRingSizeGivesOneSample) {
  for (float rate : {0.0f, -44100.0f, NAN, 0.05f}) {
    SCOPED_TRACE(rate);
    qx::Host h;
    h.set_sample_rate(rate);
    qx::Dsp& d = h.add(qx_test::module_path("peakstepper")).dsp();
    d.set_input(kAudio, qx::constant(0.5f));
    d.open();
    d.set_state(kTrigger, ST_STREAMING);
    d.run(1000, 64);
    d.set_state(kTrigger, ST_ONE_CHANGE);
    d.process_call(0, 0);
    EXPECT_TRUE(d.texts().empty());
    EXPECT_TRUE(h.ok());
  }
}

// The ring holds ten seconds up to 768 kHz and no more above it: at 1e7 Hz it wraps after
// 7680000 samples, so the text shows only what followed (0.5 -> 64), where a ring of the rate's
// ten seconds would still hold the first samples (1.0 -> 128). At 768 kHz it is the same length.
TEST_F(PeakstepperDsp, TheRingHoldsTenSecondsOf768kHzAtMost) {
  for (float rate : {1e7f, 768000.0f, FLT_MAX, INFINITY}) {
    SCOPED_TRACE(rate);
    qx::Host h;
    h.set_sample_rate(rate);
    h.set_block_size(4096);
    qx::Dsp& d = h.add(qx_test::module_path("peakstepper")).dsp();
    d.set_input(kAudio, qx::constant(1.0f));
    d.open();
    d.set_state(kTrigger, ST_STREAMING);
    d.run(7680000);
    d.set_input(kAudio, qx::constant(0.5f));
    d.run(300);
    d.set_state(kTrigger, ST_ONE_CHANGE);
    d.process_call(0, 0);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_EQ(d.texts()[0].text, std::string(256, static_cast<char>(64)));
    EXPECT_TRUE(h.ok());
  }
}

// The step text reads back as (c - 1) / 127.
TEST(StepText, CharactersReadBackInStepsOf127) {
  EXPECT_EQ(qx_step_value(1), 0.0);
  EXPECT_EQ(qx_step_value(128), 1.0);
  EXPECT_EQ(qx_step_value(64), 63.0 / 127.0);
  for (int c = 1; c <= 128; ++c) {
    EXPECT_EQ(qx_step_char(qx_step_value(static_cast<uint8_t>(c))), c) << c;
  }
}

}  // namespace

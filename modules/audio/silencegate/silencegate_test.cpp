#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

constexpr int kIn = 0;
constexpr int kTime = 1;
constexpr int kOut = 2;
constexpr int kThreshold = 3;

TEST(Silencegate, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("silencegate");
  qx_checks::ExpectDspEntryWithoutFlags(
      file, "Dideduzuv", "Brimwick Redezaruvev",
      "Brimwick Redezaruvev v1.01\n\n"
      "Puts subsequent modules to sleep mode if there's no signal detected\n"
      "for given length if there's no audible input. You can set the detect\n"
      "threshold in decibels using the 'Threshold' option (default: -120 dB).\n"
      "Useful for putting a VST effect to sleep mode when there's no\n"
      "incoming signal.\n\n"
      "For modules using feedback (reverbs, delays) you can calculate the maximum\n"
      "feedback time, and set the Time float parameter accordingly dynamically.\n"
      "Brimwick Audio\nmodules@brimwick-audio.net");
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(file),
                            {{"Input", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0, true},
                             {"Time (ms)", DR_INPUT, DT_FLOAT32, "1", nullptr, 0, true},
                             {"Output", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"Threshold (dB)", DR_SETTING, DT_FLOAT32, "-120", nullptr, 0, true}});
}

class SilencegateDsp : public qx_test::HostTest {
 protected:
  // A streaming gate at 44100 Hz; the first process call delivers the initial states.
  qx::Dsp& start(qx::Signal in, float time_ms = 1.0f, float threshold_db = -120.0f) {
    m = &add("silencegate");
    qx::Dsp& d = m->dsp();
    d.set_input(kIn, std::move(in));
    d.set_float(kTime, time_ms);
    d.set_float(kThreshold, threshold_db);
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.process_call(0, 0);
    mark = host.log().mark();
    return d;
  }
  std::vector<std::string> calls() const { return qx_checks::StreamCalls(host, mark, m->number()); }

  qx::Instance* m = nullptr;
  size_t mark = 0;
};

TEST_F(SilencegateDsp, OpenReportsStreamingAndTheSignalPassesUnchanged) {
  qx::Instance& i = add("silencegate");
  const size_t at_open = host.log().mark();
  const uint32_t words[] = {0x7FC00001u, 0x80000000u, 0x00000001u, 0x3F800000u, 0xFF800000u};
  std::vector<float> s;
  for (uint32_t w : words) {
    float f;
    memcpy(&f, &w, sizeof(f));
    s.push_back(f);
  }
  i.dsp().set_input(kIn, qx::samples(s));
  i.dsp().set_state(kIn, ST_STREAMING);
  i.dsp().open();
  EXPECT_EQ(qx_checks::StreamCalls(host, at_open, i.number()),
            std::vector<std::string>{"2:ST_STREAMING@0"});
  i.dsp().run(5, 5);
  for (size_t k = 0; k < 5; ++k) {
    uint32_t w;
    memcpy(&w, &i.dsp().output(kOut)[k], sizeof(w));
    EXPECT_EQ(w, words[k]) << k;
  }
}

// The hold is trunc(samples per ms x time), the product exact in double: the hold-th quiet
// sample in a row reports the output static. 0 (also from -0.441) gives 1; -1 and below (or NaN)
// is never reached.
TEST_F(SilencegateDsp, HoldSamplesOfQuietMakeTheOutputStatic) {
  const struct {
    float time_ms;
    uint32_t hold;  // 0: never within the run
  } cases[] = {{1.0f, 44}, {0.0f, 1}, {0.01f, 1}, {-0.01f, 1}, {0.5f, 22}, {-0.5f, 0},
               {10.0f, 440} /* 44.1f is just below 44.1 */, {-1.0f, 0}, {NAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time_ms);
    qx::Host h;
    qx::Instance& i = h.add(qx_test::module_path("silencegate"));
    qx::Dsp& d = i.dsp();
    d.set_block_size(1024);
    d.set_float(kTime, c.time_ms);
    d.set_state(kIn, ST_STREAMING);
    d.open();
    d.process_call(0, 0);
    const size_t at = h.log().mark();
    if (c.hold == 0) {
      d.run(100000);
      EXPECT_TRUE(qx_checks::StreamCalls(h, at, i.number()).empty());
      continue;
    }
    if (c.hold > 1) d.process_call(0, static_cast<int32_t>(c.hold - 1));
    EXPECT_TRUE(qx_checks::StreamCalls(h, at, i.number()).empty());
    const uint32_t clock = h.clock();
    d.process_call(0, 1);
    d.process_call(0, 500);
    EXPECT_EQ(qx_checks::StreamCalls(h, at, i.number()),
              std::vector<std::string>{"2:ST_ONE_CHANGE@" + std::to_string(clock)});
  }
}

// At -120 dB the threshold is the double 1e-6; the float nearest to it lies just below.
TEST_F(SilencegateDsp, ThresholdIsCompareInDoublePrecision) {
  const float f1e6 = 1e-6f;
  const struct {
    float threshold_db;
    float sample;
    bool quiet;
  } cases[] = {
      {-120.0f, 2e-6f, false},  {-120.0f, 5e-7f, true},         {-120.0f, f1e6, true},
      {-120.0f, -f1e6, true},   {-120.0f, nextafterf(f1e6, 1.0f), false},
      {-120.0f, -2e-6f, false}, {-120.0f, NAN, true},           {-60.0f, 5e-4f, true},
      {-60.0f, 2e-3f, false},   {0.0f, 1.0f, false},            {0.0f, -0.999f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threshold_db << " dB, sample " << c.sample);
    qx::Host h;
    qx::Instance& i = h.add(qx_test::module_path("silencegate"));
    i.dsp().set_input(kIn, qx::constant(c.sample));
    i.dsp().set_float(kTime, 0.0f);
    i.dsp().set_float(kThreshold, c.threshold_db);
    i.dsp().set_state(kIn, ST_STREAMING);
    i.dsp().open();
    i.dsp().process_call(0, 0);  // the initial states
    const size_t at = h.log().mark();
    i.dsp().run(64);
    EXPECT_EQ(qx_checks::StreamCalls(h, at, i.number()).size(), c.quiet ? 1u : 0u);
  }
}

// A Threshold change acts at once, through its pin's state change.
TEST_F(SilencegateDsp, ThresholdChangeTakesEffect) {
  qx::Dsp& d = start(qx::constant(5e-4f), 0.0f, -120.0f);
  d.run(64);
  EXPECT_TRUE(calls().empty());
  d.set_float(kThreshold, -60.0f);
  d.run(64);
  // The change passes the input's state on, then the next sample is quiet.
  EXPECT_EQ(calls(), (std::vector<std::string>{"2:ST_STREAMING@64", "2:ST_ONE_CHANGE@64"}));
}

// A loud sample after static reports streaming at once and restarts the quiet count; a stop of
// the input in between keeps the count.
TEST_F(SilencegateDsp, LoudSampleRestartsTheCount) {
  std::vector<float> s(44, 0.0f);
  s.push_back(0.5f);
  s.resize(s.size() + 30, 0.0f);
  qx::Dsp& d = start(qx::samples(s));
  d.process_call(0, 44);  // clock 0 .. 43: static at the 44th
  d.process_call(0, 1);   // clock 44: loud
  d.process_call(0, 30);  // 30 quiet
  d.set_state(kIn, ST_STATIC, 75);
  d.process_call(0, 10);
  d.set_state(kIn, ST_STREAMING, 85);
  d.process_call(0, 13);  // 43 quiet in all
  EXPECT_EQ(calls().size(), 4u);
  d.process_call(0, 1);  // the 44th
  EXPECT_EQ(calls(), (std::vector<std::string>{"2:ST_ONE_CHANGE@0", "2:ST_STREAMING@44",
                                               "2:ST_STATIC@75", "2:ST_STREAMING@85",
                                               "2:ST_ONE_CHANGE@98"}));
}

// The input stopping: its state is passed on, the output is silent and the module sleeps at the
// end of the first full block and of every block after.
TEST_F(SilencegateDsp, StoppedInputGivesSilenceAndSleep) {
  host.set_process_sleepers(true);
  qx::Dsp& d = start(qx::constant(0.5f));
  d.run(64);
  d.set_state(kIn, ST_ONE_CHANGE, 64);
  d.run(64 * 3);
  EXPECT_EQ(calls(), (std::vector<std::string>{"2:ST_ONE_CHANGE@64", "sleep@64", "sleep@128",
                                               "sleep@192"}));
  const std::vector<float>& out = d.output(kOut);
  ASSERT_EQ(out.size(), 256u);
  EXPECT_EQ(out[63], 0.5f);
  for (size_t k = 64; k < out.size(); ++k) EXPECT_EQ(out[k], 0.0f) << k;
}

// A state outside the three passes on as the one the gate takes it for: above streaming as
// streaming (the level watch goes on), below static as static (silence, then sleep).
TEST_F(SilencegateDsp, OtherInputStatesPassOnAsTheNearestState) {
  host.set_process_sleepers(true);
  const struct {
    int32_t state;
    const char* passed;
    bool sleeps;  // silence, and a sleep request on every block
  } cases[] = {
      {3, "ST_STREAMING", false},
      {INT32_MAX, "ST_STREAMING", false},
      {-1, "ST_STATIC", true},
      {INT32_MIN, "ST_STATIC", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    qx::Dsp& d = start(qx::constant(0.5f));
    d.run(64);
    const uint32_t t = host.clock();
    d.set_state(kIn, c.state, t);
    d.run(128);
    std::vector<std::string> want = {"2:" + std::string(c.passed) + "@" + std::to_string(t)};
    if (c.sleeps) {
      want.push_back("sleep@" + std::to_string(t));
      want.push_back("sleep@" + std::to_string(t + 64));
    }
    EXPECT_EQ(calls(), want);
    EXPECT_EQ(d.output(kOut).back(), c.sleeps ? 0.0f : 0.5f);
  }
}

}  // namespace

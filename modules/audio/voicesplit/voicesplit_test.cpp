#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;
constexpr int kPolyIn = 1;
constexpr int kMonoOut1 = 2;  // voice v writes pin v + 1
constexpr int kBlock = 64;

TEST(Voicesplit, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("voicesplit");
  qx_checks::ExpectFirstMakerEntry(file, "voicesplit", nullptr, false, "voicesplits");
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(file),
                            {{"FROM MIDI to CV", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"POLY INPUT", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO OUTPUT 1", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO OUTPUT 2", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO OUTPUT 3", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO OUTPUT 4", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO OUTPUT 5", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO OUTPUT 6", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true}});
}

// A group of clones in one host; clone i's "POLY INPUT" streams 1000 (i + 1) + k at clock k.
class Clones : public qx_test::HostTest {
 protected:
  void make(int n) {
    for (int i = 0; i < n; ++i) {
      qx::Instance& m = add("voicesplit");
      m.dsp().set_input(kPolyIn, qx::ramp(1000.0f * static_cast<float>(i + 1), 1.0f));
      m.dsp().set_state(kPolyIn, ST_STREAMING);
      clones.push_back(&m);
    }
    host.clone_group(clones);
  }
  qx::Dsp& dsp(int i) { return clones[static_cast<size_t>(i)]->dsp(); }
  Calls calls_since(size_t mark, int i) {
    return qx_checks::StreamCalls(host, mark, clones[static_cast<size_t>(i)]->number());
  }
  // The output pins of clone i that hold anything but zeros.
  std::vector<int> written_outputs(int i) {
    std::vector<int> out;
    for (int id = kMonoOut1; id < kMonoOut1 + 6; ++id) {
      for (float v : dsp(i).output(id)) {
        if (v != 0.0f) {
          out.push_back(id);
          break;
        }
      }
    }
    return out;
  }
  std::vector<qx::Instance*> clones;
};

TEST_F(Clones, ThreeClonesCopyTheirInputToTheOutputOfTheirNumber) {
  make(3);
  const size_t mark = host.log().mark();
  for (int i = 0; i < 3; ++i) dsp(i).open();
  host.run(2 * kBlock);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("clone " + std::to_string(i));
    // The walk of its own open reports the clone's own output. Then the first states arrive:
    // "FROM MIDI to CV"'s, while "POLY INPUT" still counts as static, then "POLY INPUT"'s. No
    // other output gets a state.
    const std::string own = std::to_string(kMonoOut1 + i);
    EXPECT_EQ(calls_since(mark, i),
              (Calls{own + ":ST_STREAMING@0", own + ":ST_ONE_CHANGE@0", own + ":ST_STREAMING@0"}));
    EXPECT_EQ(written_outputs(i), (std::vector<int>{kMonoOut1 + i}));
    const std::vector<float>& out = dsp(i).output(kMonoOut1 + i);
    ASSERT_EQ(out.size(), 2u * kBlock);
    for (size_t k = 0; k < out.size(); ++k)  // from the first block on
      ASSERT_EQ(out[k], 1000.0f * static_cast<float>(i + 1) + static_cast<float>(k)) << k;
  }
}

TEST_F(Clones, TheFirstBlockSelectsTheCopyProcess) {
  make(1);
  dsp(0).open();
  const size_t mark = host.log().mark();
  host.run(3 * kBlock);
  // From the first process call on, one change: the first block's, to the copy process.
  std::vector<std::string> after_first_block;
  bool processing = false;
  for (const qx::Call& c : host.log().since(mark)) {
    processing = processing || c.name == "process";
    if (processing && c.name != "HOST_SAMPLE_CLOCK") after_first_block.push_back(c.name);
  }
  EXPECT_EQ(after_first_block,
            (std::vector<std::string>{"process", "HOST_PROCESS_CHANGED", "process", "process"}));
}

TEST_F(Clones, OnlySixClonesAreNumbered) {
  host.set_process_sleepers(true);
  make(8);
  for (int i = 0; i < 8; ++i) dsp(i).open();
  const size_t mark = host.log().mark();
  host.run(4 * kBlock);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(written_outputs(i), (std::vector<int>{kMonoOut1 + i}));
  for (int i = 6; i < 8; ++i) {
    SCOPED_TRACE("clone " + std::to_string(i));
    // No output and no state: a silent first block, a block that restarts the countdown, then
    // the request after a further full block.
    EXPECT_TRUE(written_outputs(i).empty());
    EXPECT_EQ(calls_since(mark, i), (Calls{"sleep@128", "sleep@192"}));
  }
}

TEST_F(Clones, TheInputGoingStaticAndStreamingAgain) {
  host.set_process_sleepers(true);
  make(2);
  dsp(0).open();
  dsp(1).open();
  host.run(kBlock);
  const float last = dsp(1).output(kMonoOut1 + 1).back();

  size_t mark = host.log().mark();
  dsp(1).set_state(kPolyIn, ST_STATIC);
  host.run(3 * kBlock);
  EXPECT_EQ(calls_since(mark, 1),
            (Calls{"3:ST_ONE_CHANGE@64", "sleep@64", "sleep@128", "sleep@192"}));
  // Nothing more is written: the output keeps what its last block left.
  const std::vector<float>& out = dsp(1).output(kMonoOut1 + 1);
  for (size_t k = kBlock; k < 4 * kBlock; ++k) EXPECT_EQ(out[k], out[k - kBlock]) << k;
  EXPECT_EQ(out.back(), last);
  EXPECT_TRUE(calls_since(mark, 0).empty());

  mark = host.log().mark();
  dsp(1).set_state(kPolyIn, ST_STREAMING);
  host.run(2 * kBlock);
  EXPECT_EQ(calls_since(mark, 1), (Calls{"3:ST_STREAMING@256"}));
  // Through the first-block process, which installs the copy process again.
  EXPECT_EQ(host.log().count(mark, qx::Filter("HOST_PROCESS_CHANGED").of(clones[1]->number())), 2u);
  EXPECT_EQ(out[4 * kBlock + 7], 2000.0f + 4 * kBlock + 7);
  EXPECT_EQ(out.back(), 2000.0f + 6 * kBlock - 1);
}

TEST_F(Clones, AHostShortOfPinsGetsNoStateForTheMissingOutput) {
  qx::Instance& m = add("voicesplit");
  m.dsp().set_pin_count(2);  // no output pins at all
  const size_t mark = host.log().mark();
  m.dsp().open();
  m.dsp().process_call(0, 0);
  EXPECT_TRUE(qx_checks::StreamCalls(host, mark, m.number()).empty());
}

// A clone whose output the host did not create is a clone without an output, as one past six:
// it writes nothing, sends no state and runs down to sleep, while its input streams.
TEST_F(Clones, AVoiceWhoseOutputTheHostDidNotCreateWritesNothingAndSleeps) {
  host.set_process_sleepers(true);
  make(1);
  qx::Instance& short_clone = add("voicesplit");
  short_clone.dsp().set_pin_count(kMonoOut1 + 1);  // voice 2's "MONO OUTPUT 2" is missing
  short_clone.dsp().set_input(kPolyIn, qx::ramp(2000.0f, 1.0f));
  short_clone.dsp().set_state(kPolyIn, ST_STREAMING);
  clones.push_back(&short_clone);
  qx_checks::OpenCloneGroup(host, clones);
  const size_t mark = host.log().mark();
  host.run(4 * kBlock);
  EXPECT_EQ(written_outputs(0), (std::vector<int>{kMonoOut1}));
  EXPECT_EQ(calls_since(mark, 1), (Calls{"sleep@128", "sleep@192"}));
  ASSERT_FALSE(dsp(1).output(kMonoOut1).empty());  // the one output it has, of voice 1
  for (float v : dsp(1).output(kMonoOut1)) EXPECT_EQ(v, 0.0f);
}

}  // namespace

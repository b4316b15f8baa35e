#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;
constexpr int kPolyOut = 1;
constexpr int kMonoIn1 = 2;  // voice v reads pin v + 1
constexpr int kToSwitch = 8;
constexpr int kBlock = 64;

TEST(Voicemerge, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("voicemerge");
  qx_checks::ExpectFirstMakerEntry(file, "voicemerge", nullptr, false);
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(file),
                            {{"FROM MIDI to CV", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"POLY OUTPUT", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO INPUT 1", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO INPUT 2", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO INPUT 3", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO INPUT 4", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO INPUT 5", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"MONO INPUT 6", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"TO SWITCH", DR_OUT, DT_FLOAT32, nullptr, nullptr, 0, true},
                             {"TO SWITCH", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true}});
}

// A group of clones in one host; every clone's six inputs stream, input v holding 100 v + k at
// clock k, so each output shows which input it copies.
class Clones : public qx_test::HostTest {
 protected:
  void make(int n) {
    for (int i = 0; i < n; ++i) {
      qx::Instance& m = add("voicemerge");
      for (int v = 1; v <= 6; ++v) {
        m.dsp().set_input(v + 1, qx::ramp(100.0f * static_cast<float>(v), 1.0f));
        m.dsp().set_state(v + 1, ST_STREAMING);
      }
      clones.push_back(&m);
    }
    host.clone_group(clones);
  }
  qx::Dsp& dsp(int i) { return clones[static_cast<size_t>(i)]->dsp(); }
  Calls calls_since(size_t mark, int i) {
    return qx_checks::StreamCalls(host, mark, clones[static_cast<size_t>(i)]->number());
  }
  // The input that output sample k of clone i copies (0: silence).
  int copied_voice(int i, size_t k) const {
    const float v = clones[static_cast<size_t>(i)]->dsp().output(kPolyOut)[k];
    return static_cast<int>((v - static_cast<float>(k)) / 100.0f + 0.5f);
  }
  std::vector<qx::Instance*> clones;
};

TEST_F(Clones, ThreeClonesAreNumberedInListOrderWhicheverOpensFirst) {
  for (int first = 0; first < 3; ++first) {
    SCOPED_TRACE("opened first: clone " + std::to_string(first));
    qx::Host h;
    std::vector<qx::Instance*> g;
    for (int i = 0; i < 3; ++i) {
      qx::Instance& m = h.add(qx_test::module_path("voicemerge"));
      for (int v = 1; v <= 6; ++v) {
        m.dsp().set_input(v + 1, qx::constant(static_cast<float>(v)));
        m.dsp().set_state(v + 1, ST_STREAMING);
      }
      g.push_back(&m);
    }
    h.clone_group(g);
    g[static_cast<size_t>(first)]->dsp().open();
    for (int i = 0; i < 3; ++i)
      if (i != first) g[static_cast<size_t>(i)]->dsp().open();
    h.run(2 * kBlock);
    for (int i = 0; i < 3; ++i) {
      for (float v : g[static_cast<size_t>(i)]->dsp().output(kPolyOut))
        EXPECT_EQ(v, static_cast<float>(i + 1)) << "clone " << i;
    }
    EXPECT_TRUE(h.ok());
  }
}

TEST_F(Clones, OneOpeningNumbersAndSelectsForAllThroughEachClonesOwnCallback) {
  make(3);
  dsp(0).open();
  dsp(2).open();
  const size_t mark = host.log().mark();
  dsp(1).open();
  // The walk: the first clone asked by the opener, each next one through the clone last found.
  std::vector<std::string> walk;
  for (const qx::Call& c : host.log().since(mark, qx::Filter().only(qx::Dir::ToHost))) {
    if (c.name == "HOST_FIRST_CLONE" || c.name == "HOST_NEXT_CLONE")
      walk.push_back("dsp" + std::to_string(c.instance) + " " + c.name + " -> " +
                     (c.text.empty() ? "null" : c.text));
  }
  EXPECT_EQ(walk, (std::vector<std::string>{
                      "dsp1 HOST_FIRST_CLONE -> dsp0", "dsp0 HOST_NEXT_CLONE -> dsp1",
                      "dsp1 HOST_NEXT_CLONE -> dsp2", "dsp2 HOST_NEXT_CLONE -> null"}));
  // Every process change went through the clone's own record; the opener's state went out
  // twice, the others' not at all.
  EXPECT_EQ(calls_since(mark, 1), (Calls{"1:ST_STREAMING@0", "1:ST_STREAMING@0"}));
  EXPECT_TRUE(calls_since(mark, 0).empty());
  EXPECT_TRUE(calls_since(mark, 2).empty());
  host.run(kBlock);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copied_voice(i, 10), i + 1) << "clone " << i;
}

TEST_F(Clones, TheFirstOpeningTellsTheHostOfEveryClonesNewProcessThroughThatClone) {
  make(3);
  const size_t mark = host.log().mark();
  dsp(0).open();
  // The opener: its empty process, then its copy process; the others: their copy process.
  for (int i = 0; i < 3; ++i) {
    const int number = clones[static_cast<size_t>(i)]->number();
    EXPECT_EQ(host.log().count(mark, qx::Filter("HOST_PROCESS_CHANGED").of(number)),
              i == 0 ? 2u : 1u)
        << "clone " << i;
  }
}

TEST_F(Clones, ClonesSevenAndEightFallSilentAndSleep) {
  make(8);
  for (int i = 0; i < 8; ++i) dsp(i).open();
  const size_t mark = host.log().mark();
  host.run(4 * kBlock);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(copied_voice(i, 100), i + 1) << "clone " << i;
    EXPECT_TRUE(dsp(i).sleeps().empty());
  }
  for (int i = 6; i < 8; ++i) {
    SCOPED_TRACE("clone " + std::to_string(i));
    // One block of zeros that is not counted down, then a full block more before the request.
    EXPECT_EQ(calls_since(mark, i), (Calls{"1:ST_ONE_CHANGE@0", "sleep@64"}));
    EXPECT_EQ(dsp(i).process_calls(), 2);
    for (float v : dsp(i).output(kPolyOut)) EXPECT_EQ(v, 0.0f);
  }
}

TEST_F(Clones, TheOwnInputStoppingAndStreamingAgain) {
  host.set_process_sleepers(true);
  make(2);
  dsp(0).open();
  dsp(1).open();
  host.run(kBlock);
  EXPECT_EQ(dsp(1).read_float(kToSwitch), 0.0f);

  size_t mark = host.log().mark();
  dsp(1).set_state(kMonoIn1 + 1, ST_STATIC);  // clone 1 is voice 2
  host.run(3 * kBlock);
  EXPECT_EQ(calls_since(mark, 1),
            (Calls{"8:ST_ONE_CHANGE@64", "9:ST_ONE_CHANGE@64", "1:ST_ONE_CHANGE@64", "sleep@64",
                   "sleep@128", "sleep@192"}));
  EXPECT_EQ(dsp(1).read_float(kToSwitch), 10.0f);
  for (size_t k = kBlock; k < 4 * kBlock; ++k) EXPECT_EQ(dsp(1).output(kPolyOut)[k], 0.0f) << k;
  EXPECT_TRUE(calls_since(mark, 0).empty());

  mark = host.log().mark();
  dsp(1).set_state(kMonoIn1 + 1, ST_STREAMING);
  host.run(kBlock);
  EXPECT_EQ(calls_since(mark, 1),
            (Calls{"9:ST_STREAMING@256", "8:ST_STREAMING@256", "1:ST_STREAMING@256"}));
  EXPECT_EQ(dsp(1).read_float(kToSwitch), 0.0f);
  EXPECT_EQ(copied_voice(1, 4 * kBlock + 5), 2);
}

TEST_F(Clones, ChangesOfOtherInputsAreIgnored) {
  make(2);
  dsp(0).open();
  dsp(1).open();
  host.run(kBlock);
  const size_t mark = host.log().mark();
  for (int id : {0, kMonoIn1, kMonoIn1 + 2, kMonoIn1 + 5}) dsp(1).set_state(id, ST_STATIC);
  host.run(kBlock);
  EXPECT_TRUE(calls_since(mark, 1).empty());
  EXPECT_EQ(host.log().count(mark, "HOST_PROCESS_CHANGED"), 0u);
  EXPECT_EQ(copied_voice(1, kBlock + 3), 2);
}

TEST_F(Clones, AHostShortOfPinsGetsNoStateForTheMissingOnes) {
  qx::Instance& m = add("voicemerge");
  m.dsp().set_pin_count(3);  // up to "MONO INPUT 1": no "TO SWITCH" pins
  const size_t mark = host.log().mark();
  m.dsp().open();
  m.dsp().process_call(0, 0);  // the own input's first state: static
  EXPECT_EQ(qx_checks::StreamCalls(host, mark, m.number()),
            (Calls{"1:ST_STREAMING@0", "1:ST_STREAMING@0", "1:ST_ONE_CHANGE@0"}));
}

// A voice whose input the host did not create has no input: a block of silence, one change, a
// sleep request a block later, as a voice past six. Without "POLY OUTPUT" nothing happens at all.
TEST_F(Clones, AVoiceWhoseInputTheHostDidNotCreateFallsSilent) {
  for (int32_t count : {1, 2, kMonoIn1 + 1}) {  // voice 2 reads pin 3
    SCOPED_TRACE("pin count " + std::to_string(count));
    clones.clear();
    make(1);
    qx::Instance& short_clone = add("voicemerge");
    short_clone.dsp().set_pin_count(count);
    clones.push_back(&short_clone);
    qx_checks::OpenCloneGroup(host, clones);
    const size_t mark = host.log().mark();
    host.run(4 * kBlock);
    EXPECT_EQ(dsp(0).output(kPolyOut).back(), 100.0f + static_cast<float>(host.clock() - 1));
    if (count > kPolyOut) {
      EXPECT_EQ(calls_since(mark, 1), (Calls{"1:ST_ONE_CHANGE@" + std::to_string(host.clock() -
                                                                                 4 * kBlock),
                                             "sleep@" + std::to_string(host.clock() - 3 * kBlock)}));
      ASSERT_FALSE(dsp(1).output(kPolyOut).empty());
      for (float v : dsp(1).output(kPolyOut)) EXPECT_EQ(v, 0.0f);
    } else {
      EXPECT_TRUE(calls_since(mark, 1).empty());
      EXPECT_EQ(host.log().count(mark, qx::Filter("HOST_PROCESS_CHANGED").of(short_clone.number())),
                0u);
    }
  }
}

}  // namespace

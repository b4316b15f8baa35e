/*
 * Loads the built activetally module into a test host and checks what it sends back when the
 * states of its inputs change. A test opens the module, lets the inputs' first states go through
 * with a run or an empty process call, marks the host's log, changes states, runs again and
 * compares the calls logged since the mark, in order. The mark belongs after the first states
 * wherever a single change is examined, because those first states send outputs as well. The count
 * is also read back from the "Active" pin, since the log entries compared here carry only its
 * state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

using Calls = std::vector<std::string>;
// The inputs take pins 0 to 5, so the two outputs follow at 6 and 7; the expected call strings
// below begin with these numbers.
constexpr int kActive = 6;
constexpr int kText = 7;

TEST(Activetally, EntryFactsAndPins) {
  const std::string file = qx_test::module_path("activetally");
  qx_checks::ExpectFirstMakerEntry(file, "activetally", nullptr, false);
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(file),
                            {{"INPUT 1", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"INPUT 2", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"INPUT 3", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"INPUT 4", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"INPUT 5", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"INPUT 6", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0, true},
                             {"Active", DR_OUT, DT_FLOAT32, nullptr, nullptr, 0, true},
                             {"Text Array Out", DR_OUT, DT_STRING, nullptr, nullptr, 0, true}});
}

class Tally : public qx_test::HostTest {
 protected:
  void SetUp() override { m = &add("activetally"); }
  qx::Dsp& dsp() { return m->dsp(); }
  // States and texts since `mark`, in order, a text as "7:<text>"; with `sleeps` the sleep
  // requests too (the host calls a sleeping module again for a block after each event).
  Calls calls_since(size_t mark, bool sleeps = false) {
    Calls out;
    // Limited to calls from this instance to the host, so neither the host's own calls into the
    // module nor another instance can disturb the comparison.
    for (const qx::Call& c :
         host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()))) {
      if (c.name == "HOST_SET_OUTPUT_TEXT") {
        out.push_back(std::to_string(c.index) + ":" + c.text);
        // The module passes 0 and 0.0f beside the text; these are checked here because the
        // returned string has no room for them.
        EXPECT_EQ(c.value, 0);
        EXPECT_EQ(c.opt, 0.0f);
      } else if (!qx_checks::StreamCall(c).empty() && (sleeps || c.name != "HOST_SLEEP")) {
        out.push_back(qx_checks::StreamCall(c));
      }
    }
    return out;
  }
  qx::Instance* m = nullptr;
};

TEST_F(Tally, BeforeAnyInputStreamsEveryChangeSendsNoFlagsAndNoCount) {
  dsp().open();
  const size_t mark = host.log().mark();
  // Zero samples are enough to deliver the pending states, and they leave the clock at 0 for the
  // expectations below.
  dsp().process_call(0, 0);  // the six inputs' first states, all static, at clock 0
  Calls want;
  for (int d = 0; d < 6; ++d) {
    // Each report is stamped with the clock plus the input's pin number, so the six changes at
    // clock 0 come out at clocks 0 to 5.
    want.push_back("6:ST_ONE_CHANGE@" + std::to_string(d));
    want.push_back("7:0,0,0,0,0,0,");
  }
  EXPECT_EQ(calls_since(mark), want);
  EXPECT_EQ(dsp().read_float(kActive), 0.0f);
}

// The steps build on one another: flags set by an earlier row stay set until a one change clears
// them, so reordering rows changes the expected texts and counts.
TEST_F(Tally, FlagsAndCountFollowTheInputsStates) {
  dsp().open();
  // Uses up the first states, which would otherwise appear among the calls of the first step.
  dsp().run(64);
  struct Step {
    int input;  // 1 to 6
    int32_t state;
    const char* text;
    float count;
  } const steps[] = {
      {1, ST_STREAMING, "1,0,0,0,0,0,", 1.0f},
      {4, ST_STREAMING, "1,0,0,1,0,0,", 2.0f},
      {4, ST_ONE_CHANGE, "1,0,0,0,0,0,", 1.0f},  // stopped
      {4, ST_STATIC, "1,0,0,0,0,0,", 1.0f},      // re-sent unchanged
      {1, ST_STATIC, "1,0,0,0,0,0,", 1.0f},      // a plain static state clears nothing
      {6, ST_STREAMING, "1,0,0,0,0,1,", 2.0f},
      {2, 7, "1,0,0,0,0,1,", 2.0f},  // an unknown state: unchanged, still sent
      {1, ST_ONE_CHANGE, "0,0,0,0,0,1,", 1.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("input " + std::to_string(s.input) + " " + qx::state_name(s.state));
    const uint32_t clock = host.clock();
    const size_t mark = host.log().mark();
    // The table counts inputs from 1, pins count from 0.
    dsp().set_state(s.input - 1, s.state);
    dsp().run(64);
    // The stamp is the clock before the run plus the pin number. The second step starts at clock
    // 128 and changes input 4, which is pin 3, so its report is stamped 131.
    EXPECT_EQ(calls_since(mark), (Calls{"6:ST_ONE_CHANGE@" + std::to_string(clock + s.input - 1),
                                        std::string("7:") + s.text}));
    EXPECT_EQ(dsp().read_float(kActive), s.count);
  }
}

TEST_F(Tally, ChangesAtOneClockReachTheHostAtDistinctClocks) {
  dsp().open();
  dsp().run(64);
  const size_t mark = host.log().mark();
  dsp().set_state(0, ST_STREAMING, 64);
  dsp().set_state(3, ST_STREAMING, 64);
  dsp().run(64);
  // Pins 0 and 3 change at clock 64 and are stamped 64 + 0 and 64 + 3. The first text shows only
  // input 1 because it goes out before the second change has been handled.
  EXPECT_EQ(calls_since(mark), (Calls{"6:ST_ONE_CHANGE@64", "7:1,0,0,0,0,0,", "6:ST_ONE_CHANGE@67",
                                      "7:1,0,0,1,0,0,"}));
  EXPECT_EQ(dsp().read_float(kActive), 2.0f);
}

TEST_F(Tally, AsksToSleepAtTheEndOfTheFirstFullBlockAndOnEveryLaterOne) {
  // Keeps the process calls coming after a sleep request, so that the repeated requests on later
  // calls can be seen.
  host.set_process_sleepers(true);
  dsp().open();
  dsp().process_call(0, 0);
  size_t mark = host.log().mark();
  dsp().run(128, 32);
  // The countdown starts at the block size and loses 32 samples per call. The call at clock 0 does
  // not use it up, the one at 32 does, and from then on each call asks again.
  EXPECT_EQ(calls_since(mark, true), (Calls{"sleep@32", "sleep@64", "sleep@96"}));
  // A state change sends its outputs but does not restart the countdown.
  mark = host.log().mark();
  dsp().set_state(2, ST_STREAMING);
  dsp().run(64, 32);
  // The log keeps the order of the calls, not of their clocks: the state of pin 2 is sent before
  // the block is processed, yet is stamped 128 + 2. Had the countdown been restarted, the request
  // at 128 would be absent.
  EXPECT_EQ(calls_since(mark, true),
            (Calls{"6:ST_ONE_CHANGE@130", "7:0,0,1,0,0,0,", "sleep@128", "sleep@160"}));
}

// The module's state handler returns early for a pin number of 6 or more, so changes on its
// outputs cause no further reports.
TEST_F(Tally, StatesOfItsOwnOutputsAreIgnored) {
  dsp().open();
  dsp().run(64);
  const size_t mark = host.log().mark();
  dsp().set_state(kActive, ST_STREAMING);
  dsp().set_state(kText, ST_ONE_CHANGE);
  dsp().run(64);
  EXPECT_TRUE(calls_since(mark).empty());
}

// An output the host did not create is neither sent a text nor reported: with the inputs alone
// nothing goes out, with "Active" too only its states.
TEST_F(Tally, AHostShortOfPinsGetsNothingForTheMissingOutputs) {
  // With 6 pins both outputs are absent; with 7 only the text output is.
  for (int32_t count : {6, 7}) {
    SCOPED_TRACE("pin count " + std::to_string(count));
    qx::Instance& t = add("activetally");
    t.dsp().set_pin_count(count);
    // Set before opening, so it arrives with the inputs' first states in the single process call
    // below.
    t.dsp().set_state(4, ST_STREAMING);
    t.dsp().open();
    const size_t mark = host.log().mark();
    t.dsp().process_call(0, 64);
    EXPECT_EQ(host.log().count(mark, qx::Filter("HOST_SET_OUTPUT_TEXT").of(t.number())), 0u);
    // One report for each of the six inputs' first states, streaming or not, provided that
    // "Active" exists.
    EXPECT_EQ(host.log().count(mark, qx::Filter("HOST_PIN_STATUS").of(t.number())),
              count > kActive ? 6u : 0u);
    if (count > kActive) {
      EXPECT_EQ(t.dsp().read_float(kActive), 1.0f);
    }
  }
}

}  // namespace

// The DSP side: pin ids and binding, values and events, block splitting, clocks, sleep, clones.
#include <gtest/gtest.h>

#include <functional>

#include "probe.h"

namespace {

// The probe module writes a journal line for what reaches it. A bare probe::journal() in these
// tests drops the lines gathered so far, so that the next reading holds only what the step under
// test caused.
class HostDsp : public probe::Test {};
using Lines = std::vector<std::string>;

TEST_F(HostDsp, DspPinIdsFollowTheHostCount) {
  // Type 3 declares A (audio in), B (panel only), C (audio out, repeating).
  struct Case {
    int32_t count;  // -1: the default
    // The declared pin behind each DSP id, in id order; the length is the expected pin count. {0,
    // 2} says that id 0 is A and id 1 is C, because the panel pin B takes no id.
    std::vector<int32_t> declared;
  } cases[] = {
      {-1, {0, 2}},
      {5, {0, 2, 2, 2, 2}},
      {1, {0}},  // B is reached, so C never gets an id and nothing repeats
      {0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    qx::Instance& m = host.add(probe::path(), probe::kSparse);
    if (c.count >= 0) m.dsp().set_pin_count(c.count);
    m.dsp().open();
    // ASSERT and not EXPECT: after a wrong count the loop would ask for ids the part does not
    // have.
    ASSERT_EQ(m.dsp().pin_count(), static_cast<int32_t>(c.declared.size()));
    for (size_t id = 0; id < c.declared.size(); ++id) {
      EXPECT_EQ(m.dsp().declared_of(static_cast<int32_t>(id)), c.declared[id]) << id;
      EXPECT_NE(m.dsp().buffer(static_cast<int32_t>(id)), nullptr);
    }
    EXPECT_EQ(m.dsp().id_of(1), -1);  // the panel pin has no DSP pin
  }
}

// The probe's declared pin 9 repeats, so a count of 11 gives two ids, 9 and 10, that both stand
// for it. The expected samples are the id plus one, 10 and 11, which a buffer shared by the two
// could not hold at once.
TEST_F(HostDsp, RepeatedPinsGetBuffersOfTheirOwn) {
  qx::Instance& m = probe();
  m.dsp().set_pin_count(11);
  m.dsp().open();
  m.dsp().run(8);
  EXPECT_EQ(m.dsp().declared_of(9), 9);
  EXPECT_EQ(m.dsp().declared_of(10), 9);
  EXPECT_EQ(m.dsp().output(9), std::vector<float>(8, 10.0f));
  EXPECT_EQ(m.dsp().output(10), std::vector<float>(8, 11.0f));
  EXPECT_NE(m.dsp().buffer(9), m.dsp().buffer(10));
  // Counted from the start of the log: two buffer requests in all, although the part has 11 pins.
  EXPECT_EQ(host.log().count(0, qx::Filter("HOST_GET_PIN_BUFFER")), 2u);
}

TEST_F(HostDsp, OpenSetsRateAndBlockThenBindsDeclaredDefaults) {
  qx::Instance& m = probe();
  m.dsp().set_sample_rate(48000.0f);
  m.dsp().set_block_size(32);
  // Replaces the declared default of 7, so the open line below shows count=42 while gain and name
  // keep their defaults.
  m.dsp().set_int(probe::kCount, 42);  // before open: the value open writes
  m.dsp().open();
  // The order matters: rate and block size come first, and the open line already prints the bound
  // values, so a module can rely on all of them while it opens.
  EXPECT_EQ(probe::journal(),
            (Lines{"rate 48000", "block 32", "open pins=9 gain=0.5 count=42 name=hello"}));
  EXPECT_FLOAT_EQ(m.dsp().read_float(probe::kGain), 0.5f);
  EXPECT_TRUE(m.dsp().read_bool(probe::kFlag));
  EXPECT_EQ(m.dsp().read_choice(probe::kMode), 2);
  EXPECT_EQ(m.dsp().read_text(probe::kName), "hello");
  // The block size is fixed once the part is open; a later change throws instead of being ignored.
  EXPECT_THROW(m.dsp().set_block_size(16), std::logic_error);
}

// Every input pin, 0 to 6, reports once before the first samples, even where nothing was set. In
// "event 0 2 0 0" the second number is the state, here the ST_STREAMING given to kIn, and the
// fourth is the pin id; the pins left alone report state 1.
TEST_F(HostDsp, InputStatesArriveBeforeTheFirstProcessCall) {
  qx::Instance& m = probe();
  m.dsp().set_state(probe::kIn, ST_STREAMING);  // before open: the state open reports
  m.dsp().open();
  probe::journal();
  m.dsp().run(16);
  EXPECT_EQ(probe::journal(), (Lines{
                                  "event 0 2 0 0 at=0 clock=0 value=-",
                                  "event 0 1 0 1 at=0 clock=0 value=0.5",
                                  "event 0 1 0 2 at=0 clock=0 value=7",
                                  "event 0 1 0 3 at=0 clock=0 value=1",
                                  "event 0 1 0 4 at=0 clock=0 value=2",
                                  "event 0 1 0 5 at=0 clock=0 value=hello",
                                  "event 0 1 0 6 at=0 clock=0 value=",
                                  "processA 0 16 clock=0 start=0",
                              }));
}

// A setter only queues its change; the member is written when the part next processes. The cases
// share one instance and run in order, so each starts from the members the earlier ones left.
// Values that do not fit are clamped, not wrapped: 70000 becomes 32767 on a choice pin, and 1e30
// becomes 2147483647 on an int pin.
TEST_F(HostDsp, ValueChangesWriteTheMemberAtTheNextProcessing) {
  qx::Instance& m = probe();
  m.dsp().open();
  m.dsp().run(8);
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string event;
  } cases[] = {
      {"float", [&] { m.dsp().set_float(probe::kGain, 2.5f); },
       "event 0 1 0 1 at=8 clock=8 value=2.5"},
      {"int", [&] { m.dsp().set_int(probe::kCount, -3); }, "event 0 1 0 2 at=8 clock=8 value=-3"},
      {"bool", [&] { m.dsp().set_bool(probe::kFlag, false); },
       "event 0 1 0 3 at=8 clock=8 value=0"},
      {"choice saturates to 16 bits", [&] { m.dsp().set_choice(probe::kMode, 70000); },
       "event 0 1 0 4 at=8 clock=8 value=32767"},
      {"text", [&] { m.dsp().set_text(probe::kName, "abc"); },
       "event 0 1 0 5 at=8 clock=8 value=abc"},
      {"stated", [&] { m.dsp().set_int(probe::kCount, 5, ST_STREAMING); },
       "event 0 2 0 2 at=8 clock=8 value=5"},
      {"float to int saturates", [&] { m.dsp().set_float(probe::kCount, 1e30f); },
       "event 0 1 0 2 at=8 clock=8 value=2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    probe::journal();
    std::string before = m.dsp().read_text(probe::kName);
    int32_t count_before = m.dsp().read_int(probe::kCount);
    c.set();
    EXPECT_EQ(m.dsp().read_text(probe::kName), before);  // nothing written yet
    EXPECT_EQ(m.dsp().read_int(probe::kCount), count_before);
    // Because a call for no samples leaves the clock alone, every case can expect at=8, the
    // position after the first run.
    m.dsp().process_call(0, 0);  // delivers, and leaves the clock where it is
    EXPECT_EQ(probe::journal("event"), Lines{c.event});
  }
}

// The first run leaves the clock at 16, so run(64, 32) makes blocks from 16 and 48. The event at
// 40 lies 24 samples into the first and cuts it into 24 + 8; the two at 50 lie 2 samples into the
// second and cut it into 2 + 30, once and not twice. A process line shows offset, count, the clock
// at that offset and the clock at the block's start, so clock is always start plus offset.
TEST_F(HostDsp, BlocksSplitAtEventsAndClocksAnswerThePosition) {
  qx::Instance& m = probe();
  m.dsp().open();
  m.dsp().run(16);
  probe::journal();
  dsp_cmd(m, "event 40 77");
  dsp_cmd(m, "event 50 1");
  dsp_cmd(m, "event 50 2");  // equal times keep their order
  m.dsp().run(64, 32);
  EXPECT_EQ(probe::journal(), (Lines{
                                  "processA 0 24 clock=16 start=16",
                                  "event 21 5 6 77 at=40 clock=40",
                                  "processA 24 8 clock=40 start=16",
                                  "processA 0 2 clock=48 start=48",
                                  "event 21 5 6 1 at=50 clock=50",
                                  "event 21 5 6 2 at=50 clock=50",
                                  "processA 2 30 clock=50 start=48",
                              }));
  ASSERT_EQ(m.dsp().added_events().size(), 3u);
  EXPECT_EQ(m.dsp().added_events()[0].ptr_value, 77);  // copied before the module scribbled
  EXPECT_EQ(host.clock(), 80u);
}

// The event is for clock 3 but is added at 64. It comes ahead of the next block, which stays
// whole, and keeps its own time: while it is handled the module reads clock 3, not 64.
TEST_F(HostDsp, PastEventsComeAtTheNextOpportunityMarkedLate) {
  qx::Instance& m = probe();
  m.dsp().open();
  m.dsp().run(64);
  probe::journal();
  size_t mark = host.log().mark();
  dsp_cmd(m, "event 3 9");
  m.dsp().run(16);
  EXPECT_EQ(probe::journal(),
            (Lines{"event 21 5 6 9 at=3 clock=3", "processA 0 16 clock=64 start=64"}));
  auto events = host.log().since(mark, "event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].note, "late");
  // The log notes the lateness twice: here when the module adds the event, and above when it is
  // delivered.
  EXPECT_EQ(host.log().since(mark, "HOST_ADD_EVENT")[0].note, "in the past");
}

TEST_F(HostDsp, ExplicitProcessCallsTakeAnyOffsetAndCount) {
  qx::Instance& m = probe();
  m.dsp().set_input(probe::kIn, qx::ramp(0.0f, 1.0f));
  m.dsp().open();
  m.dsp().run(10);
  probe::journal();
  // Starts 5 samples past clock 10, so it covers clocks 15 to 24 and leaves the clock at 25. The 5
  // samples skipped are not captured, which is why the output holds 10 + 10 samples and index 10
  // belongs to clock 15.
  m.dsp().process_call(5, 10);
  m.dsp().process_call(0, 0);
  EXPECT_EQ(probe::journal("process"),
            (Lines{"processA 5 10 clock=15 start=10", "processA 0 0 clock=25 start=25"}));
  EXPECT_EQ(host.clock(), 25u);
  const auto& out = m.dsp().output(probe::kOut);
  ASSERT_EQ(out.size(), 20u);
  EXPECT_FLOAT_EQ(out[9], 4.5f);    // clock 9 * gain 0.5
  EXPECT_FLOAT_EQ(out[10], 7.5f);   // the explicit call's first sample is clock 15
  EXPECT_FLOAT_EQ(out[19], 12.0f);  // clock 24
  // 60 + 10 ends at 70, past the end of the block, and is refused.
  EXPECT_THROW(m.dsp().process_call(60, 10), std::invalid_argument);
}

// Six samples in blocks of 4 make a second block that starts at clock 4, so a signal indexed from
// the start of its block would repeat there. ramp(1, 2) gives 1, 3, 5 and so on, which the gain of
// 0.5 turns into 0.5, 1.5, 2.5.
TEST_F(HostDsp, InputSignalsAreIndexedByTheSampleClock) {
  struct Case {
    const char* what;
    qx::Signal signal;
    std::vector<float> out;  // gain 0.5, clocks 0..5 in blocks of 4
  } cases[] = {
      {"constant", qx::constant(2.0f), {1, 1, 1, 1, 1, 1}},
      {"samples hold the last", qx::samples({2, 4, 6}), {1, 2, 3, 3, 3, 3}},
      {"ramp", qx::ramp(1.0f, 2.0f), {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh host for each case, so that its clock starts at 0.
    qx::Host h;
    qx::Instance& m = h.add(probe::path());
    m.dsp().set_input(probe::kIn, c.signal);
    m.dsp().open();
    m.dsp().run(6, 4);
    EXPECT_EQ(m.dsp().output(probe::kOut), c.out);
  }
}

// run(32, 16) is two blocks. The module goes to sleep in the first, at clock 0, so the second is
// processed only when the host keeps sleepers running: 1 call against 2. The gain change then
// earns one more call in either case, in which the module goes back to sleep at clock 32.
TEST_F(HostDsp, SleepersWaitForAnEventUnlessTheHostKeepsThemRunning) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    qx::Host h;
    h.set_process_sleepers(keep);
    qx::Instance& m = h.add(probe::path());
    m.dsp().open();
    dsp_cmd(m, "sleep 1");
    m.dsp().run(32, 16);
    EXPECT_TRUE(m.dsp().asleep());
    EXPECT_EQ(m.dsp().process_calls(), keep ? 2 : 1);
    EXPECT_EQ(m.dsp().sleeps().front(), 0u);
    m.dsp().set_float(probe::kGain, 1.0f);  // the event wakes it
    m.dsp().run(16);
    EXPECT_EQ(m.dsp().process_calls(), keep ? 3 : 2);
    EXPECT_EQ(m.dsp().sleeps().back(), 32u);
    EXPECT_EQ(m.dsp().output(probe::kOut).size(), 48u);  // captured whether processed or not
  }
}

// The host calls the entry it last read. "switch" changes the entry and tells the host, so
// processB runs; "sneak" changes it silently, so processB must run again.
TEST_F(HostDsp, TheProcessEntryIsReadAgainOnlyWhenTheModuleSaysSo) {
  qx::Instance& m = probe();
  m.dsp().open();
  dsp_cmd(m, "switch");
  m.dsp().run(4);
  dsp_cmd(m, "sneak");  // the record changes, the host is not told
  m.dsp().run(4);
  EXPECT_EQ(probe::journal("process"),
            (Lines{"processB 0 4 clock=0 start=0", "processB 0 4 clock=4 start=4"}));
}

TEST_F(HostDsp, WhatTheModuleSendsIsRecorded) {
  qx::Instance& m = probe(qx::Parts::DspOnly);
  m.dsp().open();
  m.dsp().run(8);
  // The doubled backslashes send the escapes as plain text, which the probe turns into bytes; both
  // bytes lie above 0x7F and must arrive unchanged.
  dsp_cmd(m, "text 5 a\\xFFb\\x80");
  dsp_cmd(m, "status 8 2 1000");
  dsp_cmd(m, "midi 8 144");
  // Sets the answer for pin 3 only; pin 2 is left at its default answer of 0.
  m.dsp().set_connected(3, -1);
  dsp_cmd(m, "connected 3");
  dsp_cmd(m, "connected 2");
  ASSERT_EQ(m.dsp().texts().size(), 1u);
  EXPECT_EQ(m.dsp().texts()[0].pin, 5);
  // Two literals, because in one piece the b would be read as a further hex digit of the escape
  // before it.
  EXPECT_EQ(m.dsp().texts()[0].text,
            "a\xFF"
            "b\x80");
  EXPECT_EQ(m.dsp().texts()[0].clock, 8u);
  ASSERT_EQ(m.dsp().statuses().size(), 1u);
  EXPECT_EQ(m.dsp().statuses()[0].pin, 8);
  EXPECT_EQ(m.dsp().statuses()[0].state, ST_STREAMING);
  EXPECT_EQ(m.dsp().statuses()[0].clock, 1000u);  // future clocks are kept as given
  ASSERT_EQ(m.dsp().midi().size(), 1u);
  EXPECT_EQ(m.dsp().midi()[0].message, 144);
  EXPECT_EQ(probe::journal("connected"), (Lines{"connected -1", "connected 0"}));
}

// A record switched off is dropped and gets nothing more; the others, and the module's answers, go
// on as before; switched on again, it records from then on.
TEST_F(HostDsp, RecordsSwitchedOffHoldNothing) {
  // The module sleeps from the first send() on. Unless sleepers are kept running, the later sends
  // would get no process call, and so neither a new sleep record nor any output.
  host.set_process_sleepers(true);
  qx::Instance& m = probe(qx::Parts::DspOnly);
  m.dsp().open();
  // Leaves one entry in each of the records checked below, and four output samples.
  auto send = [&] {
    dsp_cmd(m, "text 5 t");
    dsp_cmd(m, "status 8 2 0");
    dsp_cmd(m, "midi 8 144");
    dsp_cmd(m, "sleep 1");
    m.dsp().run(4);
  };
  send();
  // Leaves only the sleep record on. The others lose what they already held, not just what would
  // follow, so they are empty before the next send().
  m.dsp().keep_records(qx::Dsp::kSleeps);
  EXPECT_TRUE(m.dsp().texts().empty());
  EXPECT_TRUE(m.dsp().statuses().empty());
  EXPECT_TRUE(m.dsp().midi().empty());
  EXPECT_TRUE(m.dsp().output(probe::kOut).empty());
  EXPECT_EQ(m.dsp().sleeps().size(), 1u);
  send();
  EXPECT_TRUE(m.dsp().texts().empty());
  EXPECT_TRUE(m.dsp().statuses().empty());
  EXPECT_TRUE(m.dsp().midi().empty());
  EXPECT_TRUE(m.dsp().output(probe::kOut).empty());
  EXPECT_EQ(m.dsp().sleeps().size(), 2u);
  EXPECT_TRUE(m.dsp().asleep());
  m.dsp().keep_records(qx::Dsp::kAllRecords);
  send();
  // One entry and four samples, all from the last send(): nothing sent while the records were off
  // turns up later. The sleep record, which stayed on, counts all three.
  EXPECT_EQ(m.dsp().texts().size(), 1u);
  EXPECT_EQ(m.dsp().statuses().size(), 1u);
  EXPECT_EQ(m.dsp().midi().size(), 1u);
  EXPECT_EQ(m.dsp().output(probe::kOut).size(), 4u);
  EXPECT_EQ(m.dsp().sleeps().size(), 3u);
}

// The walk asks the host for the first clone and then asks each clone found for the next one,
// until the result is 0. Started from b, it still begins at a, the first of the group. An instance
// outside any group finds only itself.
TEST_F(HostDsp, CloneWalkVisitsTheGroupInOrder) {
  qx::Instance& a = probe(qx::Parts::DspOnly);
  qx::Instance& b = probe(qx::Parts::DspOnly);
  qx::Instance& c = probe(qx::Parts::DspOnly);
  qx::Instance& alone = probe(qx::Parts::DspOnly);
  host.clone_group({&a, &b, &c});
  size_t mark = host.log().mark();
  dsp_cmd(b, "walk");
  dsp_cmd(alone, "walk");
  EXPECT_EQ(probe::journal("walk"), (Lines{"walk other self other", "walk self"}));
  auto calls = host.log().since(mark, qx::Filter().only(qx::Dir::ToHost));
  // Four calls for the group of three, as the last one finds the end, and two for the lone
  // instance.
  ASSERT_EQ(calls.size(), 6u);
  struct Step {
    const char* name;
    // The index of the instance the call is made on: b opens the walk as 1, and then 0, 1 and 2
    // are each asked for the next clone.
    int sender;
    const char* found;
  } steps[] = {{"HOST_FIRST_CLONE", 1, "dsp0"}, {"HOST_NEXT_CLONE", 0, "dsp1"},
               {"HOST_NEXT_CLONE", 1, "dsp2"},  {"HOST_NEXT_CLONE", 2, ""},
               {"HOST_FIRST_CLONE", 3, "dsp3"}, {"HOST_NEXT_CLONE", 3, ""}};
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].name, steps[i].name);
    EXPECT_EQ(calls[i].instance, steps[i].sender);
    EXPECT_EQ(calls[i].text, steps[i].found);
    EXPECT_EQ(calls[i].result != 0, *steps[i].found != 0);
  }
}

TEST_F(HostDsp, ResumeNotifyAndProcessInfoReachTheModule) {
  qx::Instance& m = probe(qx::Parts::DspOnly);
  m.dsp().open();
  probe::journal();
  m.dsp().resume(3);
  EXPECT_EQ(probe::journal(), Lines{"resume 3"});
  QXProcessInfo info = m.dsp().process_info();
  EXPECT_EQ(info.one, 1);
  EXPECT_EQ(info.reference_size, 8);
  EXPECT_EQ(info.layout_code, 1002);
  EXPECT_NE(info.reference, nullptr);
  // Close comes last because nothing works after it: running and reading members both throw from
  // here on.
  m.dsp().close();
  EXPECT_TRUE(m.dsp().closed());
  EXPECT_THROW(m.dsp().run(4), std::logic_error);
  EXPECT_THROW(m.dsp().read_float(probe::kGain), std::logic_error);  // the members went with it
  EXPECT_THROW(m.dsp().read_text(probe::kName), std::logic_error);
}

// Both open parts process the same four samples before the clock moves on, so the journal shows
// clock 0 twice and then clock 4 twice. Run one after the other, they would give 0, 4, 0, 4.
TEST_F(HostDsp, HostRunProcessesEveryOpenPartOnOneClock) {
  qx::Instance& a = probe(qx::Parts::DspOnly);
  qx::Instance& b = probe(qx::Parts::DspOnly);
  qx::Instance& closed = probe(qx::Parts::DspOnly);
  a.dsp().open();
  b.dsp().open();
  probe::journal();
  host.run(8, 4);
  EXPECT_EQ(probe::journal("process"),
            (Lines{"processA 0 4 clock=0 start=0", "processA 0 4 clock=0 start=0",
                   "processA 0 4 clock=4 start=4", "processA 0 4 clock=4 start=4"}));
  // This instance was never opened, so the run passes over it without an error.
  EXPECT_EQ(closed.dsp().process_calls(), 0);
  // The clock moves by the 8 samples run, not by 8 for each part.
  EXPECT_EQ(host.clock(), 8u);
}

}  // namespace

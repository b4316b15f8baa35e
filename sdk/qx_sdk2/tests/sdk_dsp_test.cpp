// The DSP base, its pins and its events, through the probe module.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "probe_commands.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

using probe::Dsp;

// Returns copies, so a list taken here stays as it was while later calls add reports. Reports pile
// up over the whole life of an instance, hence the tests that compare entire lists.
std::vector<std::string> texts(const qx::Dsp& dsp) {
  std::vector<std::string> out;
  for (const qx::OutputText& t : dsp.texts()) out.push_back(t.text);
  return out;
}

// Gives an empty text when nothing was reported yet, so a comparison then fails normally instead
// of calling back() on an empty list.
std::string last_text(const qx::Dsp& dsp) {
  return dsp.texts().empty() ? std::string() : dsp.texts().back().text;
}

// Matches one whole report at any position, for tests where other reports may come before or after
// the expected one.
bool has_text(const qx::Dsp& dsp, const std::string& text) {
  const auto all = texts(dsp);
  return std::find(all.begin(), all.end(), text) != all.end();
}

class ProbeDsp : public qx_test::HostTest {
 protected:
  qx::Instance& add(const char* file = "sdkprobe", int32_t type = 0) {
    return host.add(qx_test::module_path(file), type, qx::Parts::DspOnly);
  }
};

// Declared pins: A (input, samples, bound), B (panel), D (input float, bound),
// C (output, samples, bound, repeats).
struct PinCountCase {
  // Must be set before open(), because the pins are made there from this count.
  int32_t host_count;
  // Expected kReportPins text: the pin count, then id:type:storage for each pin. Type 5 is
  // DT_FSAMPLE and 6 is DT_FLOAT32; a, c and d are the bound members, "own" is a pin that repeats
  // C.
  const char* pins;
  std::vector<int> buffers_asked;  // HOST_GET_PIN_BUFFER ids, in order
};

TEST_F(ProbeDsp, PinsAreCreatedForTheHostsCount) {
  // The panel pin B takes no DSP id, so with two host pins A is 0 and D is 1, and with three C is
  // 2. From the fourth on, C repeats: a count of 6 adds ids 3, 4 and 5, and only these ask the
  // host for a buffer.
  const PinCountCase cases[] = {
      {0, "pins 0", {}},
      {1, "pins 1 0:5:a", {}},  // B is read and ends the loop: D and C get no pin
      {2, "pins 2 0:5:a 1:6:d", {}},
      {3, "pins 3 0:5:a 1:6:d 2:5:c", {}},
      {6, "pins 6 0:5:a 1:6:d 2:5:c 3:5:own 4:5:own 5:5:own", {3, 4, 5}},
  };
  for (const PinCountCase& c : cases) {
    SCOPED_TRACE(c.host_count);
    qx::Instance& m = add();
    m.dsp().set_pin_count(c.host_count);
    // One log serves all the cases, so the mark limits the search to the requests made by this
    // open.
    const size_t mark = host.log().mark();
    m.dsp().open();
    std::vector<int> asked;
    for (const qx::Call& call : host.log().since(mark, "HOST_GET_PIN_BUFFER")) {
      asked.push_back(static_cast<int>(call.index));
    }
    EXPECT_EQ(asked, c.buffers_asked);
    m.dsp().notify(probe::kReportPins, 0);
    EXPECT_EQ(last_text(m.dsp()), c.pins);
  }
}

TEST_F(ProbeDsp, BoundAndRepeatedPinsCarryTheirSamples) {
  qx::Instance& m = add();
  m.dsp().set_pin_count(5);
  m.dsp().open();
  m.dsp().notify(probe::kUseProcessA, 0);
  // Sample k of this ramp is 1 + k. Checked over 128 samples run 64 at a time, it shows that the
  // copy goes on at the right place in the second block.
  m.dsp().set_input(0, qx::ramp(1.0f, 1.0f));
  m.dsp().set_state(0, ST_STREAMING);
  m.dsp().run(128, 64);
  const std::vector<float>& copied = m.dsp().output(2);
  ASSERT_EQ(copied.size(), 128u);
  for (size_t k = 0; k < copied.size(); ++k) EXPECT_EQ(copied[k], 1.0f + k) << k;
  // The probe fills each repeated pin with its own id, so a buffer handed to the wrong pin would
  // show as 3 where 4 is expected, or the reverse.
  for (int id = 3; id < 5; ++id) {
    const std::vector<float>& own = m.dsp().output(id);
    ASSERT_EQ(own.size(), 128u);
    EXPECT_TRUE(std::all_of(own.begin(), own.end(), [id](float v) { return v == id; })) << id;
  }
}

TEST_F(ProbeDsp, LastDeclaredPanelPinRepeatsNothing) {
  // Type 1 needs the release build here: in the checking build, adding it already ends the
  // process, as CheckingBuildReportsBrokenConditions shows.
  qx::Instance& m = add("sdkprobe_release", 1);
  m.dsp().set_pin_count(4);
  m.dsp().open();
  m.dsp().notify(probe::kReportPins, 0);
  // Four host pins still give one DSP pin, because the pin declared last is a panel pin and the
  // other three host pins find nothing to repeat.
  EXPECT_EQ(last_text(m.dsp()), "pins 1 0:6:own");
}

TEST_F(ProbeDsp, ProcessChangeIsReportedOnlyWhenTheFunctionChanges) {
  qx::Instance& m = add();
  m.dsp().open();
  // The steps depend on their order, since each one is compared with the function left by the step
  // before: A, A, B, A, null, null gives 1, 0, 1, 1, 1, 0 notices.
  struct Step {
    int command;
    size_t changes;
  } const steps[] = {{probe::kUseProcessA, 1},    {probe::kUseProcessA, 0},
                     {probe::kUseProcessB, 1},    {probe::kUseProcessA, 1},
                     {probe::kUseNullProcess, 1}, {probe::kUseNullProcess, 0}};
  for (const Step& s : steps) {
    const size_t mark = host.log().mark();
    m.dsp().notify(s.command, 0);
    EXPECT_EQ(host.log().count(mark, "HOST_PROCESS_CHANGED"), s.changes) << s.command;
  }
  // The host reads the entry again after each change: B writes -1, A copies.
  m.dsp().notify(probe::kUseProcessB, 0);
  m.dsp().run(64);
  EXPECT_EQ(m.dsp().output(2).back(), -1.0f);
  m.dsp().notify(probe::kUseProcessA, 0);
  m.dsp().set_input(0, qx::constant(0.5f));
  m.dsp().run(64);
  EXPECT_EQ(m.dsp().output(2).back(), 0.5f);
}

TEST_F(ProbeDsp, OneChangeIsSeenOnlyInsideTheStateHandler) {
  struct Case {
    int32_t state;
    const char* inside;
    const char* after;
  } const cases[] = {
      {ST_ONE_CHANGE, "state 0 one-change", "states static static static"},
      {ST_STREAMING, "state 0 streaming", "states streaming static static"},
      {ST_STATIC, "state 0 static", "states static static static"},
  };
  // A handler that throws leaves the pin as one that returns: the event is dropped, not the end
  // of the one change.
  for (const bool throws : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.inside) + (throws ? ", handler throws" : ""));
      qx::Instance& m = add();
      m.dsp().set_pin_count(3);
      m.dsp().open();
      // Reports caused by opening or by this first run fall before the index taken below, so only
      // those of the state change under test are compared.
      m.dsp().run(64);
      // Armed only after the first run, because the throw is used up by the next state change,
      // whichever that is.
      if (throws) m.dsp().notify(probe::kThrowOnState, 0);
      const size_t before = m.dsp().texts().size();
      m.dsp().set_state(0, c.state);
      m.dsp().run(64);
      const std::vector<std::string> all = texts(m.dsp());
      const std::vector<std::string> reports(all.begin() + before, all.end());
      EXPECT_EQ(reports, throws ? std::vector<std::string>{} : std::vector<std::string>{c.inside});
      // The resulting states are the same whether or not the handler threw: only ST_STREAMING
      // lasts, while ST_ONE_CHANGE has gone back to static.
      m.dsp().notify(probe::kReportStates, 0);
      EXPECT_EQ(last_text(m.dsp()), c.after);
    }
  }
}

TEST_F(ProbeDsp, ResumeResetsTheVoiceOnlyForAPositiveIndex) {
  qx::Instance& m = add();
  m.dsp().open();
  m.dsp().resume(0);
  EXPECT_EQ(texts(m.dsp()), (std::vector<std::string>{"Resume"}));
  // The list still holds the "Resume" of the first call; this call adds a second one and then the
  // voice reset, in that order.
  m.dsp().resume(3);
  EXPECT_EQ(texts(m.dsp()), (std::vector<std::string>{"Resume", "Resume", "VoiceReset 3"}));
}

TEST_F(ProbeDsp, UnknownOpcodesAnswerZeroAndDoNothing) {
  // The release build is used because the checking build asserts on a retired opcode such as
  // MOD_RETIRED_7 instead of answering 0.
  qx::Instance& m = add("sdkprobe_release");
  m.dsp().open();
  for (int32_t opcode : {4, 5, 7, 9, 10, 11, 14, 15, 100, -1, -1000}) {
    EXPECT_EQ(m.dsp().dispatch(opcode, 1, 1), 0) << opcode;
  }
  EXPECT_TRUE(m.dsp().texts().empty());
}

TEST_F(ProbeDsp, MidiExtraIsTheSignedLowHalfOfValue2) {
  qx::Instance& m = add();
  m.dsp().open();
  struct Case {
    int32_t value2;
    int16_t extra;
  } const cases[] = {{0x18000, -32768}, {0x7FFF, 32767}, {-1, -1}, {0x10005, 5}};
  uint32_t t = 10;
  for (const Case& c : cases) {
    m.dsp().queue_event(QxEvent{t, EVT_MIDI, 0x90, c.value2, 0, nullptr});
    m.dsp().run(64);
    EXPECT_EQ(last_text(m.dsp()), "midi " + std::to_string(t) + " 144 " + std::to_string(c.extra));
    // Moves on by one run of 64 samples, so each event lies 10 samples into its own run: 10, 74,
    // 138 and 202.
    t += 64;
  }
}

TEST_F(ProbeDsp, DelayedCallRunsAtItsClockAndReadsTheSampleThere) {
  host.set_block_size(100);
  qx::Instance& m = add();
  m.dsp().open();
  // Each sample equals its clock, so the value 1003 proves that the right element was read; the
  // first element of that block would give 1000.
  m.dsp().set_input(0, qx::ramp(0.0f, 1.0f));
  m.dsp().run(1000, 100);
  m.dsp().notify(probe::kRunDelayed, 3);
  m.dsp().run(100, 100);
  // The block starting at 1000 is split at 1003; the sample there is buffer element 3.
  EXPECT_TRUE(has_text(m.dsp(), "delayed 1003 value 1003"))
      << ::testing::PrintToString(texts(m.dsp()));
  // For a process call, index is the offset in the block and value the number of samples. The last
  // two calls must be 0 with 3 and 3 with 97, which together cover the 100 samples.
  const std::vector<qx::Call> calls = host.log().since(0, qx::Filter("process").of(m.number()));
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].index, 0);
  EXPECT_EQ(calls[calls.size() - 2].value, 3);
  EXPECT_EQ(calls.back().index, 3);
  EXPECT_EQ(calls.back().value, 97);
}

// A block size of 0 or less holds no clock: getValue reads no sample, neither for a call on time
// nor for a late one, whose clock lies before the block (as an unsigned offset, far past it).
TEST_F(ProbeDsp, NoSampleIsReadAfterANonPositiveBlockSize) {
  for (int32_t size : {0, -1, -64, INT32_MIN}) {
    SCOPED_TRACE(size);
    qx::Instance& m = add();
    m.dsp().open();
    // The ramp starts at 1, so a reported value of 0 cannot have come from a sample.
    m.dsp().set_input(0, qx::ramp(1.0f, 1.0f));
    m.dsp().run(128, 64);
    // Taken from the host, not assumed to be 128, because the same host runs all four sizes and
    // its clock moves on.
    const uint32_t start = host.clock();
    m.dsp().notify(probe::kRunDelayed, 3);
    ASSERT_FALSE(m.dsp().added_events().empty());
    QxEvent late = m.dsp().added_events().back();  // the same delayed call, 10 samples ago
    // As a 32-bit unsigned offset from the block start, -10 becomes 4294967286, so a plain "less
    // than block size" test must also hold for a size that is not positive.
    late.time_stamp = start - 10;
    m.dsp().queue_event(late);
    // Sent after the normal run and just before the one that delivers both calls, so both are
    // handled under the new size.
    m.dsp().dispatch(MOD_SET_BLOCK_SIZE, 0, size);
    m.dsp().run(64, 64);
    EXPECT_TRUE(has_text(m.dsp(), "delayed " + std::to_string(start - 10) + " value 0"))
        << ::testing::PrintToString(texts(m.dsp()));
    EXPECT_TRUE(has_text(m.dsp(), "delayed " + std::to_string(start + 3) + " value 0"))
        << ::testing::PrintToString(texts(m.dsp()));
  }
}

// A second open frees the pins of the first (which would leak otherwise) and makes them again,
// bound and working as after the first.
TEST_F(ProbeDsp, ASecondOpenReplacesThePins) {
  qx::Instance& m = add();
  m.dsp().set_pin_count(5);
  m.dsp().open();
  m.dsp().notify(probe::kReportPins, 0);
  const std::string pins = last_text(m.dsp());
  EXPECT_EQ(pins, "pins 5 0:5:a 1:6:d 2:5:c 3:5:own 4:5:own");
  const size_t mark = host.log().mark();
  // Sent as a bare opcode to the already open module; it must answer 0 like a first open.
  EXPECT_EQ(m.dsp().dispatch(MOD_OPEN), 0);
  std::vector<int> asked;
  for (const qx::Call& call : host.log().since(mark, "HOST_GET_PIN_BUFFER"))
    asked.push_back(static_cast<int>(call.index));
  // The repeated pins are new objects and must ask for their buffers again; the bound pins still
  // ask for none.
  EXPECT_EQ(asked, (std::vector<int>{3, 4}));
  m.dsp().notify(probe::kReportPins, 0);
  EXPECT_EQ(last_text(m.dsp()), pins);

  m.dsp().notify(probe::kUseProcessA, 0);
  m.dsp().set_input(0, qx::ramp(1.0f, 1.0f));
  m.dsp().set_state(0, ST_STREAMING);
  m.dsp().run(128, 64);
  EXPECT_TRUE(has_text(m.dsp(), "state 0 streaming"));
  const std::vector<float>& copied = m.dsp().output(2);
  ASSERT_EQ(copied.size(), 128u);
  for (size_t k = 0; k < copied.size(); ++k) EXPECT_EQ(copied[k], 1.0f + k) << k;
  for (int id = 3; id < 5; ++id) EXPECT_EQ(m.dsp().output(id).back(), static_cast<float>(id));
  m.dsp().notify(probe::kReportStates, 0);
  EXPECT_EQ(last_text(m.dsp()), "states streaming static static static static");
}

TEST_F(ProbeDsp, AnyNonzeroConnectionAnswerIsConnected) {
  qx::Instance& m = add();
  m.dsp().open();
  // 2 and -1 are included so that a comparison with 1 would fail.
  for (intptr_t answer : {0, 1, 2, -1}) {
    m.dsp().set_connected(0, answer);
    m.dsp().notify(probe::kReportConnected, 0);
    EXPECT_EQ(last_text(m.dsp()), answer != 0 ? "connected" : "not connected") << answer;
  }
}

TEST_F(ProbeDsp, CloseCallsCloseThenDestroys) {
  qx::Instance& m = add();
  m.dsp().open();
  EXPECT_EQ(m.dsp().dispatch(MOD_CLOSE), 1);
  // The whole list is compared, so each report must come exactly once and close() must run while
  // the object still exists.
  EXPECT_EQ(texts(m.dsp()), (std::vector<std::string>{"close", "destroyed"}));
}

TEST_F(ProbeDsp, ExceptionsStayInsideThePart) {
  for (const char* file : {"sdkprobe", "sdkprobe_release", "sdkprobe_second2190"}) {
    SCOPED_TRACE(file);
    qx::Instance& m = add(file);
    m.dsp().open();
    // The exception must not travel through the C-style entry into the host; the call answers 0
    // instead.
    EXPECT_EQ(m.dsp().notify(probe::kDspThrow, 0), 0);
    // A throwing state handler drops that event only; the next one is handled.
    m.dsp().notify(probe::kThrowOnState, 0);
    m.dsp().set_state(0, ST_STREAMING);
    m.dsp().run(8);
    m.dsp().set_state(0, ST_STATIC);
    m.dsp().run(8);
    EXPECT_EQ(last_text(m.dsp()), "state 0 static");
    m.dsp().notify(probe::kDspThrowOnClose, 0);
    // Even when close() throws, the opcode answers 1 and the object is still destroyed.
    EXPECT_EQ(m.dsp().dispatch(MOD_CLOSE), 1);
    EXPECT_EQ(last_text(m.dsp()), "destroyed");
  }
}

TEST_F(ProbeDsp, NoCallbackMeansNoPins) {
  // A host of its own, used only to load the library: the record is made directly with a null
  // callback and driven through its dispatcher entry.
  qx::Host quiet;
  const qx::Library& lib = quiet.load(qx_test::module_path("sdkprobe"));
  auto* record = static_cast<QXMod_struct_base2*>(lib.make(0, MODULE_KIND_DSP, nullptr, nullptr));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->dispatcher_entry(record, MOD_OPEN, 0, 0, nullptr, 0.0f), 0);
  // The answer is ignored because there is no callback to receive the text; what counts is that
  // the call returns.
  record->dispatcher_entry(record, MOD_GUI_NOTIFY, 0, probe::kReportPins, nullptr, 0.0f);
  EXPECT_EQ(record->dispatcher_entry(record, MOD_CLOSE, 0, 0, nullptr, 0.0f), 1);
}

// The checking build ends the process on a broken condition, naming it; the release build
// carries on.
using ProbeDspDeathTest = ProbeDsp;

// Only the clock matters to the caller, which tests the time check made when an event arrives.
QxEvent event_at(uint32_t clock) { return QxEvent{clock, EVT_RESERVED_6, 0, 0, 0, nullptr}; }

TEST_F(ProbeDspDeathTest, CheckingBuildReportsBrokenConditions) {
  // Threadsafe style runs the test again in a new process for each death check, so every statement
  // below builds its own module.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        qx::Instance& m = add();
        m.dsp().notify(probe::kGetPinBeforeOpen, 0);
      },
      "m_pins != 0.*QXModule_base");
  EXPECT_DEATH({ add("sdkprobe", 1); }, "flags & IO_PATCH_STORE\\) == 0");
  EXPECT_DEATH(
      {
        qx::Instance& m = add();
        m.dsp().open();
        m.dsp().dispatch(MOD_RETIRED_7);
      },
      "Assertion failed: false");
  // The run moves the clock to 64, so one sample earlier is 63. At clock 0 the unsigned
  // subtraction would wrap to 4294967295 and pass the check.
  EXPECT_DEATH(
      {
        qx::Instance& m = add();
        m.dsp().open();
        m.dsp().run(64);
        m.dsp().notify(probe::kAddPastEvent, 0);
      },
      "p_time_stamp >= SampleClock\\(\\)");
  EXPECT_DEATH(
      {
        qx::Instance& m = add();
        m.dsp().open();
        m.dsp().run(64);
        m.dsp().notify(probe::kSendPastMidi, 2);
      },
      "sampleclock >= m_module->SampleClock\\(\\).*QXPin");
  // Pin 1 is D, a DT_FLOAT32 pin, which has no sample buffer to read from.
  EXPECT_DEATH(
      {
        qx::Instance& m = add();
        m.dsp().open();
        m.dsp().notify(probe::kGetValue, 1);
      },
      "m_datatype == DT_FSAMPLE");
  // Calling the entry directly bypasses the host's queue, which would deliver the event at its
  // time; here the clock is still 0 and the event says 5.
  EXPECT_DEATH(
      {
        qx::Instance& m = add();
        m.dsp().open();
        QxEvent late = event_at(5);
        m.dsp().record()->event_entry(m.dsp().record()->object_ptr, &late);
      },
      "e->time_stamp == SampleClock\\(\\)");
}

TEST_F(ProbeDsp, ReleaseBuildOmitsTheChecks) {
  qx::Instance& bad = add("sdkprobe_release", 1);  // reading the stored input pin is fine
  bad.dsp().open();
  qx::Instance& m = add("sdkprobe_release");
  m.dsp().open();
  m.dsp().run(64);
  m.dsp().notify(probe::kAddPastEvent, 0);
  m.dsp().notify(probe::kGetValue, 1);  // no samples: 0
  EXPECT_EQ(m.dsp().dispatch(MOD_RETIRED_10), 0);
  // Processing must still go on after the steps that end the process in the checking build.
  m.dsp().run(64);
}

}  // namespace

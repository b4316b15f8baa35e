// The call log: order, nesting, rendering and selection.
#include <gtest/gtest.h>

#include "probe.h"

namespace {

// Checks the host's call log, which holds the calls in both directions in the order they began,
// with calls made inside another call indented below it. Each test takes a mark after its setup
// and looks only at later entries, either as rendered lines or through a filter. The expected
// lines thus also pin down the exact sequence of calls for open, processing and echoes.
class HostLog : public probe::Test {};
using Lines = std::vector<std::string>;

TEST_F(HostLog, OpenAndProcessingAreLoggedInOrderWithTheirCallbacksNested) {
  qx::Instance& m = probe(qx::Parts::DspOnly);
  size_t mark = host.log().mark();
  // Ten pins are one more than the fixture declares for the DSP side, which gives the single
  // HOST_GET_PIN_BUFFER call, for id 9, in the lines below.
  m.dsp().set_pin_count(10);
  m.dsp().open();
  m.dsp().run(64, 32);
  Lines expected = {
      "dsp0 > MOD_SET_SAMPLE_RATE(0, 0, opt=44100) = 0",
      "dsp0 > MOD_SET_BLOCK_SIZE(0, 64) = 0",
      "dsp0 > MOD_OPEN(0, 0) = 0",
      "  dsp0 < HOST_GET_PIN_COUNT(0, 0) = 10",
      "  dsp0 < HOST_GET_PIN_BUFFER(9, 0) = 1",  // addresses show as 1 (or 0 for null)
  };
  // One status event for each of the input ids 0 to 6. Id 0 starts in state 0 and the others in
  // state 1, and the module asks for the clock during each event.
  for (int id = 0; id <= 6; ++id) {
    expected.push_back("dsp0 > event(EVT_PIN_STATUS, " + std::to_string(id == 0 ? 0 : 1) + ", 0, " +
                       std::to_string(id) + ") @0");
    expected.push_back("  dsp0 < HOST_SAMPLE_CLOCK(0, 0) = 0");
  }
  for (int block = 0; block < 2; ++block) {
    std::string at = std::to_string(block * 32);
    expected.push_back("dsp0 > process(0, 32) @" + at);
    expected.push_back("  dsp0 < HOST_SAMPLE_CLOCK(0, 0) = " + at);
    expected.push_back("  dsp0 < HOST_GET_BLOCK_START_CLOCK(0, 0) = " + at);
  }
  EXPECT_EQ(host.log().lines(mark), expected);
  // One entry per process call and per event, however many samples.
  EXPECT_EQ(host.log().count(mark, "process"), 2u);
  EXPECT_EQ(host.log().count(mark, "event"), 7u);
}

// The notice for pin 6 runs before the module's write to it returns, so it stands one level deeper
// than the write. The write's line still comes first, because entries keep the order in which
// calls began, even though its result is known only later.
TEST_F(HostLog, EchoesNestInsideTheWriteThatCausedThem) {
  qx::Instance& m = probe();
  m.gui().init(false);
  gui_cmd(m, "copy 5 6");
  size_t mark = host.log().mark();
  m.gui().set_text(probe::gName, "x");
  EXPECT_EQ(host.log().lines(mark), (Lines{
                                        "gui0 > GUI_PIN_VALUE_CHANGE(5, 0) = 0",
                                        "  gui0 < GUIHOST_GET_PIN_TEXT(5, 0, \"x\") = 1",
                                        "  gui0 < GUIHOST_GET_PIN_TEXT(5, 0, \"x\") = 1",
                                        "  gui0 < GUIHOST_SET_PIN_TEXT(6, 0, \"x\") = 0",
                                        "    gui0 > GUI_PIN_VALUE_CHANGE(6, 0) = 0",
                                        "      gui0 < GUIHOST_GET_PIN_TEXT(6, 0, \"x\") = 1",
                                    }));
}

// Conditions on a filter add up: MOD_OPEN alone matches both instances, and of(1) narrows that to
// one. The mark is taken after both instances exist, so the calls that made them are not counted.
TEST_F(HostLog, EntriesCanBeSelectedByNameDirectionSideAndInstance) {
  qx::Instance& a = probe();
  qx::Instance& b = probe();
  size_t mark = host.log().mark();
  a.start();
  b.start();
  struct Case {
    qx::Filter filter;
    size_t count;
  } cases[] = {
      {qx::Filter("MOD_OPEN"), 2},
      {qx::Filter("MOD_OPEN").of(1), 1},
      {qx::Filter("GUI_INITIALISE"), 2},
      {qx::Filter().only(qx::Side::Gui).only(qx::Dir::ToModule), 2},
      {qx::Filter().only(qx::Side::Gui).only(qx::Dir::ToHost).of(0), 3},  // idle off, add, count
      {qx::Filter("GUIHOST_ADD_PIN").of(1), 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(host.log().count(mark, c.filter), c.count);
  }
  EXPECT_EQ(host.log().since(mark, "GUIHOST_ADD_PIN")[0].text, "Added");
}

// After init the pins are 0 to 10, so 40 lies above the range and -1 below it. Each such call is
// answered with 0 and a note, and raises no error.
TEST_F(HostLog, UnknownPinsAreAnsweredWithZeroAndNoted) {
  qx::Instance& m = probe();
  m.gui().init(false);
  size_t mark = host.log().mark();
  gui_cmd(m, "write_int 40 3");
  gui_cmd(m, "read -1");
  auto noted = host.log().since(mark, qx::Filter().only(qx::Dir::ToHost));
  ASSERT_EQ(noted.size(), 4u);  // the write; the read's int, float and text
  for (const auto& c : noted) {
    EXPECT_EQ(c.note, "unknown pin") << c.str();
    EXPECT_EQ(c.result, 0) << c.str();
  }
  // A write to a pin that does not exist causes no echo either.
  EXPECT_EQ(host.log().count(mark, "GUI_PIN_VALUE_CHANGE"), 0u);
}

// Dropping older calls keeps every position where it was: a query from a kept position gives the
// same lines, one from a dropped position starts at the oldest call held.
TEST_F(HostLog, PositionsStayWhereTheyWereWhenOlderCallsAreDropped) {
  qx::Instance& m = probe(qx::Parts::DspOnly);
  m.dsp().open();
  m.dsp().run(64, 16);
  const size_t mark = host.log().mark();
  m.dsp().run(32, 16);
  const Lines later = host.log().lines(mark);
  const size_t end = host.log().mark();
  host.log().keep_from(mark);
  EXPECT_EQ(host.log().first(), mark);
  EXPECT_EQ(host.log().mark(), end);
  EXPECT_EQ(host.log().lines(mark), later);
  EXPECT_EQ(host.log().lines(0), later);
  // Held from the mark on, however long the run goes.
  m.dsp().run(32, 16);
  EXPECT_EQ(host.log().first(), mark);
  EXPECT_EQ(host.log().count(mark, "process"), 4u);
  // Nothing held but calls in progress: a finished call goes at the next one, its position stays.
  host.log().keep_from(qx::Log::kKeepNone);
  const size_t before = host.log().mark();
  m.dsp().run(32, 16);
  EXPECT_EQ(host.log().all().size(), 3u);  // the last process call and its two callbacks
  EXPECT_EQ(host.log().mark() - before, later.size());
  EXPECT_EQ(host.log().lines(host.log().mark()), Lines{});
}

// The calls in progress are held whatever may be dropped, for the report of a fault inside them;
// a call an exception left (its end never came) holds nothing once unwound.
TEST(HostLogHistory, CallsInProgressAreHeld) {
  qx::Log log;
  auto call = [](const char* name) {
    qx::Call c;
    c.name = name;
    return c;
  };
  log.keep_from(qx::Log::kKeepNone);
  const size_t outer = log.begin(call("outer"));
  const size_t inner = log.begin(call("inner"));
  for (int i = 0; i < 100; ++i) log.end(log.begin(call("done")), 0);
  log.begin(call("last"));
  ASSERT_EQ(log.open_count(), 3u);
  EXPECT_EQ(log.open_call(0)->name, "outer");
  EXPECT_EQ(log.open_call(1)->name, "inner");
  EXPECT_EQ(log.open_call(2)->name, "last");
  EXPECT_EQ(log.open_call(3), nullptr);
  EXPECT_EQ(log.first(), outer);
  log.unwind({1, 1});  // "inner" and "last" were left by an exception
  EXPECT_EQ(log.depth(), 1);
  log.end(outer, 7);
  EXPECT_EQ(log.depth(), 0);
  log.begin(call("next"));
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_EQ(log.all().front().name, "next");
  EXPECT_EQ(log.first(), inner + 102);
}

// With nothing stored a run logs nothing, counts its calls all the same and answers the module
// as before; storing again holds what follows.
TEST_F(HostLog, NothingStoredCountsTheCallsAlone) {
  std::vector<size_t> calls;
  std::vector<float> out;
  for (bool store : {true, false}) {
    qx::Host h;
    qx::Instance& m = h.add(probe::path(), probe::kProbe, qx::Parts::DspOnly);
    m.dsp().open();
    h.log().store(store);
    const size_t before = h.log().mark();
    m.dsp().set_input(probe::kIn, qx::ramp(0.0f, 1.0f));
    m.dsp().run(64, 16);
    calls.push_back(h.log().mark() - before);
    out = m.dsp().output(probe::kOut);
    EXPECT_EQ(h.log().all().empty(), !store);
    h.log().store(true);
    m.dsp().run(16);
    EXPECT_EQ(h.log().count(0, "process"), store ? 5u : 1u);
  }
  EXPECT_EQ(calls[0], calls[1]);
  EXPECT_EQ(out.size(), 64u);
}

}  // namespace

// Every module type of every deliverable under every host pin count, from none to past its pin
// table (far past it where the last pin repeats). The DSP part is opened, every input the host
// created is fed changing samples or values, every pin id gets every stream state, and blocks of
// one sample, an odd count and the whole block size are processed; it is opened a second time
// and processed again before it closes. The GUI part is initialised, idled, edited, notified and
// connected on every pin, reloaded and closed.
// Neither part may fault: no crash, no sanitizer report, no host call that names a pin the host
// did not create, no fault the host records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "every_deliverable.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_support.h"
#include "temp_folder.h"

namespace {

constexpr int32_t kBlock = 64;
constexpr int32_t kOddBlock = 37;
constexpr int kRounds = 4;
const int32_t kStates[kRounds] = {ST_STREAMING, ST_ONE_CHANGE, ST_STATIC, ST_STREAMING};

// 0 to two past `table`, and far past it when the last pin repeats.
std::vector<int32_t> PinCounts(int32_t table, bool repeats) {
  std::vector<int32_t> counts;
  for (int32_t n = 0; n <= table + 2; ++n) counts.push_back(n);
  if (repeats) {
    counts.push_back(table + 9);
    counts.push_back(table + 40);
  }
  return counts;
}

// Samples that change every sample, different for each pin and round; the last round adds
// values at the edges (huge, tiny, infinite, NaN).
qx::Signal InputSignal(int32_t id, int round) {
  if (round < kRounds - 1)
    return qx::ramp(-1.5f + 0.7f * static_cast<float>(id), 0.013f * (round + 1));
  const float inf = std::numeric_limits<float>::infinity();
  return qx::samples({0.0f, 0.5f, -0.25f, 1.0f, 2.5f, -4.0f, 440.0f, 1e-3f, 30000.0f, -1e6f, 1e-40f,
                      inf, -inf, std::nanf(""), 3.0f});
}

void FeedInput(qx::Dsp& d, int32_t id, int round) {
  static const float kFloats[kRounds] = {0.5f, -2.0f, 3.25f, 1e9f};
  static const int32_t kInts[kRounds] = {1, -1, 7, INT32_MAX};
  static const int32_t kChoices[kRounds] = {1, 0, 3, -1};
  static const char* const kTexts[kRounds] = {"1,2.5,-3,", "abc", "", "0,,9e99,x,"};
  const int32_t state = kStates[round];
  switch (d.pin(id)->type) {
    case DT_FSAMPLE:
      d.set_input(id, InputSignal(id, round));
      break;
    case DT_FLOAT32:
      d.set_float(id, kFloats[round], state);
      break;
    case DT_INT32:
      d.set_int(id, kInts[round], state);
      break;
    case DT_BOOLEAN:
      d.set_bool(id, round % 2 == 0, state);
      break;
    case DT_CHOICE:
      d.set_choice(id, kChoices[round], state);
      break;
    default:
      d.set_text(id, kTexts[round], state);
      break;
  }
}

// Host calls of instance `m` since `mark` that named a pin the host does not have.
std::vector<std::string> UnknownPinCalls(const qx::Host& host, const qx::Instance& m, size_t mark) {
  std::vector<std::string> found;
  for (const qx::Call& c :
       host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m.number())))
    if (c.note == "unknown pin") found.push_back(c.str());
  return found;
}

void ExpectClean(const qx::Host& host, const qx::Instance& m, size_t mark) {
  for (const std::string& f : host.faults()) ADD_FAILURE() << "host fault: " << f;
  for (const std::string& c : UnknownPinCalls(host, m, mark)) ADD_FAILURE() << "unknown pin: " << c;
}

void SweepDsp(const std::string& path, int32_t type, int32_t pin_count) {
  qx::Host host;
  host.set_block_size(kBlock);
  host.set_process_sleepers(true);  // keep every process function running
  qx::Instance& m = host.add(path, type, qx::Parts::DspOnly);
  if (!m.dsp().exists()) return;
  const size_t mark = host.log().mark();
  qx::Dsp& d = m.dsp();
  d.set_pin_count(pin_count);
  auto inputs = [&] {
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < pin_count; ++id)
      if (d.pin(id) != nullptr && d.pin(id)->direction != DR_OUT) ids.push_back(id);
    return ids;
  }();
  for (int32_t id : inputs) FeedInput(d, id, 0);
  d.open();
  auto play = [&](int round) {
    for (int32_t id : inputs) FeedInput(d, id, round);
    for (int32_t id = -1; id <= pin_count + 1; ++id)
      d.queue_event(qx_checks::PinStatusEvent(host.clock(), id, kStates[round]));
    d.process_call(0, 1);
    d.process_call(0, kOddBlock);
    d.process_call(kBlock - kOddBlock, kOddBlock);
    d.run(2 * kBlock, kBlock);
  };
  for (int round = 0; round < kRounds; ++round) play(round);
  d.resume();
  d.resume(2);
  d.run(kBlock);
  // A second open makes the pins again; the part works on as after the first.
  d.dispatch(MOD_OPEN);
  play(0);
  play(1);
  d.close();
  ExpectClean(host, m, mark);
}

void EditGuiPin(qx::Gui& g, int32_t pin, int round) {
  const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
  if (p.direction == DR_OUT) return;
  static const char* const kTexts[kRounds] = {"1,2,3,", "x\\y\\z.txt", "", "-7.5"};
  if (p.is_float()) {
    g.set_float(pin, round == 0 ? 2.5f : -1.0f);
  } else if (p.is_int()) {
    g.set_int(pin, round == 0 ? 1 : 3);
  } else {
    g.set_text(pin, kTexts[round % kRounds]);
  }
}

void SweepGui(const std::string& path, int32_t type, int32_t pin_count) {
  qx::Host host;
  qx::Instance& m = host.add(path, type, qx::Parts::GuiOnly);
  if (!m.gui().exists()) return;
  const size_t mark = host.log().mark();
  qx::Gui& g = m.gui();
  g.set_pin_count(pin_count);
  g.init(false);
  g.idle(3);
  for (int round = 0; round < 2; ++round) {
    const int32_t pins = static_cast<int32_t>(g.pins().size());
    for (int32_t pin = 0; pin < pins; ++pin) {
      EditGuiPin(g, pin, round);
      g.notify(pin);
      g.connect(pin);
      g.idle(2);
      g.disconnect(pin);
      g.idle(1);
    }
    g.init(true);
    g.idle(3);
  }
  g.close();
  ExpectClean(host, m, mark);
}

class PinCountSweep : public ::testing::TestWithParam<const char*> {
 protected:
  std::string path() const { return qx_test::module_path(GetParam()); }
  // Files a module writes at relative paths land in a folder of the test's own.
  qx_test::TempFolder folder;
};

// `sweep`(path, type, n) for every module type of the file that has the part (`dsp`: the DSP
// part, else the GUI part) and every pin count n of PinCounts for its declared pins; the DSP part
// repeats only a last pin that gets a DSP pin.
template <class Sweep>
void ForEveryPinCount(const std::string& path, bool dsp, Sweep sweep) {
  qx_sweep::ForEveryType(path, dsp, [&](int32_t type, qx::Instance& m) {
    const std::vector<qx::PinInfo>& pins = m.pins();
    const int32_t table = static_cast<int32_t>(pins.size());
    const bool repeats = !pins.empty() && (!dsp || pins.back().qualifies()) &&
                         (pins.back().flags & IO_AUTO_REPEAT) != 0;
    for (int32_t n : PinCounts(table, repeats)) {
      SCOPED_TRACE(std::string(dsp ? "DSP" : "GUI") + " pin count " + std::to_string(n));
      sweep(path, type, n);
    }
  });
}

TEST_P(PinCountSweep, DspPart) { ForEveryPinCount(path(), true, SweepDsp); }

TEST_P(PinCountSweep, GuiPart) { ForEveryPinCount(path(), false, SweepGui); }

QX_SWEEP_EVERY_DELIVERABLE(PinCountSweep);

}  // namespace

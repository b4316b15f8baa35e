// Every module type with a DSP part, of every deliverable, under the sizes and values a host may
// give the DSP side: sample rates from 0, negative, NaN and the infinities to FLT_MAX; host block
// sizes of 1, an odd count, 64 and 1024; announced block sizes of 0, -1, INT32_MIN and INT32_MAX
// that differ from the buffers the host made. Each part is opened with the rate and block size,
// told them again while running, and opened a second time; between these it is processed in
// rounds that give every input the edge values of its type (NaN, the infinities, the largest
// floats, denormals, -0.0; the int range's ends; choices outside the list; texts that are empty,
// very long, format codes, bytes above 0x7F), deliver events of every kind (stream states
// outside the state range, pin ids outside the pins, MIDI, unknown kinds, events due before the
// block and after it) and make dispatcher calls with edge arguments. Process calls always stay
// inside the buffers the host made.
// No part may fault: no crash, no sanitizer report, no host call the host had to note as wrong
// (an unknown pin, a text without storage, an event in the past), no fault the host records, no
// sample written outside the process call's range or into an input, no stream state outside
// the three.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "every_deliverable.h"
#include "qx_host.h"
#include "qx_test_support.h"
#include "temp_folder.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kOdd = 37;

// Floats at the edges, one per round for value pins; audio inputs get all of them in a row.
const float kFloats[] = {kNaN,    kInf,  -kInf,   FLT_MAX, -FLT_MAX, 1e-40f,  -1e-45f,
                         -0.0f,   0.0f,  FLT_MIN, 1.0f,    -1.0f,    0.5f,    440.0f,
                         2400.0f, 10.0f, 1e9f,    -1e9f,   -3.5f,    24000.0f};
const int32_t kInts[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 7, INT32_MIN + 1, 1000000};
const int32_t kChoices[] = {-1, INT16_MIN, INT16_MAX, 2, 1000, 0, 1, INT32_MIN};

// Entry `round` of `values`, round after round.
template <class T, size_t N>
T Pick(const T (&values)[N], int round) {
  return values[static_cast<size_t>(round) % N];
}

std::string Repeat(const std::string& s, size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (size_t i = 0; i < times; ++i) out += s;
  return out;
}

std::string HighBytes() {
  std::string s;
  for (int c = 0x80; c <= 0xFF; ++c) {
    s += static_cast<char>(c);
    if (c % 7 == 0) s += ',';
  }
  return s;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      "",
      std::string(100000, 'x'),
      "%s%n%x%p%%%d%f%999999999s",
      HighBytes(),
      "1,2.5,-3,",
      "nan,inf,-inf,1e39,-1e39,1e-50,-0,3.4028235e38,0x1p200,-nan,",
      std::string(100000, ','),
      std::string(100000, '9') + ",",
      Repeat("-1e308,", 40) + Repeat("%n,", 40),
      "\xFF",
      ",",
      "abc",
  };
  return texts;
}

// The samples of audio input `id` in `round`: a constant edge value on even rounds, the whole edge
// list (rotated) on odd ones.
qx::Signal AudioSignal(int32_t id, int round) {
  if (round % 2 == 0) return qx::constant(Pick(kFloats, round + id));
  std::vector<float> s;
  for (int k = 0; k < static_cast<int>(std::size(kFloats)); ++k)
    s.push_back(Pick(kFloats, round + id + k));
  return qx::samples(s);
}

// A state for the round: the three states, then values outside them.
int32_t RoundState(int round) {
  static const int32_t kStates[] = {
      ST_STREAMING, ST_ONE_CHANGE, ST_STATIC, ST_STREAMING, 3,        -1, ST_STREAMING,
      INT32_MIN,    ST_ONE_CHANGE, INT32_MAX, ST_STREAMING, ST_STATIC};
  return Pick(kStates, round);
}

// Gives input `id` its value of `round`; an audio input's signal is kept in `signals` too.
void FeedInput(qx::Dsp& d, int32_t id, int round, std::vector<qx::Signal>& signals) {
  const int32_t state = RoundState(round);
  switch (d.pin(id)->type) {
    case DT_FSAMPLE:
      signals[static_cast<size_t>(id)] = AudioSignal(id, round);
      d.set_input(id, signals[static_cast<size_t>(id)]);
      break;
    case DT_FLOAT32:
      d.set_float(id, Pick(kFloats, round), state);
      break;
    case DT_INT32:
      d.set_int(id, Pick(kInts, round), state);
      break;
    case DT_BOOLEAN:
      d.set_bool(id, round % 2 == 0, state);
      break;
    case DT_CHOICE:
      d.set_choice(id, Pick(kChoices, round), state);
      break;
    default:
      d.set_text(id, Texts()[static_cast<size_t>(round) % Texts().size()], state);
      break;
  }
}

QxEvent Event(uint32_t clock, int32_t kind, int32_t i1, int32_t i2, intptr_t ptr) {
  QxEvent e{};
  e.time_stamp = clock;
  e.event_kind = kind;
  e.int_value1 = i1;
  e.int_value2 = i2;
  e.ptr_value = ptr;
  return e;
}

// Events of every kind a host may send, at clocks around `now`: before it (delivered late, with
// their own clock), at it, inside the next block and past it.
void QueueEvents(qx::Dsp& d, uint32_t now, int32_t block, int round) {
  const int32_t count = d.pin_count();
  const int32_t state = RoundState(round);
  const uint32_t b = static_cast<uint32_t>(block);
  const uint32_t clocks[] = {now, now + 1, now + b - 1, now + b, now + 3 * b, now + 7 * b + 3};
  const uint32_t clock = Pick(clocks, round);
  constexpr intptr_t kFar = std::numeric_limits<intptr_t>::max();
  const intptr_t bad_ids[] = {-1, count, count + 1, INT32_MAX, INT32_MIN, kFar, -kFar - 1};
  for (intptr_t id : bad_ids) d.queue_event(Event(clock, EVT_PIN_STATUS, state, 0, id));
  for (int32_t id = 0; id < count; ++id) {
    // Every pin every fourth round; otherwise the first few and the last, which keeps parts of
    // many pins quick.
    if (round % 4 != 0 && id >= 4 && id != count - 1) continue;
    d.queue_event(Event(clock, EVT_PIN_STATUS, state, 0, id));
    if (now > 0 && round % 4 == 0)
      d.queue_event(Event(now - 1, EVT_PIN_STATUS, RoundState(round + 1), 0, id));
  }
  d.queue_event(Event(clock, EVT_MIDI, 0x00407F90, 0x18000, 0));
  d.queue_event(Event(clock, EVT_MIDI, INT32_MIN, -1, -1));
  d.queue_event(Event(clock, EVT_MIDI, -1, INT32_MAX, INT32_MAX));
  d.queue_event(Event(clock, EVT_RESERVED_6, 1, 2, 3));
  d.queue_event(Event(clock, EVT_RUN_DELAYED, 0, 0, 0));  // a null delayed call: nothing
  for (int32_t kind : {1, 3, 4, 5, 7, 20, 22, 99, -1, INT32_MIN, INT32_MAX})
    d.queue_event(Event(clock, kind, -7, 7, 12345));
  if (now > 0) d.queue_event(Event(now - 1, EVT_MIDI, 0x90, 0, 0));
  if (now > 1000) d.queue_event(Event(now - 1000, 99, 0, 0, 0));
  d.queue_event(Event(0, EVT_PIN_STATUS, ST_STREAMING, 0, 0));  // long past
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One process call (offset, count) that checks what the part wrote: of its audio outputs only
// the samples [offset, offset + count), of its audio inputs nothing (they hold what the host
// filled them with).
void CheckedCall(qx::Host& host, qx::Dsp& d, int32_t offset, int32_t count,
                 const std::vector<qx::Signal>& signals) {
  const size_t block = static_cast<size_t>(d.block_size());
  const uint32_t start = host.clock();
  std::vector<std::vector<float>> before(static_cast<size_t>(d.pin_count()));
  for (int32_t id = 0; id < d.pin_count(); ++id)
    if (const float* b = d.buffer(id)) before[static_cast<size_t>(id)].assign(b, b + block);
  d.process_call(offset, count);
  if (d.closed()) return;
  const size_t from = static_cast<size_t>(offset), to = from + static_cast<size_t>(count);
  for (int32_t id = 0; id < d.pin_count(); ++id) {
    const float* b = d.buffer(id);
    if (b == nullptr) continue;
    const bool output = d.pin(id) == nullptr || d.pin(id)->direction == DR_OUT;
    const std::vector<float>& was = before[static_cast<size_t>(id)];
    for (size_t k = 0; k < block; ++k) {
      if (output && k >= from && k < to) continue;
      const float want =
          !output && k < to ? signals[static_cast<size_t>(id)].at(start + k) : was[k];
      if (!SameBits(b[k], want)) {
        ADD_FAILURE() << "process(" << offset << ", " << count << ") changed sample " << k << " of "
                      << (output ? "output" : "input") << " pin " << id;
        return;
      }
    }
  }
}

// The dispatcher calls a host may make while the part runs, with indexes and values at the
// edges: notices from the GUI part with and without a text, resumes of any voice, pin
// descriptions of any index, the process-function query and opcodes the interface does not name.
void DispatchEdges(qx::Dsp& d, int round) {
  static const int32_t kIndexes[] = {0, 1, -1, 3, 7, INT32_MAX, INT32_MIN, 1000};
  static const int32_t kValues[] = {INT32_MIN, 0, 1, -1, INT32_MAX, 2, 65536};
  const int32_t index = Pick(kIndexes, round), value = Pick(kValues, round);
  const std::string& text = Texts()[static_cast<size_t>(round) % Texts().size()];
  d.notify(value, index, nullptr);
  d.notify(value, index, const_cast<char*>(text.c_str()));
  d.resume(index);
  QXPinProperties p;
  std::memset(&p, 0, sizeof p);
  d.dispatch(MOD_GET_PIN_PROPERTIES, index, 0, &p);
  std::memset(&p, 0, sizeof p);
  d.dispatch(MOD_GET_PIN_PROPERTIES, d.pin_count() + round, 0, &p);
  d.process_info();
  for (int32_t op : {4, 5, 9, 11, 14, 15, 99, -1, INT32_MIN, INT32_MAX})
    d.dispatch(op, index, value, nullptr, Pick(kFloats, round));
}

// Host calls of instance `m` since `mark` that the host noted as not in order.
std::vector<std::string> NotedCalls(const qx::Host& host, const qx::Instance& m, size_t mark) {
  std::vector<std::string> found;
  for (const qx::Call& c :
       host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m.number())))
    if (!c.note.empty()) found.push_back(c.note + ": " + c.str());
  return found;
}

struct SizeCase {
  float rate;
  int32_t block;      // the host's block size: its buffers and the longest process call
  int32_t announced;  // the block size the part is told while running and at its second open
};

std::string Describe(const SizeCase& s) {
  char text[160];
  snprintf(text, sizeof text, "rate %.9g, block %d, announced %d", static_cast<double>(s.rate),
           s.block, s.announced);
  return text;
}

void Sweep(const std::string& path, int32_t type, const SizeCase& s) {
  qx::Host host;
  host.set_block_size(s.block);
  host.set_sample_rate(s.rate);
  host.set_process_sleepers(true);  // keep every process function running
  qx::Instance& m = host.add(path, type, qx::Parts::DspOnly);
  if (!m.dsp().exists()) return;
  const size_t mark = host.log().mark();
  qx::Dsp& d = m.dsp();
  std::vector<int32_t> inputs;
  for (int32_t id = 0; id < d.pin_count(); ++id)
    if (d.pin(id) != nullptr && d.pin(id)->direction != DR_OUT) inputs.push_back(id);
  std::vector<qx::Signal> signals(static_cast<size_t>(d.pin_count()));
  for (int32_t id : inputs) FeedInput(d, id, 0, signals);
  d.open();

  const int32_t b = s.block;
  int round = 0;
  auto play = [&](int rounds) {
    for (int end = round + rounds; round < end; ++round) {
      for (int32_t id : inputs) FeedInput(d, id, round, signals);
      QueueEvents(d, host.clock(), b, round);
      CheckedCall(host, d, 0, 1, signals);
      if (b >= kOdd) {
        CheckedCall(host, d, 0, kOdd, signals);
        CheckedCall(host, d, b - kOdd, kOdd, signals);
      }
      CheckedCall(host, d, 0, b, signals);
      CheckedCall(host, d, b - 1, 1, signals);
      CheckedCall(host, d, b / 2, 0, signals);
      d.run(2 * static_cast<uint32_t>(b), static_cast<uint32_t>(b));
      d.run(50, static_cast<uint32_t>(b < 7 ? b : 7));
      DispatchEdges(d, round);
    }
  };
  play(12);
  d.resume();
  d.resume(3);
  // Told again while running, then opened with what it was told.
  d.dispatch(MOD_SET_SAMPLE_RATE, 0, 0, nullptr, s.rate);
  d.dispatch(MOD_SET_BLOCK_SIZE, 0, s.announced);
  play(8);
  d.dispatch(MOD_OPEN);
  play(12);
  d.close();
  for (const std::string& f : host.faults()) ADD_FAILURE() << "host fault: " << f;
  for (const std::string& c : NotedCalls(host, m, mark)) ADD_FAILURE() << c;
  // The host hears only the three stream states, whatever states it sent.
  for (const qx::PinStatus& p : d.statuses())
    if (p.state < ST_STATIC || p.state > ST_STREAMING)
      ADD_FAILURE() << "stream state " << p.state << " sent for pin " << p.pin;
}

const float kRates[] = {0.0f, -0.0f,   -44100.0f, kNaN,      kInf, -kInf,  1e-30f, 1e-45f,
                        1.0f, 8000.0f, 44100.0f,  192000.0f, 1e7f, 2.2e9f, FLT_MAX};
const int32_t kBlocks[] = {1, kOdd, 64, 1024};
const int32_t kAnnounced[] = {0, -1, INT32_MIN, INT32_MAX, 1};

class DspEdgeSweep : public ::testing::TestWithParam<const char*> {
 protected:
  std::string path() const { return qx_test::module_path(GetParam()); }
  qx_test::TempFolder folder;  // files a module writes at relative paths land here
};

// `Sweep` of every setup for every module type of the file that has a DSP part.
void ForEveryDspType(const std::string& path, const std::vector<SizeCase>& setups) {
  qx_sweep::ForEveryType(path, true, [&](int32_t type, qx::Instance&) {
    for (const SizeCase& s : setups) {
      SCOPED_TRACE(Describe(s));
      Sweep(path, type, s);
    }
  });
}

TEST_P(DspEdgeSweep, SampleRates) {
  std::vector<SizeCase> setups;
  for (float r : kRates) setups.push_back({r, 64, 64});
  ForEveryDspType(path(), setups);
}

TEST_P(DspEdgeSweep, BlockSizes) {
  std::vector<SizeCase> setups;
  for (int32_t b : kBlocks) setups.push_back({44100.0f, b, b});
  for (int32_t a : kAnnounced) setups.push_back({44100.0f, 64, a});
  // The worst of both at once.
  setups.push_back({kNaN, 37, 0});
  setups.push_back({FLT_MAX, 1, INT32_MIN});
  ForEveryDspType(path(), setups);
}

// Inputs that were not finite leave nothing behind: after blocks of NaN, +inf and -inf on every
// input (each audio input cycles through them sample by sample, every block starting with
// another one of them; a float value input takes one a block), blocks of finite input give
// finite samples on every audio output and finite values on every float output, from the first
// finite block on, with the inputs streaming or not.
TEST_P(DspEdgeSweep, FiniteAgainAfterNonFiniteInput) {
  constexpr int32_t kBlock = 64;
  constexpr int kBadBlocks = 3, kGoodBlocks = 12;
  const float bad[kBadBlocks] = {kNaN, kInf, -kInf};
  std::vector<float> samples;
  for (int k = 0; k < kBadBlocks * kBlock; ++k) samples.push_back(bad[k % kBadBlocks]);
  for (int k = 0; k < kGoodBlocks * kBlock; ++k)
    samples.push_back(0.05f + 0.9f * std::sin(0.03f * static_cast<float>(k)));
  const float kGoodValue = 0.5f;
  for (int32_t state : {ST_STREAMING, ST_STATIC}) {
    SCOPED_TRACE(state == ST_STREAMING ? "streaming" : "static");
    qx_sweep::ForEveryType(path(), true, [&](int32_t type, qx::Instance&) {
      qx::Host host;
      host.set_block_size(kBlock);
      host.set_process_sleepers(true);
      qx::Dsp& d = host.add(path(), type, qx::Parts::DspOnly).dsp();
      std::vector<int32_t> float_values, audio_outputs, float_outputs;
      for (int32_t id = 0; id < d.pin_count(); ++id) {
        const qx::PinInfo* p = d.pin(id);
        if (p == nullptr) continue;
        const bool out = p->direction == DR_OUT;
        if (p->type == DT_FSAMPLE) {
          if (out) {
            audio_outputs.push_back(id);
          } else {
            d.set_input(id, qx::samples(samples));
            d.set_state(id, state);
          }
        } else if (p->type == DT_FLOAT32) {
          (out ? float_outputs : float_values).push_back(id);
        }
      }
      for (int i = 0; i < kBadBlocks + 1; ++i) {
        const float v = i < kBadBlocks ? bad[i] : kGoodValue;
        for (int32_t id : float_values) d.set_float(id, v);
        if (i == 0) d.open();
        if (i == kBadBlocks) d.clear_outputs();
        d.run(kBlock);
      }
      d.run((kGoodBlocks - 1) * kBlock);
      for (int32_t id : audio_outputs) {
        const std::vector<float>& out = d.output(id);
        ASSERT_EQ(out.size(), static_cast<size_t>(kGoodBlocks * kBlock));
        for (size_t k = 0; k < out.size(); ++k)
          if (!std::isfinite(out[k])) {
            ADD_FAILURE() << "output pin " << id << " sample " << k
                          << " of the finite blocks: " << out[k];
            break;
          }
      }
      for (int32_t id : float_outputs)
        EXPECT_TRUE(std::isfinite(d.read_float(id)))
            << "output pin " << id << ": " << d.read_float(id);
      for (const std::string& f : host.faults()) ADD_FAILURE() << "host fault: " << f;
    });
  }
}

QX_SWEEP_EVERY_DELIVERABLE(DspEdgeSweep);

}  // namespace

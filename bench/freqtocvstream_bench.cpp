// freqtocvstream: the table path (inputs up to 2400, no two alike) and the path of the logarithm
// formula (inputs above 2400), each beside the conversion done here step by step, with the
// rounding switch to truncation and back around every block.
#include <math.h>
#include <string.h>

#include "bench_support.h"
#include "qx_platform.h"

namespace {

// Frequencies spread over both tables, every sample different.
std::vector<float> table_inputs(size_t n) {
  std::vector<float> v = qxbench::test_signal(n);
  for (float& x : v) x = (x + 1.0f) * 1199.0f + 0.01f;
  return v;
}

void run_module(benchmark::State& state, const std::vector<float>& signal) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig(
      "freqtocvstream", block, [](qx::Dsp& d) { d.set_state(0, ST_STREAMING); },
      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  rig.fill(0, signal);
  rig.measure(state);
}

void freqtocvstream_module(benchmark::State& state) {
  run_module(state, table_inputs(static_cast<size_t>(state.range(0))));
}

// Frequencies above the tables, every sample different.
std::vector<float> formula_inputs(size_t n) {
  std::vector<float> v = table_inputs(n);
  for (float& x : v) x += 2401.0f;
  return v;
}

void freqtocvstream_formula_module(benchmark::State& state) {
  run_module(state, formula_inputs(static_cast<size_t>(state.range(0))));
}

const float kLn2 = static_cast<float>(log(2.0));
const float kLn440 = static_cast<float>(log(440.0));

// The switch every block makes: the word found before the first block, truncating and with every
// exception masked, for the block, then that word back in every field.
class ChopBlock {
 public:
  ChopBlock() { qxp_controlfp(chop_, QXP_CW_SETTABLE); }
  ~ChopBlock() { qxp_controlfp(saved_, QXP_CW_SETTABLE); }

 private:
  static const uint32_t saved_;
  static const uint32_t chop_;
};
const uint32_t ChopBlock::saved_ = qxp_controlfp(0, 0);
const uint32_t ChopBlock::chop_ = ChopBlock::saved_ | QXP_RC_CHOP | QXP_MCW_EM;

float formula(float x) { return static_cast<float>(((log(10.0 * x) - kLn440) / kLn2 + 5.0) * 0.1); }

// The two tables of 8193 entries, entry 0 of both 0.0.
struct PitchTable {
  PitchTable() {
    for (int i = 1; i <= 8192; ++i) {
      t[0][i] = formula(static_cast<float>(i * (10.0 / 8192)));
      t[1][i] = formula(static_cast<float>(i * (2400.0 / 8192)));
    }
  }
  float t[2][8193] = {};
};
const PitchTable& pitch_table() {
  static const PitchTable table;
  return table;
}

// One block of the conversion, step by step as the module must make it.
[[gnu::noinline]] void reference_block(const float* in, float* out, size_t block,
                                       const float (*table)[8193], float& last_in,
                                       float& last_out) {
  ChopBlock chop;
  for (size_t k = 0; k < block; ++k) {
    const float x = in[k];
    if (x != last_in) {
      const int r = x > 2400.0f ? 2 : x > 10.0f ? 1 : 0;
      const float l = (r == 2 ? 1.0f : r == 1 ? 3.4133334f : 819.2f) * x;
      const int n = static_cast<int>(l);  // these inputs keep l inside the int range
      const float f = l - static_cast<float>(n);
      if (n <= 0 && f <= 0.0f) {
        last_out = -111.111f;
      } else if (n >= 8192 || r == 2) {
        last_out = formula(x);
      } else {
        last_out = (table[r][n + 1] - table[r][n]) * f + table[r][n];
      }
      last_in = x;
    }
    out[k] = last_out;
  }
}

void freqtocvstream_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const std::vector<float> in = table_inputs(block);
  std::vector<float> out(block);
  float last_in = -1.0f, last_out = -1.5f;
  for (auto _ : state) {
    reference_block(in.data(), out.data(), block, pitch_table().t, last_in, last_out);
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

void freqtocvstream_formula_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const std::vector<float> in = formula_inputs(block);
  std::vector<float> out(block);
  float last_in = -1.0f, last_out = -1.5f;
  for (auto _ : state) {
    reference_block(in.data(), out.data(), block, pitch_table().t, last_in, last_out);
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

}  // namespace

BENCHMARK(freqtocvstream_module)->Name("freqtocvstream/module")->Arg(64)->Arg(1024);
BENCHMARK(freqtocvstream_reference)->Name("freqtocvstream/reference")->Arg(64)->Arg(1024);
BENCHMARK(freqtocvstream_formula_module)->Name("freqtocvstream-formula/module")->Arg(64)->Arg(1024);
BENCHMARK(freqtocvstream_formula_reference)
    ->Name("freqtocvstream-formula/reference")
    ->Arg(64)
    ->Arg(1024);

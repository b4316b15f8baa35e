// freqtocvstream: the table path (inputs up to 2400, no two alike) beside the same table
// arithmetic inline, and the conversion by the logarithm formula on every sample: through the
// module (inputs above 2400) and inline on the table path's inputs.
#include <math.h>
#include <string.h>

#include "bench_support.h"

namespace {

// Frequencies spread over both tables, every sample different.
std::vector<float> table_inputs(size_t n) {
  std::vector<float> v = qxbench::test_signal(n);
  for (float& x : v) x = (x + 1.0f) * 1199.0f + 0.01f;
  return v;
}

void run_module(benchmark::State& state, const std::vector<float>& signal) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig("freqtocvstream", block, [](qx::Dsp& d) { d.set_state(0, ST_STREAMING); },
                      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  rig.fill(0, signal);
  rig.measure(state);
}

void freqtocvstream_module(benchmark::State& state) {
  run_module(state, table_inputs(static_cast<size_t>(state.range(0))));
}

void freqtocvstream_formula_module(benchmark::State& state) {
  std::vector<float> v = table_inputs(static_cast<size_t>(state.range(0)));
  for (float& x : v) x += 2401.0f;
  run_module(state, v);
}

const float kLn2 = static_cast<float>(log(2.0));
const float kLn440 = static_cast<float>(log(440.0));

void freqtocvstream_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const std::vector<float> in = table_inputs(block);
  std::vector<float> out(block);
  static float table[2][8193];
  for (int i = 1; i <= 8192; ++i) {
    table[0][i] = static_cast<float>(((log(10.0 * i * (10.0 / 8192)) - kLn440) / kLn2 + 5.0) * 0.1);
    table[1][i] = static_cast<float>(((log(10.0 * i * (2400.0 / 8192)) - kLn440) / kLn2 + 5.0) * 0.1);
  }
  float last_in = -1.0f, last_out = -1.5f;
  for (auto _ : state) {
    for (size_t k = 0; k < block; ++k) {
      const float x = in[k];
      if (x != last_in) {
        const int r = x > 10.0f ? 1 : 0;
        const float l = (r ? 3.4133334f : 819.2f) * x;
        const int n = static_cast<int>(l);
        const float f = l - static_cast<float>(n);
        last_out = n >= 8192 ? 0.0f : (table[r][n + 1] - table[r][n]) * f + table[r][n];
        last_in = x;
      }
      out[k] = last_out;
    }
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

void freqtocvstream_formula_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const std::vector<float> in = table_inputs(block);
  std::vector<float> out(block);
  for (auto _ : state) {
    for (size_t k = 0; k < block; ++k) {
      out[k] = static_cast<float>(((log(10.0 * in[k]) - kLn440) / kLn2 + 5.0) * 0.1);
    }
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

}  // namespace

BENCHMARK(freqtocvstream_module)->Name("freqtocvstream/module")->Arg(64)->Arg(1024);
BENCHMARK(freqtocvstream_reference)->Name("freqtocvstream/reference")->Arg(64)->Arg(1024);
BENCHMARK(freqtocvstream_formula_module)
    ->Name("freqtocvstream-formula/module")->Arg(64)->Arg(1024);
BENCHMARK(freqtocvstream_formula_reference)
    ->Name("freqtocvstream-formula/reference")->Arg(64)->Arg(1024);

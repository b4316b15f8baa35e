// levelenvelope's following path beside the same one-pole arithmetic inline.
#include <math.h>
#include <string.h>

#include "bench_support.h"

namespace {

void levelenvelope_module(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig(
      "levelenvelope", block, [](qx::Dsp& d) { d.set_state(0, ST_STREAMING); },
      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  rig.fill(0, qxbench::test_signal(static_cast<size_t>(block)));
  rig.measure(state);
}

void levelenvelope_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const std::vector<float> in = qxbench::test_signal(block);
  std::vector<float> out(block);
  // The c factors are negative and get subtracted, so the old envelope adds 0.9977 of itself. Each
  // pair weighs 0.0023 + 0.9977 = 1, so a steady level is approached without overshoot: from 0
  // with input 1, env goes 0.0023, then about 0.0046.
  const float am = 0.0023f, ac = -0.9977f, rm = 0.0023f, rc = -0.9977f;
  float env = 0.0f;
  for (auto _ : state) {
    for (size_t k = 0; k < block; ++k) {
      const float a = fabsf(in[k]);
      env = a > env ? a * am - env * ac : a * rm - env * rc;
      uint32_t bits;
      memcpy(&bits, &env, sizeof(bits));
      // Exponent bits all clear mean zero or a denormal. Flushing to 0 keeps a long decay from
      // lingering in denormals, where x86 arithmetic can run very slowly.
      if ((bits & 0x7F800000u) == 0) env = 0.0f;
      out[k] = env;
    }
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

}  // namespace

BENCHMARK(levelenvelope_module)->Name("levelenvelope/module")->Arg(64)->Arg(1024);
BENCHMARK(levelenvelope_reference)->Name("levelenvelope/reference")->Arg(64)->Arg(1024);

// silencegate's level watch beside the same copy-and-compare loop inline.
#include <math.h>

#include "bench_support.h"

namespace {

void silencegate_module(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig(
      "silencegate", block, [](qx::Dsp& d) { d.set_state(0, ST_STREAMING); },
      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  rig.fill(0, qxbench::test_signal(static_cast<size_t>(block)));
  rig.measure(state);
}

void silencegate_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const std::vector<float> in = qxbench::test_signal(block);
  std::vector<float> out(block);
  const double threshold = 1e-6;
  // Kept across iterations, so a quiet run may span blocks: with blocks of 64, 20 quiet samples
  // ending one block need 24 more in the next to reach hold.
  uint32_t quiet = 0;
  const uint32_t hold = 44;
  bool is_static = false;
  for (auto _ : state) {
    for (size_t k = 0; k < block; ++k) {
      const float x = in[k];
      out[k] = x;
      // test_signal moves in steps of 1/8388608, so only values within 8 steps of 0 (8 steps are
      // about 9.5e-7) count as quiet; nearly every sample takes this resetting branch.
      if (fabs(static_cast<double>(x)) >= threshold) {
        quiet = 0;
        is_static = false;
      } else if (++quiet >= hold) {
        is_static = true;
      }
    }
    // Nothing else reads is_static; without this the compiler could drop the level watch and time
    // only the copy.
    benchmark::DoNotOptimize(is_static);
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

}  // namespace

BENCHMARK(silencegate_module)->Name("silencegate/module")->Arg(64)->Arg(1024);
BENCHMARK(silencegate_reference)->Name("silencegate/reference")->Arg(64)->Arg(1024);

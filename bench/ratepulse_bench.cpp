// ratepulse's tick counting (40 ticks a second at 44100) beside the same counting done here. Its
// work is per block, not per sample; each tick asks the host for the clock and sends a state.
#include "bench_support.h"

namespace {

void ratepulse_module(benchmark::State& state) {
  qxbench::DspRig rig("ratepulse", static_cast<int32_t>(state.range(0)));
  rig.measure(state);
}

void ratepulse_reference(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  int32_t samples_per_tick = 44100 / 40, ticks_per_cycle = 40;
  benchmark::DoNotOptimize(samples_per_tick);
  benchmark::DoNotOptimize(ticks_per_cycle);
  int32_t sample_count = 0, tick_index = 0;
  float to_gui = 0.0f;
  for (auto _ : state) {
    sample_count += block;
    if (sample_count >= samples_per_tick) {
      to_gui = static_cast<float>(tick_index);
      if (++tick_index >= ticks_per_cycle) tick_index = 0;
      sample_count = 0;
    }
    benchmark::DoNotOptimize(to_gui);
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, block);
}

}  // namespace

BENCHMARK(ratepulse_module)->Name("ratepulse/module")->Arg(64)->Arg(1024);
BENCHMARK(ratepulse_reference)->Name("ratepulse/reference")->Arg(64)->Arg(1024);

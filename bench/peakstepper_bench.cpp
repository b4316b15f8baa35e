// peakstepper's recording path beside a plain ring store.
#include <string.h>

#include <algorithm>

#include "bench_support.h"

namespace {

void peakstepper_module(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig(
      "peakstepper", block, [](qx::Dsp& d) { d.set_state(2, ST_STREAMING); },
      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  rig.fill(0, qxbench::test_signal(static_cast<size_t>(block)));
  rig.measure(state);
}

// The recording as plainly done: the block counted whole, then stored in the runs between the
// ring's wraps (at most two while a block is shorter than the ring), the count starting again at
// each wrap.
void peakstepper_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const std::vector<float> in = qxbench::test_signal(block);
  std::vector<float> ring(441000);
  size_t pos = 0;
  int recorded = 0;
  for (auto _ : state) {
    recorded += static_cast<int>(block);
    for (size_t k = 0; k < block;) {
      const size_t run = std::min(block - k, ring.size() - pos);
      memcpy(&ring[pos], &in[k], run * sizeof(float));
      k += run;
      pos += run;
      if (pos == ring.size()) pos = 0, recorded = 0;
    }
    benchmark::DoNotOptimize(recorded);
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

}  // namespace

BENCHMARK(peakstepper_module)->Name("peakstepper/module")->Arg(64)->Arg(1024);
BENCHMARK(peakstepper_reference)->Name("peakstepper/reference")->Arg(64)->Arg(1024);

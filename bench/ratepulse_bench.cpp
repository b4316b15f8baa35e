// ratepulse's tick counting (40 ticks a second at 44100): its work is per block, not per sample;
// each tick asks the host for the clock and sends a state. Beside it the floor of that traffic:
// a module that does nothing but send the same state on the same blocks.
#include "bench_support.h"

namespace {

void ratepulse_module(benchmark::State& state) {
  qxbench::DspRig rig("ratepulse", static_cast<int32_t>(state.range(0)));
  rig.measure(state);
}

void ratepulse_reference(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  // A tick after 44100 / 40 samples counted, the block that reaches them included.
  const int32_t samples_per_tick = 44100 / 40;
  const int32_t blocks_per_tick = (samples_per_tick + block - 1) / block;
  qxbench::DspRig rig(
      "benchfloor", block,
      [blocks_per_tick](qx::Dsp& d) {
        d.set_int(qxbench::kFloorBlocksPerTickPin, blocks_per_tick);
      },
      nullptr, qxbench::kFloorTicker);
  rig.measure(state);
}

}  // namespace

BENCHMARK(ratepulse_module)->Name("ratepulse/module")->Arg(64)->Arg(1024);
BENCHMARK(ratepulse_reference)->Name("ratepulse/reference")->Arg(64)->Arg(1024);

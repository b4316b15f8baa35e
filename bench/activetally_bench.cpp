// activetally's process function, which only runs down to sleep: after the first block it asks
// the host to sleep on every block. Beside it the same countdown done here, without the host.
#include "bench_support.h"

namespace {

void activetally_module(benchmark::State& state) {
  qxbench::DspRig rig("activetally", static_cast<int32_t>(state.range(0)));
  rig.measure(state);
}

void activetally_reference(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  int countdown = block;
  int64_t requests = 0;
  for (auto _ : state) {
    if (countdown > 0) countdown = block >= countdown ? 0 : countdown - block;
    if (countdown <= 0) ++requests;
    benchmark::DoNotOptimize(requests);
  }
  qxbench::count_samples(state, block);
}

}  // namespace

BENCHMARK(activetally_module)->Name("activetally/module")->Arg(64)->Arg(1024);
BENCHMARK(activetally_reference)->Name("activetally/reference")->Arg(64)->Arg(1024);

// activetally's process function, which only runs down to sleep: after the first block it asks
// the host to sleep on every block. Beside it the floor of that traffic: a module that does
// nothing but ask to sleep on every block.
#include "bench_support.h"

namespace {

void activetally_module(benchmark::State& state) {
  qxbench::DspRig rig("activetally", static_cast<int32_t>(state.range(0)));
  rig.measure(state);
}

void activetally_reference(benchmark::State& state) {
  qxbench::DspRig rig("benchfloor", static_cast<int32_t>(state.range(0)), nullptr, nullptr,
                      qxbench::kFloorSleeper);
  rig.measure(state);
}

}  // namespace

BENCHMARK(activetally_module)->Name("activetally/module")->Arg(64)->Arg(1024);
BENCHMARK(activetally_reference)->Name("activetally/reference")->Arg(64)->Arg(1024);

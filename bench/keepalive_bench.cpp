// keepalive's copying path beside a plain copy.
#include "bench_support.h"

namespace {

void keepalive_module(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig(
      "keepalive", block, [](qx::Dsp& d) { d.set_state(0, ST_STREAMING); },
      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  // Filled after the rig's warm-up run, which writes the pin's default constant 0 into this
  // buffer; measure() calls the process entry directly, so the host does not refill it between
  // iterations.
  rig.fill(0, qxbench::test_signal(static_cast<size_t>(block)));
  rig.measure(state);
}

}  // namespace

BENCHMARK(keepalive_module)->Name("keepalive/module")->Arg(64)->Arg(1024);
BENCHMARK(qxbench::copy_reference)->Name("keepalive/reference")->Arg(64)->Arg(1024);

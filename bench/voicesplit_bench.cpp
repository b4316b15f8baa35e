// voicesplit's copying path (a lone clone is voice 1) beside a plain copy.
#include "bench_support.h"

namespace {

void voicesplit_module(benchmark::State& state) {
  // Two blocks: the first one installs the copy process.
  qxbench::DspRig rig(
      "voicesplit", static_cast<int32_t>(state.range(0)),
      [](qx::Dsp& d) { d.set_state(1, ST_STREAMING); },
      [](qx::Dsp& d) { d.run(2 * static_cast<uint32_t>(d.block_size())); });
  rig.fill(1, qxbench::test_signal(static_cast<size_t>(state.range(0))));
  rig.measure(state);
}

}  // namespace

BENCHMARK(voicesplit_module)->Name("voicesplit/module")->Arg(64)->Arg(1024);
BENCHMARK(qxbench::copy_reference)->Name("voicesplit/reference")->Arg(64)->Arg(1024);

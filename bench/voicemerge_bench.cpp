// voicemerge's copying path (a lone clone is voice 1) beside a plain copy.
#include "bench_support.h"

namespace {

void voicemerge_module(benchmark::State& state) {
  qxbench::DspRig rig(
      "voicemerge", static_cast<int32_t>(state.range(0)),
      [](qx::Dsp& d) { d.set_state(2, ST_STREAMING); },
      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  rig.fill(2, qxbench::test_signal(static_cast<size_t>(state.range(0))));
  rig.measure(state);
}

}  // namespace

BENCHMARK(voicemerge_module)->Name("voicemerge/module")->Arg(64)->Arg(1024);
BENCHMARK(qxbench::copy_reference)->Name("voicemerge/reference")->Arg(64)->Arg(1024);

// keepalive's copying path beside a plain copy loop.
#include <string.h>

#include "bench_support.h"

namespace {

void keepalive_module(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig("keepalive", block, [](qx::Dsp& d) { d.set_state(0, ST_STREAMING); },
                      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  const std::vector<float> signal = qxbench::test_signal(static_cast<size_t>(block));
  memcpy(rig.buffer(0), signal.data(), signal.size() * sizeof(float));
  for (auto _ : state) {
    rig.block();
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, block);
}

void keepalive_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  std::vector<float> in = qxbench::test_signal(block), out(block);
  for (auto _ : state) {
    memcpy(out.data(), in.data(), block * sizeof(float));
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

}  // namespace

BENCHMARK(keepalive_module)->Name("keepalive/module")->Arg(64)->Arg(1024);
BENCHMARK(keepalive_reference)->Name("keepalive/reference")->Arg(64)->Arg(1024);

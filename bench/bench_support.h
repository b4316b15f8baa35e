// Benchmarks of the audio-path modules: each module is driven through the host's binary
// interface (its process entry called block after block, its callbacks answered by the host)
// beside a reference loop doing the same arithmetic in this binary. Name the two benchmarks
// "<module>/module" and "<module>/reference" (Args: the block size) and the table printed at the
// end shows nanoseconds per sample and their ratio for each module and block size.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "qx_host.h"
#include "qx_test_support.h"

namespace qxbench {

// One DSP instance of module type `type` of a module file, opened with block size `block`;
// `setup` runs before open (inputs, states, pin count), `after_open` after it (to settle the
// module into the path to measure, e.g. by running a few blocks).
class DspRig {
 public:
  DspRig(const std::string& module, int32_t block,
         const std::function<void(qx::Dsp&)>& setup = nullptr,
         const std::function<void(qx::Dsp&)>& after_open = nullptr, int32_t type = 0);

  // One process call over the whole block, straight through the module's process entry.
  void block() {
    QXMod_struct_base2* r = m_->dsp().record();
    r->process_entry(r->object_ptr, 0, block_);
  }
  // The "<module>/module" loop: one block() per iteration, then the ns/sample counter. The host
  // answers every callback a block makes but, once the rig is set up, logs and records none.
  void measure(benchmark::State& state);
  // Copies `samples` (at most a block) into the live buffer of DSP pin `id`.
  void fill(int32_t id, const std::vector<float>& samples);
  qx::Dsp& dsp() { return m_->dsp(); }
  qx::Host& host() { return host_; }
  // The host's live buffer of DSP pin `id`, for inputs the benchmark fills itself.
  float* buffer(int32_t id) { return const_cast<float*>(m_->dsp().buffer(id)); }

 private:
  qx::Host host_;
  qx::Instance* m_ = nullptr;
  int32_t block_;
};

// Marks `samples_per_iteration` samples done per iteration: the "ns/sample" counter.
void count_samples(benchmark::State& state, int64_t samples_per_iteration);

// The reference of the pass-through paths: one block of test_signal copied with memcpy (Arg: the
// block size).
void copy_reference(benchmark::State& state);

// The module file "benchfloor", the reference of the modules without per-sample work: its module
// types do no work of their own and make only the host calls such a module cannot do without.
// Sleeper asks to sleep on every block; ticker sends a one-change state on DSP pin 0 every
// "Blocks per tick"-th block, an int value input (DSP pin kFloorBlocksPerTickPin, default 1).
constexpr int32_t kFloorSleeper = 0;
constexpr int32_t kFloorTicker = 1;
constexpr int32_t kFloorBlocksPerTickPin = 1;

// Fills `n` floats with a repeatable signal in [-1, 1).
std::vector<float> test_signal(size_t n, uint32_t seed = 1);

}  // namespace qxbench

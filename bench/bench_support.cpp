#include "bench_support.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <utility>

namespace qxbench {

DspRig::DspRig(const std::string& module, int32_t block, const std::function<void(qx::Dsp&)>& setup,
               const std::function<void(qx::Dsp&)>& after_open, int32_t type)
    : block_(block) {
  host_.set_block_size(block);
  host_.set_process_sleepers(true);
  m_ = &host_.add(qx_test::module_path(module), type, qx::Parts::DspOnly);
  if (setup) setup(m_->dsp());
  m_->dsp().open();
  if (after_open) after_open(m_->dsp());
  // From here on a block costs the module and the calls across the interface: the host keeps no
  // log and no records of what the module sends.
  host_.log().store(false);
  m_->dsp().keep_records(0);
}

void DspRig::measure(benchmark::State& state) {
  for (auto _ : state) {
    block();
    benchmark::ClobberMemory();
  }
  count_samples(state, block_);
}

// The shorter length wins, so a short vector leaves the rest of the buffer as it was. Call this
// after any Dsp::run, which writes the pin's signal over the buffer.
void DspRig::fill(int32_t id, const std::vector<float>& samples) {
  const size_t n = std::min(samples.size(), static_cast<size_t>(block_));
  memcpy(buffer(id), samples.data(), n * sizeof(float));
}

void copy_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  // One allocation, the output half a page past the input's end: two separate vectors can sit a
  // page multiple apart, where the stores slow the loads that follow them.
  std::vector<float> space(2 * block + 512);
  float* in = space.data();
  float* out = space.data() + block + 512;
  const std::vector<float> signal = test_signal(block);
  memcpy(in, signal.data(), block * sizeof(float));
  for (auto _ : state) {
    memcpy(out, in, block * sizeof(float));
    benchmark::ClobberMemory();
  }
  count_samples(state, static_cast<int64_t>(block));
}

void count_samples(benchmark::State& state, int64_t samples_per_iteration) {
  state.SetItemsProcessed(state.iterations() * samples_per_iteration);
  // Rate plus invert gives seconds per sample: 64000 samples in 64 microseconds are 1e9 a second,
  // inverted 1e-9, which the reporter scales to 1 ns.
  state.counters["ns/sample"] =
      benchmark::Counter(static_cast<double>(state.iterations() * samples_per_iteration),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> test_signal(size_t n, uint32_t seed) {
  std::vector<float> out(n);
  uint32_t s = seed;
  for (float& v : out) {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and divide into [0, 2) before the shift down. Seed 1
    // gives 3967065 first, so about -0.527.
    v = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
  }
  return out;
}

namespace {

// Collects every run and prints the module/reference table at the end. With repetitions the
// table shows each benchmark's median (reported after its runs, so it overwrites them), else its
// (last) run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      const auto it = r.counters.find("ns/sample");
      if (it == r.counters.end()) continue;
      // "<module>/<module|reference>/<block>"
      const std::string name = r.run_name.str();
      const size_t a = name.find('/');
      const size_t b = name.find('/', a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      const std::string module = name.substr(0, a);
      const std::string kind = name.substr(a + 1, b - a - 1);
      const std::string block = name.substr(b + 1);
      // A new row starts as two zeros, so a benchmark run without its partner shows 0 for it.
      // Block sizes are text keys: "1024" sorts before "64".
      auto& row = rows_[{module, block}];
      (kind == "module" ? row.first : row.second) = it->second.value * 1e9;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printf("\n%-24s %6s %14s %14s %8s\n", "module", "block", "module ns/smp", "ref ns/smp",
           "ratio");
    for (const auto& [key, value] : rows_) {
      // Above 1 the module is slower than its reference; 3 ns against 2 ns prints 1.50. A missing
      // reference gives 0 instead of a division by zero.
      const double ratio = value.second > 0 ? value.first / value.second : 0.0;
      printf("%-24s %6s %14.3f %14.3f %8.2f\n", key.first.c_str(), key.second.c_str(), value.first,
             value.second, ratio);
    }
  }

 private:
  std::map<std::pair<std::string, std::string>, std::pair<double, double>> rows_;
};

}  // namespace
}  // namespace qxbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qxbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

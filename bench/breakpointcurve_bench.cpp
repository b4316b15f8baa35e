// breakpointcurve's streaming path beside the same shaping loop written out here.
#include <string.h>

#include "bench_support.h"

namespace {

// The worked example's curve; the signal spans every segment and both outer ranges.
const float kX[5] = {-60, -45, -30, -15, 0};
// Segment slopes are 2, 0, 1 and 1; the repeated -30 makes the second segment flat.
const float kY[5] = {-60, -30, -30, -15, 0};

std::vector<float> shaper_signal(size_t n) {
  std::vector<float> s = qxbench::test_signal(n);
  for (float& v : s) v = 6.0f * v - 3.0f;  // [-9, 3): t from -90 to 30
  return s;
}

void breakpointcurve_module(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  qxbench::DspRig rig(
      "breakpointcurve", block,
      [](qx::Dsp& d) {
        // Pin 0 is the audio input, pins 2 to 6 take the x values and 7 to 11 the y values. All
        // are set before open, so the block run after it already sees the whole curve.
        d.set_state(0, ST_STREAMING);
        for (int i = 0; i < 5; ++i) {
          d.set_float(2 + i, kX[i]);
          d.set_float(7 + i, kY[i]);
        }
      },
      [](qx::Dsp& d) { d.run(static_cast<uint32_t>(d.block_size())); });
  rig.fill(0, shaper_signal(static_cast<size_t>(block)));
  rig.measure(state);
}

// The module's arithmetic: differences as floats once a block, each sample in double.
void shape_block(const float* x, const float* y, const float* in, float* out, size_t n) {
  const float dx[4] = {x[1] - x[0], x[2] - x[1], x[3] - x[2], x[4] - x[3]};
  const float dy[4] = {y[1] - y[0], y[2] - y[1], y[3] - y[2], y[4] - y[3]};
  const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3], x5 = x[4];
  const double y1 = y[0], y2 = y[1], y3 = y[2], y4 = y[3];
  const double d1 = dx[0], d2 = dx[1], d3 = dx[2], d4 = dx[3];
  const double e1 = dy[0], e2 = dy[1], e3 = dy[2], e4 = dy[3];
  for (size_t k = 0; k < n; ++k) {
    const double s = in[k];
    const double t = 10.0 * s;
    // Outside the curve m stays t, so the output is about 0.
    double m = t;
    // Half-open ranges give a shared breakpoint to the segment on its right, and a segment of zero
    // width matches nothing, so these three lines never divide by zero. For s = -5.25, t is -52.5
    // and m is 7.5 / 15 * 30 - 60 = -45.
    if (x1 <= t && t < x2) m = (t - x1) / d1 * e1 + y1;
    if (x2 <= t && t < x3) m = (t - x2) / d2 * e2 + y2;
    if (x3 <= t && t < x4) m = (t - x3) / d3 * e3 + y3;
    // The last range includes its end, so with x4 equal to x5 it can still match; the test on d4
    // then yields y4 instead of 0 / 0.
    if (x4 <= t && t <= x5) m = d4 != 0.0 ? (t - x4) / d4 * e4 + y4 : y4;
    // Only the change is written, back in the input's scale: -4.5 + 5.25 = 0.75 for the example
    // above.
    out[k] = static_cast<float>(m / 10.0 - s);
  }
}

void breakpointcurve_reference(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  std::vector<float> in = shaper_signal(block), out(block);
  float x[5], y[5];
  memcpy(x, kX, sizeof x);
  memcpy(y, kY, sizeof y);
  // Keeps the compiler from folding the constant curve into the loop.
  benchmark::DoNotOptimize(x);
  benchmark::DoNotOptimize(y);
  for (auto _ : state) {
    shape_block(x, y, in.data(), out.data(), block);
    benchmark::ClobberMemory();
  }
  qxbench::count_samples(state, static_cast<int64_t>(block));
}

}  // namespace

BENCHMARK(breakpointcurve_module)->Name("breakpointcurve/module")->Arg(64)->Arg(1024);
BENCHMARK(breakpointcurve_reference)->Name("breakpointcurve/reference")->Arg(64)->Arg(1024);

// peakstepper: records its audio input into a ring of ten seconds. When the Trigger input, after
// having streamed, reports one last change, the samples recorded since the ring last started at
// its beginning are split into 256 equal bins and the peak of each bin is sent as the step text
// (step_text.h) on the "Data OUT ->" pin. It never reports a stream state and never sleeps.
// Without the audio input pin (a host pin count of 0) it records nothing; without the Trigger pin
// it never sends.
#include <stddef.h>
#include <string.h>

#include <new>

#include "QXModuleMain.h"
#include "float_to_int.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"
#include "step_text.h"

namespace {

const QXPinRow kPins[] = {
    {"Audio IN", DR_INPUT, DT_FSAMPLE, "5", nullptr, 0},
    {"Data OUT ->", DR_OUT, DT_STRING, nullptr, nullptr, 0},
    {"Trigger", DR_INPUT, DT_FSAMPLE, "0", nullptr, IO_HOST_BIT9},
};
constexpr int32_t kPinRows = sizeof(kPins) / sizeof(kPins[0]);
constexpr int kAudioIn = 0;
constexpr int kTextOut = 1;
constexpr int kTrigger = 2;
constexpr int32_t kMaxRingLength = 7680000;  // ten seconds at 768 kHz

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}
  ~Module() override { delete[] ring; }

  void OnPlugStateChange(QXPin* pin) override {
    if (pin->getPinID() != kTrigger) return;
    if (pin->getStatus() == ST_ONE_CHANGE && armed) {
      armed = false;
      // A NaN sample fails the test and sends nothing.
      if (recorded > 256 && pin->getValue() >= 0.0f) {
        quantize();
        Formulate();
        write_pos = 0;
        recorded = 0;
      }
    }
    if (pin->getStatus() == ST_STREAMING) {
      write_pos = 0;
      recorded = 0;
      armed = true;
      setSubProcess<&Module::sub_process>();
    }
  }

  void open() override {
    setSubProcess<&Module::sub_process>();
    QXModule_base::open();
    qx_idle_without_pin(*this, kAudioIn);
    CreateBuffer();
    armed = false;
    write_pos = 0;
    recorded = 0;
  }

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[kPinRows] = {&audio_in, nullptr, &trigger_in};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < kPinRows ? members[index] : nullptr);
  }

  // Records the block; `recorded` counts it whole before any sample is stored and starts again at
  // 0 whenever the ring wraps to its beginning. A block that ends before the ring does is one copy.
  void sub_process(int32_t buffer_offset, int32_t sample_count) {
    if (sample_count <= 0 || ring == nullptr) return;
    const int64_t sum = static_cast<int64_t>(recorded) + sample_count;
    recorded = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
    const float* in = audio_in + buffer_offset;
    const int32_t pos = write_pos;
    if (sample_count >= ring_length - pos) return record_wrapping(in, sample_count);
    write_pos = pos + sample_count;
    memcpy(ring + pos, in, static_cast<size_t>(sample_count) * sizeof(float));
  }

 private:
  // The block that reaches the ring's end: copied in the runs between wraps (two when it wraps
  // once), the count starting again at each wrap.
  [[gnu::noinline]] void record_wrapping(const float* in, int32_t sample_count) {
    float* const r = ring;
    const int32_t length = ring_length;
    int32_t pos = write_pos;
    for (int32_t left = sample_count; left > 0;) {
      const int32_t run = left < length - pos ? left : length - pos;
      memcpy(r + pos, in, static_cast<size_t>(run) * sizeof(float));
      in += run;
      left -= run;
      pos += run;
      if (pos == length) {
        pos = 0;
        recorded = 0;
      }
    }
    write_pos = pos;
  }

  // Ten seconds of samples at the current rate, zeroed; at least one sample, and at most ten
  // seconds at 768 kHz, the highest rate audio hardware runs at: a larger rate (up to FLT_MAX, or
  // infinite) would have every open allocate and zero gigabytes, and the ring then holds less
  // than ten seconds. Should the allocation fail, a one-sample ring is tried, and without any
  // ring nothing is recorded.
  void CreateBuffer() {
    delete[] ring;
    ring = nullptr;
    ring_length = qx_trunc_int32(static_cast<double>(getSampleRate()) * 10.0);
    if (ring_length <= 0) ring_length = 1;
    if (ring_length > kMaxRingLength) ring_length = kMaxRingLength;
    ring = new (std::nothrow) float[static_cast<size_t>(ring_length)];
    if (ring == nullptr) {
      ring_length = 1;
      ring = new (std::nothrow) float[1];
    }
    if (ring != nullptr) {
      for (int32_t i = 0; i < ring_length; ++i) ring[i] = 0.0f;
    }
    write_pos = 0;
  }

  // Peak of each of 256 bins of write_pos / 256 samples from the ring's start, limited to
  // 0.0 .. 1.0; the newest write_pos % 256 samples are left out. NaNs never win a comparison.
  void quantize() {
    if (recorded <= 255) return;
    const int32_t w = write_pos / kStepCount;
    for (int i = 0; i < kStepCount; ++i) {
      float peak = 0.0f;
      const float* bin = ring + static_cast<ptrdiff_t>(w) * i;
      for (int32_t j = 0; j < w; ++j) {
        if (bin[j] > peak) peak = bin[j];
      }
      peaks[i] = peak > 1.0f ? 1.0f : peak;
    }
  }

  void Formulate() {
    if (recorded <= 255) return;
    for (int i = 0; i < kStepCount; ++i) {
      step_text[i] = static_cast<char>(qx_step_char(peaks[i]));
      step_text[i + 1] = '\0';
    }
    CallHost(HOST_SET_OUTPUT_TEXT, kTextOut, 0, step_text, 0.0f);
  }

  float* trigger_in = nullptr;
  float* audio_in = nullptr;
  char step_text[kStepTextSize] = {};
  float peaks[kStepCount] = {};
  float* ring = nullptr;
  int32_t write_pos = 0;
  int32_t recorded = 0;
  int32_t ring_length = 0;
  bool armed = false;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "peakstepper", nullptr, QX_FIRST_MAKER_ABOUT))

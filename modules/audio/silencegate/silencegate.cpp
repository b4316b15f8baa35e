// silencegate: passes its input through unchanged and watches its level. Once the input has
// stayed below the threshold for "Time (ms)", the output is reported static so that the host can
// put the modules after it to sleep; the first sample at or above the threshold reports it
// streaming again. When the input itself stops streaming, its state is passed on, the output is
// silent and the module sleeps. Without the output pin (a host pin count below 3) it does nothing.
#include <math.h>

#include "QXModuleMain.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"
#include "sleep_countdown.h"

namespace {

#define ABOUT_TEXT                                                                    \
  "Brimwick Redezaruvev v1.01\n"                                                      \
  "\n"                                                                                \
  "Puts subsequent modules to sleep mode if there's no signal detected\n"             \
  "for given length if there's no audible input. You can set the detect\n"            \
  "threshold in decibels using the 'Threshold' option (default: -120 dB).\n"          \
  "Useful for putting a VST effect to sleep mode when there's no\n"                   \
  "incoming signal.\n"                                                                \
  "\n"                                                                                \
  "For modules using feedback (reverbs, delays) you can calculate the maximum\n"      \
  "feedback time, and set the Time float parameter accordingly dynamically.\n"        \
  "Brimwick Audio\n" QX_FOURTH_MAKER_EMAIL

const QXPinRow kPins[] = {
    {"Input", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0},
    {"Time (ms)", DR_INPUT, DT_FLOAT32, "1", nullptr, 0},
    {"Output", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"Threshold (dB)", DR_SETTING, DT_FLOAT32, "-120", nullptr, 0},
};
constexpr int32_t kPinRows = sizeof(kPins) / sizeof(kPins[0]);
constexpr int kIn = 0;
constexpr int kOut = 2;
constexpr int kThreshold = 3;

// trunc(samples), the quiet samples that make the output static, at least 1. A product of -1 or
// below (or NaN) gives the largest count, which is never reached in practice.
uint32_t hold_count(double samples) {
  if (!(samples > -1.0) || samples >= 4294967295.0) return UINT32_MAX;
  const uint32_t n = samples > 0.0 ? static_cast<uint32_t>(samples) : 0u;
  return n == 0 ? 1u : n;
}

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  void OnPlugStateChange(QXPin* pin) override {
    if (pin->getPinID() == kThreshold) threshold = pow(10.0, threshold_db / 20.0);
    if (!qx_has_pin(*this, kOut)) return;
    const state_type s = qx_known_state(getPin(kIn)->getStatus());
    qx_send_state(*this, kOut, s);
    if (s >= ST_STREAMING) {
      setSubProcess<&Module::detect_process>();
    } else {
      qx_sleep_countdown_start(countdown, getBlockSize());
      setSubProcess<&Module::silence_process>();
    }
  }

  void open() override {
    QXModule_base::open();
    qx_set_process_with<&Module::detect_process>(*this, kOut);
    quiet_count = 0;
    output_static = false;
    samples_per_ms = static_cast<float>(static_cast<double>(getSampleRate()) * 0.001);
    threshold = pow(10.0, threshold_db / 20.0);
    qx_send_state(*this, kOut, ST_STREAMING);
  }

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[kPinRows] = {&input, &time_ms, &output, &threshold_db};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < kPinRows ? members[index] : nullptr);
  }

  // The product of two floats is exact in double precision. The count and the threshold live in
  // locals for the block: the output buffer might alias the members, so the compiler would
  // otherwise store and reload the count at every sample.
  void detect_process(int32_t buffer_offset, int32_t sample_count) {
    hold = hold_count(static_cast<double>(samples_per_ms) * static_cast<double>(time_ms));
    const float* in = input + buffer_offset;
    float* out = output + buffer_offset;
    const double level = threshold;
    const uint32_t quiet_enough = hold;
    uint32_t quiet = quiet_count;
    for (int32_t k = 0; k < sample_count; ++k) {
      const float x = in[k];
      out[k] = x;
      if (fabs(static_cast<double>(x)) >= level) {
        quiet = 0;
        if (output_static) {
          qx_send_state(*this, kOut, ST_STREAMING);
          output_static = false;
        }
      } else {  // below the threshold, or NaN
        ++quiet;
        if (quiet >= quiet_enough && !output_static) {
          qx_send_state(*this, kOut, ST_ONE_CHANGE);
          output_static = true;
        }
      }
    }
    quiet_count = quiet;
  }

  void silence_process(int32_t buffer_offset, int32_t sample_count) {
    for (int32_t k = 0; k < sample_count; ++k) output[buffer_offset + k] = 0.0f;
    qx_sleep_countdown_step(*this, countdown, sample_count);
  }

 private:
  float* input = nullptr;
  float* output = nullptr;
  float time_ms = 1.0f;
  float threshold_db = -120.0f;  // the pin's default until the host writes it
  float samples_per_ms = 44.1f;
  double threshold = 1e-6;
  int countdown = 0;
  uint32_t quiet_count = 0;
  uint32_t hold = 1;
  bool output_static = false;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "Dideduzuv", "Brimwick Redezaruvev", ABOUT_TEXT))

// freqtocvstream: a frequency signal (1 V per Hz, a float of 1.0 being 10 V) into a control
// voltage of 1 V per octave, 440 Hz giving 5 V, sample by sample. Up to 24000 Hz through two
// shared tables with linear interpolation, above by the formula; a repeated input sample reuses
// the last output. Each block runs with the floating-point rounding set to truncation (toward
// zero) and ends by restoring the control word saved at open, every field of it. The output's
// stream state follows the input's, and the module sleeps a block after its input goes static.
// Without the output pin (a host pin count below 2) it does nothing.
#include <math.h>

#include "QXModuleMain.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"
#include "qx_platform.h"
#include "sleep_countdown.h"

namespace {

const QXPinRow kPins[] = {
    {"Hz in", DR_INPUT, DT_FSAMPLE, "440", "4400,0,4400,0", 0},
    {"Volts out", DR_OUT, DT_FSAMPLE, "5", nullptr, 0},
};
constexpr int32_t kPinRows = sizeof(kPins) / sizeof(kPins[0]);
constexpr int kIn = 0;
constexpr int kOut = 1;

constexpr int kSteps = 8192;               // table entries 0 .. kSteps
constexpr float kNotPositive = -111.111f;  // output for a frequency of 0 or below

// Every field of the control word that the platform sets (rounding, precision, exception masks,
// infinity and denormal control): each block runs under the word saved at open, made truncating
// with every exception masked, and ends with that word back in all of them, whatever the host
// changed since open.
constexpr uint32_t kWordMask = QXP_CW_SETTABLE;

// Shared by every instance of the deliverable.
const float ln2 = static_cast<float>(log(2.0));
const float ln440 = static_cast<float>(log(440.0));
float pitch_table[2][kSteps + 1];  // entry 0 of both stays 0.0
uint32_t saved_control_word = 0;
uint32_t chop_control_word = 0;

// volts(x) = ((ln(10 x) - ln 440) / ln 2 + 5) * 0.1, in extended precision with 1 / ln 2.
float table_volts(long double x) {
  const long double inv_ln2 = 1.0L / static_cast<long double>(ln2);
  return static_cast<float>(((logl(10.0L * x) - static_cast<long double>(ln440)) * inv_ln2 + 5.0) *
                            static_cast<long double>(0.1));
}

// The same above the tables, in double precision.
float formula_volts(float x) {
  return static_cast<float>(((log(10.0 * static_cast<double>(x)) - static_cast<double>(ln440)) /
                                 static_cast<double>(ln2) +
                             5.0) *
                            0.1);
}

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  void OnPlugStateChange(QXPin*) override {
    if (!qx_has_pin(*this, kOut)) return;
    const state_type s = qx_known_state(getPin(kIn)->getStatus());
    qx_send_state(*this, kOut, s);
    if (s >= ST_STREAMING) {
      setSubProcess<&Module::convert_process>();
    } else {
      qx_sleep_countdown_start(countdown, getBlockSize());
      setSubProcess<&Module::convert_countdown_process>();
    }
  }

  void open() override {
    setSubProcess<&Module::convert_process>();
    QXModule_base::open();
    qx_idle_without_pin(*this, kOut);
    for (int i = 1; i <= kSteps; ++i) {
      pitch_table[0][i] = table_volts(i * 0.001220703125L);
      pitch_table[1][i] = table_volts(i * 0.29296875L);
    }
    saved_control_word = qxp_controlfp(0, 0);
    chop_control_word = saved_control_word | QXP_RC_CHOP | QXP_MCW_EM;
  }

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[kPinRows] = {&hz_in, &volts_out};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < kPinRows ? members[index] : nullptr);
  }

  void convert_process(int32_t buffer_offset, int32_t sample_count) {
    qxp_controlfp(chop_control_word, kWordMask);
    const float* in = hz_in + buffer_offset;
    float* out = volts_out + buffer_offset;
    float li = last_in, lo = last_out;
    for (int32_t k = 0; k < sample_count; ++k) {
      const float x = in[k];
      if (x != li) {
        li = x;
        lo = convert(x);
      }
      out[k] = lo;
    }
    last_in = li;
    last_out = lo;
    qxp_controlfp(saved_control_word, kWordMask);
  }

  void convert_countdown_process(int32_t buffer_offset, int32_t sample_count) {
    convert_process(buffer_offset, sample_count);
    qx_sleep_countdown_step(*this, countdown, sample_count);
  }

 private:
  // One sample, with truncating arithmetic. Above 2400 (range 2) always the formula, as l = x is
  // positive there. Otherwise l = s x: l <= 0 is a frequency that is not positive, l >= 8192
  // takes the formula, and 0 < l < 8192 is read through the fine table (range 0) or the coarse
  // one (range 1), where f = l - trunc(l) is exact in single precision. A NaN (range 0) reads
  // entries 0 and 1 and comes out NaN.
  static float convert(float x) {
    if (x > 2400.0f) return formula_volts(x);
    const int r = x > 10.0f ? 1 : 0;
    const float l = (r != 0 ? 3.4133334f : 819.2f) * x;
    if (l <= 0.0f) return kNotPositive;
    if (l >= static_cast<float>(kSteps)) return formula_volts(x);
    const int32_t n = l > 0.0f ? static_cast<int32_t>(l) : 0;  // NaN gives 0
    const float f = l - static_cast<float>(n);
    const float* t = pitch_table[r];
    return (t[n + 1] - t[n]) * f + t[n];
  }

  float* hz_in = nullptr;
  float* volts_out = nullptr;
  float last_in = -1.0f;
  float last_out = -1.5f;
  int countdown = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "freqtocvstream", "freqtocvstream 1.3+",
                                  "freqtocvstream module V1.3\n"
                                  "(c) the Quaxel module makers, all rights reserved\n"
                                  "http://www.quaxel-modules.net/freqtocv/\n"
                                  "freqtocv@quaxel-modules.net"))

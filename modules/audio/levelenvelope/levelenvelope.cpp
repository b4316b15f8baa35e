// levelenvelope: an envelope follower. Each output sample is a one-pole smoothing of the absolute
// input, with an attack coefficient while the input rises above the envelope and a release
// coefficient otherwise. Attack and release come from two audio inputs on a timecent scale,
// seconds = 2^(volts - 6.666666), read from the first sample of each block. Once the input stops
// streaming the module follows on until a block is steady, then reports its output one change
// and sleeps a block later. Every step is single precision. An input sample that is not finite
// leaves the envelope as it was. Without the output pin (a host pin count below 4) it does
// nothing.
#include <math.h>
#include <string.h>

#include "QXModuleMain.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"
#include "sleep_countdown.h"

namespace {

#define ABOUT_TEXT                                                                       \
  "levelenvelope v1.1\n"                                                                 \
  "\n"                                                                                   \
  "Tracks the envelope of the input signal. Possible uses:\n"                            \
  "Compressors, dynamic processors, vocoders, modulation effects, etc.\n"                \
  "\n"                                                                                   \
  "Attack and Release use timecent scale, which means\n"                                 \
  "\n"                                                                                   \
  "    time (secs) = 2^(volts-6.666666)\n"                                               \
  "\n"                                                                                   \
  "Usual range: about -4 V (0.6 ms) to 8 V (2500 ms)\n"                                  \
  "\n"                                                                                   \
  "There's a new Mode parameter in v1.1:\n"                                              \
  "    Time constant: attack/release determines the time for the signal\n"               \
  "        to fall back from 100% to 36.7%. This is the time constant for an RC\n"       \
  "        circuit. This is the default.\n"                                              \
  "    -20 dB: attack/time determines the time for the signal to fall 20 decibels.\n"    \
  "        This measurement is more common in compressors and RMS detectors, and the\n"  \
  "        only difference is that the envelope is about 4.6 times faster compared to\n" \
  "        Time constant mode.\n"                                                        \
  "\n" QX_FOURTH_MAKER_WEB "\n" QX_FOURTH_MAKER_EMAIL

const QXPinRow kPins[] = {
    {"Signal in", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0},
    {"Attack", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0},
    {"Release", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0},
    {"Signal out", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"Mode", DR_SETTING, DT_CHOICE, "0", "Time constant,-20 dB", 0},
};
constexpr int32_t kPinRows = sizeof(kPins) / sizeof(kPins[0]);
constexpr int kIn = 0;
constexpr int kOut = 3;
constexpr int kMode = 4;

constexpr float kNoValue = -999.0f;             // makes the next block compute the coefficients
constexpr float kTwentyDbFactor = 0.21714723f;  // 1 / ln(100): -20 dB instead of 1/e

// 2^y in single precision: a polynomial for the fraction, the exponent put into the bits. For
// an exponent outside -126 .. 127 the result is 0.0 or +infinity; a NaN stays NaN.
float fastPow2(float y) {
  if (y != y) return y;
  if (y < -126.5f) return 0.0f;  // -126.5 itself rounds to -126 (ties to even)
  if (y >= 127.5f) return INFINITY;
  // The nearest integer, ties to even, whatever the current rounding mode.
  const float down = floorf(y);
  const float rest = y - down;
  int32_t n = static_cast<int32_t>(down);
  if (rest > 0.5f || (rest == 0.5f && (n & 1) != 0)) ++n;
  const float f = y - static_cast<float>(n);
  const float p = ((((0.0014166667f * f + 0.009754662f) * f + 0.05549793f) * f + 0.24020216f) * f +
                   0.6931441f) *
                      f +
                  1.0000002f;
  const uint32_t bits = static_cast<uint32_t>(n + 127) << 23;
  float scale;
  memcpy(&scale, &bits, sizeof(scale));
  return p * scale;
}

// Seconds for a pin value v (10 v volts).
float timecentToSeconds(float v) { return fastPow2(10.0f * v - 6.6666665f); }

class EnvelopeFollower {
 public:
  void setAttackTime(float t) { set_side(t, attack_mix, attack_coef); }
  void setReleaseTime(float t) { set_side(t, release_mix, release_coef); }
  void setAttackInstant() { attack_mix = 1.0f, attack_coef = 0.0f; }
  void setReleaseInstant() { release_mix = 1.0f, release_coef = 0.0f; }

  // env = (1 - k) |x| + k env with the attack's k while |x| rises above env, else the release's.
  // A sample that is not finite (|x| not below infinity: a NaN or an infinity) leaves env as it
  // was and returns it; followed, it would hold env NaN or infinite for the life of the module.
  float step(float x) {
    const float a = fabsf(x);
    // Such samples are rare: a branch, taken off the envelope's chain of dependent steps.
    if (__builtin_expect(!(a < INFINITY), 0)) return env;
    // Both sides, then a select: no branch to mispredict on a noisy input.
    const float up = a * attack_mix - env * attack_coef;
    const float down = a * release_mix - env * release_coef;
    env = a > env ? up : down;
    uint32_t bits;
    memcpy(&bits, &env, sizeof(bits));
    if ((bits & 0x7F800000u) == 0) env = 0.0f;  // zero or denormal
    return env;
  }

  float attack_mix = 1.0f;
  float attack_coef = 0.0f;
  float release_mix = 1.0f;
  float release_coef = 0.0f;
  float env = 0.0f;
  float rate = 44100.0f;

 private:
  // k = e^(-1 / (rate t)), as 2^(-log2(e) / (rate t)). For very long times the fast power of two
  // reaches and passes 1.0 (from a pin value of about 1.365): k is held at 1.0, a hold, as the
  // time means; beyond it the envelope would run away. A NaN k, which only a NaN rate gives, holds
  // as well: the envelope keeps its value instead of turning NaN for the life of the module.
  void set_side(float t, float& mix, float& coef) const {
    const float y = -1.442695f / (rate * t);
    float k = fastPow2(y);
    if (!(k <= 1.0f)) k = 1.0f;
    mix = 1.0f - k;
    coef = -k;
  }
};

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  void OnPlugStateChange(QXPin* pin) override {
    if (pin->getPinID() == kMode) {
      time_factor = mode == 0 ? 1.0f : kTwentyDbFactor;
      last_release = last_attack = kNoValue;
    }
    if (!qx_has_pin(*this, kOut)) return;
    if (getPin(kIn)->getStatus() < ST_STREAMING) {
      setSubProcess<&Module::watch_process>();
    } else {
      setSubProcess<&Module::follow_process>();
      qx_send_state(*this, kOut, ST_STREAMING);
    }
  }

  void open() override {
    QXModule_base::open();
    qx_set_process_with<&Module::follow_process>(*this, kOut);
    follower.rate = getSampleRate();
    last_attack = last_release = kNoValue;
  }

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[kPinRows] = {&signal_in, &attack_in, &release_in, &signal_out, &mode};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < kPinRows ? members[index] : nullptr);
  }

  void follow_process(int32_t buffer_offset, int32_t sample_count) {
    // A block of no samples reads nothing: its offset may lie past the buffers.
    if (sample_count <= 0) return;
    const float a = attack_in[buffer_offset];
    if (a != last_attack) {  // a NaN always differs
      if (a < -1.0f) {
        follower.setAttackInstant();
      } else {
        follower.setAttackTime(timecentToSeconds(a > 3.0f ? 3.0f : a) * time_factor);
      }
      last_attack = a;
    }
    const float r = release_in[buffer_offset];
    if (r != last_release) {
      if (r < -1.0f) {
        follower.setReleaseInstant();
      } else {
        follower.setReleaseTime(timecentToSeconds(r > 3.0f ? 3.0f : r) * time_factor);
      }
      last_release = r;
    }
    // A local copy: the output stores cannot alias it.
    EnvelopeFollower f = follower;
    const float* in = signal_in + buffer_offset;
    float* out = signal_out + buffer_offset;
    for (int32_t k = 0; k < sample_count; ++k) out[k] = f.step(in[k]);
    follower = f;
  }

  // Following while the input is no longer streaming: a block whose neighbouring outputs differ
  // by at most 1e-8 is steady, and the output is reported one change at the clock after it. A
  // block of fewer than two samples shows nothing and is not taken as steady.
  void watch_process(int32_t buffer_offset, int32_t sample_count) {
    follow_process(buffer_offset, sample_count);
    if (sample_count < 2) return;
    const float* out = signal_out + buffer_offset;
    for (int32_t j = 0; j + 1 < sample_count; ++j) {
      const float d = out[j + 1] - out[j];
      if (!(fabsf(d) <= 1e-8f)) return;
    }
    qx_send_state_at(*this, kOut, ST_ONE_CHANGE,
                     SampleClock() + static_cast<uint32_t>(sample_count));
    qx_sleep_countdown_start(countdown, getBlockSize());
    setSubProcess<&Module::follow_countdown_process>();
  }

  void follow_countdown_process(int32_t buffer_offset, int32_t sample_count) {
    follow_process(buffer_offset, sample_count);
    qx_sleep_countdown_step(*this, countdown, sample_count);
  }

 private:
  float* signal_in = nullptr;
  float* attack_in = nullptr;
  float* release_in = nullptr;
  float* signal_out = nullptr;
  float last_attack = kNoValue;
  float last_release = kNoValue;
  EnvelopeFollower follower;
  float time_factor = 1.0f;
  int16_t mode = 0;
  int countdown = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "levelenvelope", nullptr, ABOUT_TEXT))

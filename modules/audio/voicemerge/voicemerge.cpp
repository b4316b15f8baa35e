// voicemerge: six monophonic signals become the six voices of one polyphonic signal. The host
// clones the module once per voice; every clone that opens numbers all clones by walking the
// host's clone list, and clone v copies "MONO INPUT v" to "POLY OUTPUT". A clone whose own input
// stops streaming, or whose number has no input, writes silence, reports its outputs static and
// asks to sleep. A voice input the host did not create counts as no input; without the
// "POLY OUTPUT" pin (a host pin count below 2) the clone does nothing.
#include <string.h>

#include "QXModuleMain.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"
#include "sleep_countdown.h"
#include "voice_clones.h"

namespace {

const QXPinRow kPins[] = {
    {"FROM MIDI to CV", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"POLY OUTPUT", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO INPUT 1", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO INPUT 2", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO INPUT 3", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO INPUT 4", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO INPUT 5", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO INPUT 6", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"TO SWITCH", DR_OUT, DT_FLOAT32, nullptr, nullptr, 0},
    {"TO SWITCH", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
};
constexpr int32_t kPinRows = sizeof(kPins) / sizeof(kPins[0]);
constexpr int kPolyOut = 1;
constexpr int kToSwitch = 8;
constexpr int kToSwitchAudio = 9;
// Voice v (1 to kQxVoices) reads pin v + 1.

void copy_samples(float* to, const float* from, int32_t offset, int32_t count) {
  if (count <= 0) return;
  memcpy(to + offset, from + offset, static_cast<size_t>(count) * sizeof(float));
}

void zero_samples(float* to, int32_t offset, int32_t count) {
  for (int32_t k = 0; k < count; ++k) to[offset + k] = 0.0f;
}

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[kPinRows] = {&from_midi, &poly_out,       &mono_in1, &mono_in2,
                                     &mono_in3,  &mono_in4,       &mono_in5, &mono_in6,
                                     &to_switch, &to_switch_audio};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < kPinRows ? members[index] : nullptr);
  }

  void open() override {
    setSubProcess<&Module::empty_process>();
    QXModule_base::open();
    opened = true;
    // Every instance that opens renumbers every clone, itself included.
    qx_voice_clone_walk(*this, [this](Module& clone, int n) {
      clone.voice = n;
      clone.select_voice_process();
      if (&clone == this) qx_send_state(*this, kPolyOut, ST_STREAMING);
    });
    qx_send_state(*this, kPolyOut, ST_STREAMING);
  }

  // Only the input of the own voice counts; with a voice outside 1 to 6 nothing is handled.
  void OnPlugStateChange(QXPin* pin) override {
    if (voice < 1 || voice > kQxVoices || pin->getPinID() != voice + 1) return;
    if (pin->getStatus() < ST_STREAMING) {
      qx_sleep_countdown_start(countdown, getBlockSize());
      to_switch = 10.0f;
      qx_send_state(*this, kToSwitch, ST_ONE_CHANGE);
      qx_send_state(*this, kToSwitchAudio, ST_ONE_CHANGE);
      qx_send_state(*this, kPolyOut, ST_ONE_CHANGE);
      setSubProcess<&Module::zero_countdown_process>();
    } else {
      to_switch = 0.0f;
      qx_send_state(*this, kToSwitchAudio, ST_STREAMING);
      qx_send_state(*this, kToSwitch, ST_STREAMING);
      qx_send_state(*this, kPolyOut, ST_STREAMING);
      select_voice_process();
    }
  }

  // A clone not yet open has no pins yet: its own open selects again once it has them.
  void select_voice_process() {
    if (opened && !qx_has_pin(*this, kPolyOut)) {
      setSubProcess<&QXModule_base::process_idle>();
      return;
    }
    qx_select_voice_process(*this, !opened || qx_has_pin(*this, voice + 1) ? voice : 0,
                            my_delegate::of<&Module::first_silence_process>());
  }

  // Until a walk numbers this instance.
  void empty_process(int32_t, int32_t) {}

  void copy_voice1_process(int32_t o, int32_t n) { copy_samples(poly_out, mono_in1, o, n); }
  void copy_voice2_process(int32_t o, int32_t n) { copy_samples(poly_out, mono_in2, o, n); }
  void copy_voice3_process(int32_t o, int32_t n) { copy_samples(poly_out, mono_in3, o, n); }
  void copy_voice4_process(int32_t o, int32_t n) { copy_samples(poly_out, mono_in4, o, n); }
  void copy_voice5_process(int32_t o, int32_t n) { copy_samples(poly_out, mono_in5, o, n); }
  void copy_voice6_process(int32_t o, int32_t n) { copy_samples(poly_out, mono_in6, o, n); }

  // A voice without an input: one block of silence that is not counted down, then the countdown.
  void first_silence_process(int32_t buffer_offset, int32_t sample_count) {
    zero_samples(poly_out, buffer_offset, sample_count);
    qx_sleep_countdown_start(countdown, getBlockSize());
    qx_send_state(*this, kPolyOut, ST_ONE_CHANGE);
    setSubProcess<&Module::zero_countdown_process>();
  }

  void zero_countdown_process(int32_t buffer_offset, int32_t sample_count) {
    zero_samples(poly_out, buffer_offset, sample_count);
    qx_sleep_countdown_step(*this, countdown, sample_count);
  }

 private:
  int voice = 0;               // no voice until a walk gives one: selects no pin
  bool opened = false;         // its pins exist
  float* from_midi = nullptr;  // never read
  float* mono_in1 = nullptr;
  float* mono_in2 = nullptr;
  float* mono_in3 = nullptr;
  float* mono_in4 = nullptr;
  float* mono_in5 = nullptr;
  float* mono_in6 = nullptr;
  float* poly_out = nullptr;
  float to_switch = 0.0f;            // 10.0 while the own input is static, 0.0 while it streams
  float* to_switch_audio = nullptr;  // never written; only its state is sent
  int countdown = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "voicemerge", nullptr, QX_FIRST_MAKER_ABOUT))

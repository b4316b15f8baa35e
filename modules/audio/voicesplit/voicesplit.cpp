// voicesplit: the six voices of one polyphonic signal come out as six monophonic signals. The
// host clones the module once per voice; the clones number themselves 1 to 6 by walking the
// host's clone list, and clone v copies its "POLY INPUT" to "MONO OUTPUT v". A clone whose input
// stops streaming, or whose number has no output, writes nothing more and asks to sleep. An output
// the host did not create counts as no output, a missing "POLY INPUT" as a static input.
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
    {"POLY INPUT", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO OUTPUT 1", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO OUTPUT 2", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO OUTPUT 3", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO OUTPUT 4", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO OUTPUT 5", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"MONO OUTPUT 6", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
};
constexpr int32_t kPinRows = sizeof(kPins) / sizeof(kPins[0]);
constexpr int kPolyIn = 1;
// Voice v (1 to kQxVoices) writes pin v + 1.

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[kPinRows] = {&from_midi, &poly_in,   &mono_out1, &mono_out2,
                                     &mono_out3, &mono_out4, &mono_out5, &mono_out6};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < kPinRows ? members[index] : nullptr);
  }

  // The walk numbers only the first six clones, one for each output, and leaves their process
  // functions alone: each clone's first block selects its own.
  void open() override {
    setSubProcess<&Module::first_block_process>();
    QXModule_base::open();
    qx_voice_clone_walk(*this, [this](Module& clone, int n) {
      if (n > kQxVoices) return;
      clone.voice = n;
      if (&clone == this) qx_send_state(*this, n + 1, ST_STREAMING);
    });
  }

  void OnPlugStateChange(QXPin*) override {
    const state_type s = qx_has_pin(*this, kPolyIn) ? getPin(kPolyIn)->getStatus() : ST_STATIC;
    if (s >= ST_STREAMING) {
      send_own_state(ST_STREAMING);
      setSubProcess<&Module::first_block_process>();
    } else {
      qx_sleep_countdown_start(countdown, getBlockSize());
      send_own_state(ST_ONE_CHANGE);
      setSubProcess<&Module::countdown_process>();
    }
  }

  void select_voice_process() {
    qx_select_voice_process(*this, has_output() ? voice : 0,
                            my_delegate::of<&Module::silent_start_process>());
  }

  void copy_voice1_process(int32_t o, int32_t n) { copy_poly_in(mono_out1, o, n); }
  void copy_voice2_process(int32_t o, int32_t n) { copy_poly_in(mono_out2, o, n); }
  void copy_voice3_process(int32_t o, int32_t n) { copy_poly_in(mono_out3, o, n); }
  void copy_voice4_process(int32_t o, int32_t n) { copy_poly_in(mono_out4, o, n); }
  void copy_voice5_process(int32_t o, int32_t n) { copy_poly_in(mono_out5, o, n); }
  void copy_voice6_process(int32_t o, int32_t n) { copy_poly_in(mono_out6, o, n); }

  void first_block_process(int32_t buffer_offset, int32_t sample_count) {
    if (has_output()) {
      copy_poly_in(own_output(), buffer_offset, sample_count);
    } else {
      qx_sleep_countdown_start(countdown, getBlockSize());
      setSubProcess<&Module::countdown_process>();
    }
    select_voice_process();
  }

  void silent_start_process(int32_t, int32_t) {
    qx_sleep_countdown_start(countdown, getBlockSize());
    setSubProcess<&Module::countdown_process>();
  }

  // Writes nothing: once the input is static the outputs keep what they hold.
  void countdown_process(int32_t, int32_t sample_count) {
    qx_sleep_countdown_step(*this, countdown, sample_count);
  }

 private:
  void copy_poly_in(float* to, int32_t offset, int32_t count) {
    if (count <= 0) return;
    memcpy(to + offset, poly_in + offset, static_cast<size_t>(count) * sizeof(float));
  }

  // A voice of 1 to 6 whose output the host created (and so "POLY INPUT", which comes before).
  bool has_output() const {
    return voice >= 1 && voice <= kQxVoices && qx_has_pin(*this, voice + 1);
  }

  // The output buffer of voice 1 to 6.
  float* own_output() const {
    float* const outputs[kQxVoices] = {mono_out1, mono_out2, mono_out3,
                                       mono_out4, mono_out5, mono_out6};
    return outputs[voice - 1];
  }

  // An instance whose voice is outside 1 to 6 has no output and sends no state.
  void send_own_state(state_type state) {
    if (voice >= 1 && voice <= kQxVoices) qx_send_state(*this, voice + 1, state);
  }

  int voice = 0;  // no voice until a walk gives one: selects no pin
  float* poly_in = nullptr;
  int countdown = 0;
  float* from_midi = nullptr;  // never read
  float* mono_out1 = nullptr;
  float* mono_out2 = nullptr;
  float* mono_out3 = nullptr;
  float* mono_out4 = nullptr;
  float* mono_out5 = nullptr;
  float* mono_out6 = nullptr;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "voicesplit", "voicesplits", QX_FIRST_MAKER_ABOUT))

// ratepulse: counts the samples of the audio stream and, about "UPDATE RATE" times a second,
// writes the next value of an index 0, 1, ..., rate - 1, 0, ... to "TO GUI ->" and reports it as
// one change, so a panel connected to it is driven from the audio clock. At most one tick falls
// in a process call, on its block boundary; samples beyond a tick's share are dropped. The GUI
// part is the plain template.
#include <stdint.h>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "float_to_int.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"

namespace {

const QXPinRow kPins[] = {
    {"UPDATE RATE", DR_INPUT, DT_FLOAT32, "40", nullptr, 0},
    {"TO GUI ->", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_PRIVATE | IO_PATCH_STORE},
    {"Tick", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION | IO_PATCH_STORE},
};
constexpr int kToGui = 1;

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[] = {&update_rate, &to_gui, nullptr};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < 3 ? members[index] : nullptr);
  }

  void open() override {
    sample_count = 0;
    rate_step();
    tick_index = 0;
    setSubProcess<&Module::tick_process>();
    QXModule_base::open();
  }

  // A new rate takes effect from the next tick; the count and the index run on.
  void OnPlugStateChange(QXPin*) override { rate_step(); }

  void tick_process(int32_t, int32_t block_samples) {
    // Kept inside the int range whatever counts the host passes.
    const int64_t counted = static_cast<int64_t>(sample_count) + block_samples;
    sample_count = counted > INT32_MAX   ? INT32_MAX
                   : counted < INT32_MIN ? INT32_MIN
                                         : static_cast<int32_t>(counted);
    if (sample_count < samples_per_tick) return;
    to_gui = static_cast<float>(tick_index);
    tick_index += 1;
    qx_send_state(*this, kToGui, ST_ONE_CHANGE);
    if (tick_index >= ticks_per_cycle) tick_index = 0;
    sample_count = 0;
  }

 private:
  // Ticks per second R = trunc(rate), at least 1 (NaN counts as no rate); a rate beyond the int
  // range saturates, which leaves no samples between ticks, as any rate above the sample rate.
  void rate_step() {
    int32_t r = qx_trunc_int32(update_rate);
    if (r <= 0) r = 1;
    ticks_per_cycle = r;
    samples_per_tick = qx_trunc_int32(getSampleRate()) / r;
  }

  float to_gui = 0.0f;
  float update_rate = 40.0f;  // the pin's default until the host writes it
  int32_t sample_count = 0;
  int32_t samples_per_tick = 0;
  int32_t tick_index = 0;
  int32_t ticks_per_cycle = 1;
};

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "ratepulse", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

// keepalive: an audio pass-through that never lets the chain behind it sleep. Its output is
// reported streaming once, at open; a streaming input is copied, a static one gives silence.
// Without the output pin (a host pin count below 2) it does nothing.
#include <string.h>

#include "QXModuleMain.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"

namespace {

const QXPinRow kPins[] = {
    {"INPUT", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"OUTPUT", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
};
constexpr int kOut = 1;

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[] = {&input, &output};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < 2 ? members[index] : nullptr);
  }

  void open() override {
    setSubProcess<&Module::copy_process>();
    QXModule_base::open();
    qx_idle_without_pin(*this, kOut);
    qx_send_state(*this, kOut, ST_STREAMING);
  }

  void OnPlugStateChange(QXPin* pin) override {
    if (pin->getStatus() == ST_STREAMING) {
      qx_set_process_with<&Module::copy_process>(*this, kOut);
    } else if (pin->getStatus() == ST_STATIC || pin->getStatus() == ST_ONE_CHANGE) {
      qx_set_process_with<&Module::zero_process>(*this, kOut);
    }
  }

  // The sample words are copied unchanged.
  void copy_process(int32_t buffer_offset, int32_t sample_count) {
    if (sample_count <= 0) return;
    memcpy(output + buffer_offset, input + buffer_offset,
           static_cast<size_t>(sample_count) * sizeof(float));
  }

  void zero_process(int32_t buffer_offset, int32_t sample_count) {
    for (int32_t k = 0; k < sample_count; ++k) output[buffer_offset + k] = 0.0f;
  }

 private:
  float* input = nullptr;
  float* output = nullptr;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "keepalive", nullptr, QX_FIRST_MAKER_ABOUT))

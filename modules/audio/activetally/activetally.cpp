// activetally: watches the stream states of six audio inputs and, on every state change of one,
// sends the number of running (streaming) inputs on "Active" and a comma list of six flags on
// "Text Array Out". It never reads the audio; its process function only runs down to sleep. An
// output the host did not create is not sent.
#include "QXModuleMain.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"
#include "sleep_countdown.h"

namespace {

const QXPinRow kPins[] = {
    {"INPUT 1", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"INPUT 2", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"INPUT 3", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"INPUT 4", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"INPUT 5", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"INPUT 6", DR_INPUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"Active", DR_OUT, DT_FLOAT32, nullptr, nullptr, 0},
    {"Text Array Out", DR_OUT, DT_STRING, nullptr, nullptr, 0},
};
constexpr int kInputs = 6;
constexpr int kActive = 6;
constexpr int kTextOut = 7;

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* member = nullptr;
    if (index >= 0 && index < kInputs) member = &inputs[index];
    if (index == kActive) member = &active_count;
    if (index == kTextOut) member = &text_slot;
    return qx_fill_pin(kPins, index, p, member);
  }

  void open() override {
    qx_sleep_countdown_start(countdown, getBlockSize());
    setSubProcess<&Module::countdown_process>();
    QXModule_base::open();
  }

  // Streaming sets an input's flag, one change clears it, a plain static state leaves it; the
  // count and the flag text go out in any case. Only the six inputs are watched.
  void OnPlugStateChange(QXPin* pin) override {
    const int d = pin->getPinID();
    if (d < 0 || d >= kInputs) return;
    if (pin->getStatus() == ST_ONE_CHANGE) active[d] = 0;
    if (pin->getStatus() == ST_STREAMING) active[d] = 1;

    char text[2 * kInputs + 1];
    int n = 0;
    for (int i = 0; i < kInputs; ++i) {
      text[2 * i] = active[i] == 1 ? '1' : '0';
      text[2 * i + 1] = ',';
      n += active[i] == 1 ? 1 : 0;
    }
    text[2 * kInputs] = '\0';
    active_count = static_cast<float>(n);
    // Offset by the input's id, so changes of several inputs at one clock reach the host at
    // distinct clocks.
    qx_send_state_at(*this, kActive, ST_ONE_CHANGE, SampleClock() + static_cast<uint32_t>(d));
    if (qx_has_pin(*this, kTextOut)) CallHost(HOST_SET_OUTPUT_TEXT, kTextOut, 0, text, 0.0f);
  }

  void countdown_process(int32_t, int32_t sample_count) {
    qx_sleep_countdown_step(*this, countdown, sample_count);
  }

 private:
  float* inputs[kInputs] = {};  // never read
  float active_count = 0.0f;
  intptr_t text_slot = 0;  // bound to "Text Array Out"; the text goes out through the host
  int active[kInputs] = {};
  int countdown = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "activetally", nullptr, QX_FIRST_MAKER_ABOUT))

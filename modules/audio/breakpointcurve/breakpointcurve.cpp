// breakpointcurve: maps each input sample through a curve of four straight segments between five
// breakpoints and outputs the difference between the shaped sample and the input. Breakpoints
// are on a scale of ten per unit of signal (an input x sits at t = 10 x). Once the input is no
// longer streaming the output is reported one change, one more block is shaped and the module
// asks to sleep. Without the output pin (a host pin count below 2) it does nothing.
#include "QXModuleMain.h"
#include "pin_state.h"
#include "qx_about.h"
#include "qx_pin_table.h"
#include "sleep_countdown.h"

namespace {

const QXPinRow kPins[] = {
    {"INPUT", DR_INPUT, DT_FSAMPLE, "0", nullptr, 0},
    {"OUTPUT", DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0},
    {"X1", DR_INPUT, DT_FLOAT32, "-60", nullptr, 0},
    {"X2", DR_INPUT, DT_FLOAT32, "-45", nullptr, 0},
    {"X3", DR_INPUT, DT_FLOAT32, "-30", nullptr, 0},
    {"X4", DR_INPUT, DT_FLOAT32, "-15", nullptr, 0},
    {"X5", DR_INPUT, DT_FLOAT32, "0", nullptr, 0},
    {"Y1", DR_INPUT, DT_FLOAT32, "-60", nullptr, 0},
    {"Y2", DR_INPUT, DT_FLOAT32, "-45", nullptr, 0},
    {"Y3", DR_INPUT, DT_FLOAT32, "-30", nullptr, 0},
    {"Y4", DR_INPUT, DT_FLOAT32, "-15", nullptr, 0},
    {"Y5", DR_INPUT, DT_FLOAT32, "0", nullptr, 0},
};
constexpr int32_t kPinRows = sizeof(kPins) / sizeof(kPins[0]);
constexpr int kIn = 0;
constexpr int kOut = 1;

class Module : public QXModule_base {
 public:
  Module(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[kPinRows] = {&input, &output, &x1, &x2, &x3, &x4,
                                     &x5,    &y1,     &y2, &y3, &y4, &y5};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < kPinRows ? members[index] : nullptr);
  }

  void open() override {
    setSubProcess<&Module::shape_process>();
    QXModule_base::open();
    qx_idle_without_pin(*this, kOut);
    qx_send_state(*this, kOut, ST_STREAMING);
  }

  // Any pin: the output state follows the input's, and a breakpoint change while the input is
  // static restarts the countdown so the new curve shapes one more block.
  void OnPlugStateChange(QXPin*) override {
    const state_type s = getPin(kIn)->getStatus();
    refresh_differences();
    if (s < ST_STREAMING) {  // static, one change, or any value below them
      qx_sleep_countdown_start(countdown, getBlockSize());
      qx_send_state(*this, kOut, ST_ONE_CHANGE);
      qx_set_process_with<&Module::shape_countdown_process>(*this, kOut);
    } else if (s == ST_STREAMING) {
      qx_send_state(*this, kOut, ST_STREAMING);
      qx_set_process_with<&Module::shape_process>(*this, kOut);
    }
  }

  void shape_process(int32_t buffer_offset, int32_t sample_count) {
    refresh_differences();
    if (sample_count <= 0) return;
    // Locals: the output stores could otherwise alias the float members and force reloads.
    const double X1 = x1, X2 = x2, X3 = x3, X4 = x4, X5 = x5;
    const double Y1 = y1, Y2 = y2, Y3 = y3, Y4 = y4;
    const double DX1 = dx1, DX2 = dx2, DX3 = dx3, DX4 = dx4;
    const double DY1 = dy1, DY2 = dy2, DY3 = dy3, DY4 = dy4;
    const float* in = input + buffer_offset;
    float* out = output + buffer_offset;
    for (int32_t k = 0; k < sample_count; ++k) {
      const double x = in[k];
      const double t = 10.0 * x;
      double m = t;
      // In this order, each test that holds replacing m: with breakpoints out of order a later
      // segment wins. The first three exclude their upper end, so a zero-width one is never
      // chosen.
      if (X1 <= t && t < X2) m = (t - X1) / DX1 * DY1 + Y1;
      if (X2 <= t && t < X3) m = (t - X2) / DX2 * DY2 + Y2;
      if (X3 <= t && t < X4) m = (t - X3) / DX3 * DY3 + Y3;
      // The fourth includes both ends; when X4 = X5 it is a single point, which gets Y4 (the
      // formula would divide zero by zero there).
      if (X4 <= t && t <= X5) m = DX4 != 0.0 ? (t - X4) / DX4 * DY4 + Y4 : Y4;
      out[k] = static_cast<float>(m / 10.0 - x);
    }
  }

  void shape_countdown_process(int32_t buffer_offset, int32_t sample_count) {
    shape_process(buffer_offset, sample_count);
    qx_sleep_countdown_step(*this, countdown, sample_count);
  }

 private:
  void refresh_differences() {
    dx1 = x2 - x1;
    dx2 = x3 - x2;
    dx3 = x4 - x3;
    dx4 = x5 - x4;
    dy1 = y2 - y1;
    dy2 = y3 - y2;
    dy3 = y4 - y3;
    dy4 = y5 - y4;
  }

  float* input = nullptr;
  float* output = nullptr;
  // Breakpoints as the host writes them; the pin defaults until it does.
  float x1 = -60.0f, x2 = -45.0f, x3 = -30.0f, x4 = -15.0f, x5 = 0.0f;
  float y1 = -60.0f, y2 = -45.0f, y3 = -30.0f, y4 = -15.0f, y5 = 0.0f;
  float dx1 = 0.0f, dx2 = 0.0f, dx3 = 0.0f, dx4 = 0.0f;
  float dy1 = 0.0f, dy2 = 0.0f, dy3 = 0.0f, dy4 = 0.0f;
  int countdown = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Module, "breakpointcurve", nullptr, QX_FIRST_MAKER_ABOUT))

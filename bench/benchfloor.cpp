// benchfloor: the floors of the benchmarks of modules that have no per-sample work, module types
// that do no work of their own and make only the host calls such a module cannot do without,
// through the same SDK (the first maker's checking build, as activetally and ratepulse). What a
// block costs them is what the host and the SDK cost any module with that traffic: the price a
// module's own work is measured against. Never installed.
//   type 0, "sleeper": asks the host to sleep on every block, the traffic of a module that has
//     run down its sleep countdown;
//   type 1, "ticker": a one-change state on its output at the current clock on every
//     "Blocks per tick"-th block, the traffic of a module that reports a value now and then.
#include "QXModuleMain.h"
#include "qx_pin_table.h"

namespace {

const QXPinRow kPins[] = {
    {"Out", DR_OUT, DT_FLOAT32, nullptr, nullptr, 0},
    {"Blocks per tick", DR_INPUT, DT_INT32, "1", nullptr, 0},
};

class Floor : public QXModule_base {
 public:
  Floor(QXHostCallback callback, void* host_ptr) : QXModule_base(callback, host_ptr) {}

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* const members[] = {&out, &blocks_per_tick};
    return qx_fill_pin(kPins, index, p, index >= 0 && index < 2 ? members[index] : nullptr);
  }

 protected:
  float out = 0.0f;
  int32_t blocks_per_tick = 1;
};

class Sleeper : public Floor {
 public:
  using Floor::Floor;
  void open() override {
    setSubProcess<&Sleeper::sleep_process>();
    QXModule_base::open();
  }
  void sleep_process(int32_t, int32_t) { CallHost(HOST_SLEEP, 0, 0, nullptr, 0.0f); }
};

class Ticker : public Floor {
 public:
  using Floor::Floor;
  void open() override {
    setSubProcess<&Ticker::tick_process>();
    QXModule_base::open();
  }
  void tick_process(int32_t, int32_t) {
    if (++blocks < blocks_per_tick) return;
    blocks = 0;
    getPin(0)->TransmitStatusChange(SampleClock(), ST_ONE_CHANGE);
  }

 private:
  int32_t blocks = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_DSP_MODULE_TYPE(Sleeper, "benchfloor sleeper", nullptr, "benchmark floor"),
               QX_DSP_MODULE_TYPE(Ticker, "benchfloor ticker", nullptr, "benchmark floor"))

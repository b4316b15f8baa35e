// doubletaprecall: a double click on a panel knob sets its "Animation Position" to "Reset Value",
// or with Ctrl held to a random value between "Random (min)" and "Random (max)". The "Reset" and
// "Randomize" buttons do the same, and Ctrl exchanges their roles. Positions are written at once.
#include <stdint.h>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "double_click.h"
#include "float_to_int.h"
#include "idle_ticks.h"

namespace {

enum Pin {
  kMouseDown = 0,
  kResetValue = 1,
  kInterval = 2,
  kPosition = 3,
  kReset = 4,
  kRandomize = 5,
  kRandomMin = 6,
  kRandomMax = 7
};

const int32_t kVkControl = 0x11;

const QXPinRow kPins[] = {
    {"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Reset Value", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Interval (ms)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Animation Position", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Reset", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Randomize", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Random (min)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Random (max)", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    // Every notification, the echoes of the module's own position writes included, asks for the
    // key and reads the pins below; only the pins named in the switch act on them.
    int k = pin->getIndex();
    const bool ctrl = qxp_GetAsyncKeyState(kVkControl) != 0;
    if (ctrl && k == kReset) {
      k = kRandomize;
    } else if (ctrl && k == kRandomize) {
      k = kReset;
    }
    const int md = getPin(kMouseDown)->getValueInt();
    const float min = getPin(kRandomMin)->getValueFloat();
    const float max = getPin(kRandomMax)->getValueFloat();
    const float lo = max > min ? min : max;
    const float range = max > min ? max - min : min - max;

    switch (k) {
      case kMouseDown: {
        if (md != 1) return;  // a release
        const int32_t since = qx_click(m_last_click);
        const int32_t interval = qx_trunc_int32(getPin(kInterval)->getValueFloat());
        if (since > interval || m_clicks <= 0) {
          qx_count_tick(m_clicks);  // a single click
        } else if (ctrl) {
          SetPosition(Random(lo, range));
        } else {
          SetPosition(getPin(kResetValue)->getValueFloat());
        }
        break;
      }
      case kReset:
        SetPosition(getPin(kResetValue)->getValueFloat());
        break;
      case kRandomize:
        // Randomises when "Randomize" goes back to 0 (or "Reset" changes under Ctrl while
        // "Randomize" is 0).
        if (getPin(kRandomize)->getValueInt() == 0) SetPosition(Random(lo, range));
        break;
      default:
        break;
    }
  }

 protected:
  void SetDefaults() override {
    if (getPin(kInterval)->getValueFloat() == 0.0f) getPin(kInterval)->setValueFloat(200.0f);
    if (getPin(kRandomMin)->getValueFloat() == 0.0f &&
        getPin(kRandomMax)->getValueFloat() == 0.0f) {
      getPin(kRandomMax)->setValueFloat(1.0f);
    }
  }

 private:
  // From lo up to, not including, lo + range, in steps of range / 1000.
  static float Random(float lo, float range) {
    return static_cast<float>(lo + (qxp_rand() % 1000) / 1000.0 * range);
  }
  void SetPosition(float value) { getPin(kPosition)->setValueFloat(value); }

  int32_t m_last_click = 0;
  int m_clicks = 0;  // presses counted as single clicks; never reset, stops at the int range
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "doubletaprecall", nullptr,
                              "knob-waving Tom-Foolery", nullptr))

// pulsestretch: when the panel bool "Input" falls to false, "Output" and "Output2" go true for
// "Count" + 1 idle calls. Bools are written as 1 and 0.
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "idle_ticks.h"
#include "qx_about.h"

namespace {

enum { kInput = 0, kOutput = 1, kCount = 2, kOutput2 = 3 };

// "Output2" is declared an input but written exactly like "Output".
const QXPinRow kPins[] = {
    {"Input", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Output", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Count", DR_INPUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Output2", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // Only a fall of "Input" counts; the echoes of the module's own writes land on other pins.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (pin->getIndex() != kInput) return;
    if (getPin(kInput)->getValueInt() != 0) return;
    SetOutputs(1);
    m_ticks = 0;
    SetIdle(true);
  }

 protected:
  void SetDefaults() override {
    if (getPin(kCount)->getValueInt() == 0) getPin(kCount)->setValueInt(1);
  }

  // "Count" is read at every tick, so a change during a pulse applies at once.
  void Idle() override {
    const int t = m_ticks;
    qx_count_tick(m_ticks);
    if (t >= getPin(kCount)->getValueInt()) {
      SetOutputs(0);
      SetIdle(false);
    }
  }

 private:
  void SetOutputs(int value) {
    getPin(kOutput)->setValueInt(value);
    getPin(kOutput2)->setValueInt(value);
  }

  int m_ticks = 0;  // idle calls since the pulse started
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "pulsestretch", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

// doubletapflip: two releases of "Mouse Down" at most "Click-Time (ms)" apart toggle the state
// held in "BOOL (0/1)"; the other three outputs show it inverted and as floats. Every release is
// the reference for the next one, whether it toggled or not.
#include <stdint.h>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "double_click.h"
#include "qx_about.h"

namespace {

enum Pin {
  kMouseDown = 0,
  kBool = 1,
  kBoolInverted = 2,
  kFloat = 3,
  kFloatInverted = 4,
  kClickTime = 5
};

const QXPinRow kPins[] = {
    {"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"BOOL (0/1)", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"BOOL (1/0)", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT (0/1)", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT (1/0)", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Click-Time (ms)", DR_SETTING, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // Only releases act; presses and the echoes of the module's own writes are ignored.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (pin->getIndex() != kMouseDown || getPin(kMouseDown)->getValueInt() != 0) return;
    const int32_t since = qx_click(m_last_click);
    if (since > getPin(kClickTime)->getValueInt()) return;
    const bool set = getPin(kBool)->getValueInt() == 0;  // any other value counts as set
    getPin(kBool)->setValueInt(set ? 1 : 0);
    getPin(kBoolInverted)->setValueInt(set ? 0 : 1);
    getPin(kFloat)->setValueFloat(set ? 1.0f : 0.0f);
    getPin(kFloatInverted)->setValueFloat(set ? 0.0f : 1.0f);
  }

 private:
  int32_t m_last_click = 0;  // clock reading of the last release
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "doubletapflip", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

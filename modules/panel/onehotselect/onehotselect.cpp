// onehotselect: one-of-eight flags from a float index. When "INDEX" is notified with a value
// whose integer part k lies in 1..8, "BOOL k" is set and the seven others cleared; any other
// value leaves the flags as they are. Changes of the flags are not kept exclusive.
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "float_to_int.h"
#include "qx_about.h"

namespace {

constexpr int kIndex = 0;
constexpr int kFlags = 8;  // "BOOL 1" .. "BOOL 8" on pins 1 .. 8

#define QX_FLAG_PIN(name) \
  { name, DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION }
const QXPinRow kPins[] = {
    {"INDEX", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    QX_FLAG_PIN("BOOL 1"),
    QX_FLAG_PIN("BOOL 2"),
    QX_FLAG_PIN("BOOL 3"),
    QX_FLAG_PIN("BOOL 4"),
    QX_FLAG_PIN("BOOL 5"),
    QX_FLAG_PIN("BOOL 6"),
    QX_FLAG_PIN("BOOL 7"),
    QX_FLAG_PIN("BOOL 8"),
};
#undef QX_FLAG_PIN

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // The echoes of the flag writes land on pins 1..8 and do nothing.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (pin->getIndex() != kIndex) return;
    // Truncated toward zero; NaN and values past the int range fall outside 1..8.
    const int k = qx_trunc_int32(getPin(kIndex)->getValueFloat());
    if (k < 1 || k > kFlags) return;
    for (int i = 1; i <= kFlags; ++i) {
      if (i != k) getPin(i)->setValueInt(0);
    }
    getPin(k)->setValueInt(1);
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "onehotselect", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

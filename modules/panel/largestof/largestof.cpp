// largestof: each notification of "COUNT" writes the largest of the six "FLOAT" pins to
// "OUTPUT". When "OUTPUT" already holds that maximum it gets the maximum plus 0.0001 instead, so
// that every trigger changes it (as far as a float can hold the difference).
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"

namespace {

// The name, the identifier and the about text are one static text.
const char kName[] = "largestof";

enum Pin { kCount = 0, kFirstFloat = 1, kLastFloat = 6, kOutput = 7 };

const QXPinRow kPins[] = {
    {"COUNT", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLOAT", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"OUTPUT", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // The six inputs go back to 0.0 on every initialise, a reload included.
  void Initialise(bool flag) override {
    QXGuiTemplate::Initialise(flag);
    for (int i = kFirstFloat; i <= kLastFloat; ++i) getPin(i)->setValueFloat(0.0f);
  }

  // Only "COUNT" triggers; its value is never used.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (pin->getIndex() != kCount) return;
    // Ties keep the earlier pin; a NaN never wins, but a NaN on the first pin stays.
    float m = getPin(kFirstFloat)->getValueFloat();
    for (int i = kFirstFloat + 1; i <= kLastFloat; ++i) {
      if (getPin(i)->getValueFloat() > m) m = getPin(i)->getValueFloat();
    }
    const float o = getPin(kOutput)->getValueFloat();
    getPin(kOutput)->setValueFloat(o == m ? static_cast<float>(m + 0.0001) : m);
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, kName, nullptr, kName, nullptr))

// valueclamp: keeps "I/O" inside "Min" to "Max": on every notification the value is raised to Min,
// then lowered to Max, in place. With Min above Max the result is Max.
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"

namespace {

enum Pin { kMin = 0, kMax = 1, kIo = 2 };

const QXPinRow kPins[] = {
    {"Min", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Max", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"I/O", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // Both tests are strict, so a NaN on either side disables that test.
  void OnGuiPinValueChange(QxGuiPin*) override {
    if (m_busy == 1) return;  // the echo of the module's own write
    const float low = getPin(kIo)->getValueFloat();
    if (getPin(kMin)->getValueFloat() > low) Limit(kMin);
    const float high = getPin(kIo)->getValueFloat();
    if (high > getPin(kMax)->getValueFloat()) Limit(kMax);
  }

 private:
  // "I/O" := the bound on pin `bound`, read again.
  void Limit(int bound) {
    QxEchoGuard guard(m_busy);
    const float value = getPin(bound)->getValueFloat();
    getPin(kIo)->setValueFloat(value);
  }

  int m_busy = 0;  // 1 while the module writes "I/O"
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "valueclamp", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

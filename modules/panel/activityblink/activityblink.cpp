// activityblink: an activity indicator. A change of any of four watched panel pins, while the
// mouse is not held down, sets "Animation Position" to 1.0; each idle call then takes it down by
// a factor of 0.9 until it is at or below 0.01, where idle calls stop (the pin keeps that last
// small value).
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"

namespace {

enum { kAnimation = 4, kMouseDown = 5 };

const QXPinRow kPins[] = {
    {"Bool", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Float", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Int", DR_OUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Text", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Animation Position", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void Initialise(bool flag) override {
    QXGuiTemplate::Initialise(flag);
    m_level = 0.0f;
  }

  // Only the notifications of the watched pins count, not their values; the echo of the
  // module's own write lands on "Animation Position".
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int index = pin->getIndex();
    if (index == kAnimation || index == kMouseDown) return;
    if (getPin(kMouseDown)->getValueInt() != 0) return;
    getPin(kAnimation)->setValueFloat(1.0f);
    m_level = 1.0f;
    SetIdle(true);
  }

 protected:
  // Float arithmetic throughout: the number of steps rests on it.
  void Idle() override {
    if (!(m_level <= 0.01f)) {
      m_level = m_level * 0.9f;
      getPin(kAnimation)->setValueFloat(m_level);
    } else {
      SetIdle(false);
    }
  }

 private:
  float m_level = 0.0f;  // the value last written to "Animation Position"
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "activityblink", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

// rangesplitter: sends "Value" to the one of six pins whose range it lies in; from 1000 on the
// value goes on in thousands. Every notification routes again, the echoes of its own writes
// included: the second pass writes the same value to the same pin, and the exchange ends where
// the host does not notify an unchanged value.
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"

namespace {

enum Pin {
  kValue = 0,
  kThousands = 1,     // ">1000": 1000 <= v < 10000, in thousands
  kBelow1000 = 2,     // "<1000": 10 < v < 1000, and NaN
  kTenThousands = 3,  // ">10000": v >= 10000, in thousands
  kMinusTen = 4,      // "<= -10"
  kUpToTen = 5,       // "<=10": 0 <= v <= 10
  kNegative = 6       // "<0 ... >-10"
};

const QXPinRow kPins[] = {
    {"Value", DR_OUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {">1000", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"<1000", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {">10000", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"<= -10", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"<=10", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"<0 ... >-10", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // Only the target pin is written; the other five keep what they last held.
  void OnGuiPinValueChange(QxGuiPin*) override {
    const float v = getPin(kValue)->getValueFloat();
    int target;
    float out = v;
    if (v >= 1000.0f) {
      target = v >= 10000.0f ? kTenThousands : kThousands;
      out = v / 1000.0f;
    } else if (v < 0.0f && v > -10.0f) {
      target = kNegative;
    } else if (v <= -10.0f) {
      target = kMinusTen;
    } else if (v <= 10.0f) {
      target = kUpToTen;
    } else {
      target = kBelow1000;  // 10 < v < 1000, or NaN
    }
    getPin(target)->setValueFloat(out);
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "rangesplitter", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

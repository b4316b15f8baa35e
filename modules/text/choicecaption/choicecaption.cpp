// choicecaption: a panel label that shows, for whichever of its sixteen float pins changed last,
// that pin's description followed by its "True" text for a value of at least 0.5, else by its
// "False" text.
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "label_frame.h"
#include "label_pins.h"
#include "qx_about.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;
constexpr QXPinRow kHead[] = {
    {"Description", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"True", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"False", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Output", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Output", DR_OUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Clear", DR_OUT, DT_BOOLEAN, nullptr, nullptr, kPanel},
};
constexpr auto kPins =
    qx_label_pin_table(kHead, {"Float", DR_OUT, DT_FLOAT32, nullptr, nullptr, kPanel});

constexpr QxLabelPins kLabelPins = QxLabelPinRoles(kHead).lists(0, 1, 2).outputs(3, 4).clear(5);

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QxLabelGui {
 public:
  GuiModule(QXGuiHostCallback callback, void* host_ptr)
      : QxLabelGui(callback, host_ptr, kLabelPins) {}

 protected:
  bool ValueLabel(QxGuiPin* pin, int k, const std::string* lists, std::string* label) override {
    const float value = pin->getValueFloat();
    // A NaN fails the test and takes the "False" text.
    *label = Part(lists, 0, k) + Part(lists, value >= 0.5f ? 1 : 2, k);
    return true;
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "choicecaption", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

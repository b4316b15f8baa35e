// switchcaption: a panel label that shows, for whichever of its sixteen bool pins turned on last,
// that pin's description followed by its selection text. A pin turning off writes nothing.
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "label_frame.h"
#include "label_pins.h"
#include "qx_about.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;
constexpr QXPinRow kHead[] = {
    {"Description", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Selection", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Output", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Output", DR_OUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Clear", DR_OUT, DT_BOOLEAN, nullptr, nullptr, kPanel},
};
constexpr auto kPins =
    qx_label_pin_table(kHead, {"Bool", DR_OUT, DT_BOOLEAN, nullptr, nullptr, kPanel});

constexpr QxLabelPins kLabelPins = QxLabelPinRoles(kHead).lists(0, 1).outputs(2, 3).clear(4);

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QxLabelGui {
 public:
  GuiModule(QXGuiHostCallback callback, void* host_ptr)
      : QxLabelGui(callback, host_ptr, kLabelPins) {}

 protected:
  bool ValueLabel(QxGuiPin* pin, int k, const std::string* lists, std::string* label) override {
    // Only a pin that reads exactly 1 is on; anything else leaves label and count alone.
    if (pin->getValueInt() != 1) return false;
    *label = Part(lists, 0, k) + Part(lists, 1, k);
    return true;
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "switchcaption", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

// numbercaption: a panel label showing the value of whichever of its sixteen float pins changed
// last, with the prefix, suffix and number of decimals of that pin's position.
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "comma_list.h"
#include "decimal_cut.h"
#include "label_frame.h"
#include "label_pins.h"
#include "number_text.h"
#include "qx_about.h"
#include "qx_text.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;
constexpr QXPinRow kHead[] = {
    {"Pre String", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Post String", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Decimals", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Output", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Output", DR_OUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Clear", DR_OUT, DT_BOOLEAN, nullptr, nullptr, kPanel},
};
constexpr auto kPins =
    qx_label_pin_table(kHead, {"Float", DR_OUT, DT_FLOAT32, nullptr, nullptr, kPanel});

constexpr QxLabelPins kLabelPins = QxLabelPinRoles(kHead).lists(0, 1, 2).outputs(3, 4).clear(5);

// The "%f" text of `value` cut after `decimals` decimals; nothing for a negative count.
std::string number_text(float value, int decimals) {
  if (decimals < 0) return std::string();
  return qx_cut_decimals(qx_percent_f(static_cast<double>(value)), decimals);
}

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QxLabelGui {
 public:
  GuiModule(QXGuiHostCallback callback, void* host_ptr)
      : QxLabelGui(callback, host_ptr, kLabelPins) {}

 protected:
  bool ValueLabel(QxGuiPin* pin, int k, const std::string* lists, std::string* label) override {
    const std::string prefix = Part(lists, 0, k);
    const std::string suffix = Part(lists, 1, k);
    const float value = pin->getValueFloat();
    const int decimals = qx_atoi(qx_list_element(lists[2], k, kElementLimit));
    *label = prefix + qx_cut(number_text(value, decimals), kPartLimit) + suffix;
    return true;
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "numbercaption", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

// flagrelay: copies a panel bool one way, from "Input" to "Output". Changes of "Output" (the echo
// of its own write included) are never copied back.
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"

namespace {

const QXPinRow kPins[] = {
    {"Input", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Output", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (pin->getIndex() != 0) return;
    const int value = getPin(0)->getValueInt();
    getPin(1)->setValueInt(value);
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "flagrelay", nullptr,
                              "pushes bools *from* bitmap image -> one way only", nullptr))

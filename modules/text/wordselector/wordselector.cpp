// wordselector: connects one of many panel text inputs ("Text In", repeated) with the panel text
// "Text Out"; "Choice" picks the input and "Right to Left" the side that wins a choice change.
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"
#include "selector.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;

const QXPinRow kPins[] = {
    {"Text Out", DR_OUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Choice", DR_INPUT, DT_CHOICE, nullptr, nullptr, kPanel | IO_HOST_BIT11},
    {"Right to Left", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, kPanel},
    {"Text In", DR_INPUT, DT_STRING, nullptr, nullptr,
     kPanel | IO_HOST_BIT6 | IO_AUTO_REPEAT | IO_HOST_BIT2},
};

using Module = QXPanelStubFor<kPins>;

// Texts: a cleared input is the empty text.
struct TextSlot {
  using Value = std::string;
  static Value empty() { return std::string(); }
  static Value read(QxGuiPin* pin) { return pin->getValueText(); }
  static void write(QxGuiPin* pin, const Value& v) { pin->setValueText(v); }
  static bool same(const Value& a, const Value& b) { return a == b; }
};

using GuiModule = QxSelectorGui<TextSlot>;

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "wordselector", nullptr,
                              "wordselector module v2.0\n" QX_SECOND_MAKER_CREDITS, "2.0"))

// numberselector: connects one of many panel float inputs ("Value In", repeated) with the panel
// float "Value Out"; "Choice" picks the input and "Right to Left" the side that wins a choice
// change.
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"
#include "selector.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;

const QXPinRow kPins[] = {
    {"Value Out", DR_OUT, DT_FLOAT32, nullptr, nullptr, kPanel},
    {"Choice", DR_INPUT, DT_CHOICE, nullptr, nullptr, kPanel | IO_HOST_BIT11},
    {"Right to Left", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, kPanel},
    {"Value In", DR_INPUT, DT_FLOAT32, nullptr, nullptr,
     kPanel | IO_HOST_BIT6 | IO_AUTO_REPEAT | IO_HOST_BIT2},
};

using Module = QXPanelStubFor<kPins>;

// 32-bit floats, compared exactly; a NaN counts as the same as a NaN, so that a NaN passed to the
// other side is not passed back and forth through the echo of each write.
struct FloatSlot {
  using Value = float;
  static Value empty() { return 0.0f; }
  static Value read(QxGuiPin* pin) { return pin->getValueFloat(); }
  static void write(QxGuiPin* pin, Value v) { pin->setValueFloat(v); }
  static bool same(Value a, Value b) { return a == b || (a != a && b != b); }
};

using GuiModule = QxSelectorGui<FloatSlot>;

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "numberselector", nullptr,
                              "numberselector module v2.0\n" QX_SECOND_MAKER_CREDITS, "2.0"))

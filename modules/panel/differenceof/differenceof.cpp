// differenceof: "Input 1" minus "Input 2", on both "Output" pins.
#include "QXModuleMain.h"
#include "panel_arithmetic.h"
#include "pinless_stub.h"
#include "qx_about.h"

namespace {

// The order of the operands matters: a is "Input 1" and b is "Input 2", so 3 and 4 give -1, not 1.
double difference(double a, double b) { return a - b; }

using Module = QXPinlessStub;

using GuiModule = QXPanelArithmeticGui<&difference>;

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "differenceof", nullptr,
                              "differenceof module v2.0\n" QX_SECOND_MAKER_CREDITS, "2.0.0.1"))

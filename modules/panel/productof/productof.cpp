// productof: "Input 1" times "Input 2", on both "Output" pins.
#include "QXModuleMain.h"
#include "panel_arithmetic.h"
#include "pinless_stub.h"
#include "qx_about.h"

namespace {

double product(double a, double b) { return a * b; }

using Module = QXPinlessStub;

using GuiModule = QXPanelArithmeticGui<&product>;

}  // namespace

// The module name ends in a blank, so the identifier has two blanks before its version.
QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "productof ", nullptr,
                              "productof module v2.0\n" QX_SECOND_MAKER_CREDITS, "2.0.0.1"))

// wordrelay: passes a panel text between "INPUT" and "OUTPUT" in the direction "MODE" selects;
// "TIMEOUT" idle calls after a pass the receiving pin is emptied.
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"
#include "text_relay.h"

namespace {

const QXPinRow kPins[] = {
    QX_TEXT_RELAY_PIN_ROWS,
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QxTextRelayGui {
 public:
  using QxTextRelayGui::QxTextRelayGui;

 protected:
  std::string Fallback() override { return std::string(); }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "wordrelay", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

// wordgate: passes a panel text between "INPUT" and "OUTPUT" in the direction "MODE" selects;
// "TIMEOUT" idle calls after a pass the receiving pin gets the text of "DEF TEXT" (its first 255
// characters). A change of "DEF TEXT" is written to "OUTPUT" at once, whole.
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "qx_about.h"
#include "qx_text.h"
#include "text_relay.h"

namespace {

constexpr int kDefText = 4;
constexpr size_t kFallbackLimit = 255;

const QXPinRow kPins[] = {
    QX_TEXT_RELAY_PIN_ROWS,
    {"DEF TEXT", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QxTextRelayGui {
 public:
  using QxTextRelayGui::QxTextRelayGui;

 protected:
  std::string Fallback() override {
    return qx_cut(getPin(kDefText)->getValueText(), kFallbackLimit);
  }

  // Unguarded: the notification of this write is a change of "OUTPUT" like any other, which in
  // MODE 1 passes the text on to "INPUT".
  void OtherPinChanged(int index) override {
    if (index != kDefText) return;
    const std::string text = getPin(kDefText)->getValueText();
    getPin(kOutput)->setValueText(text);
  }
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "wordgate", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

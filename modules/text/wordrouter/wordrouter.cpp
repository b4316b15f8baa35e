// wordrouter: keeps four panel text pins equal; a new text on any of them is copied to the other
// three. The pins form a left pair (both inputs) and a right pair (both outputs). The GUI part adds
// them itself on a new instance; the DSP part declares none and sleeps.
#include <string>

#include "QXModuleMain.h"
#include "pinless_stub.h"
#include "qx_about.h"

namespace {

enum : int { kTextInL = 0, kTextOutL = 1, kTextInR = 2, kTextOutR = 3, kPinCount = 4 };

using Module = QXPinlessStub;

class GuiModule : public QXGUI_base {
 public:
  using QXGUI_base::QXGUI_base;

  void Initialise(bool flag) override {
    if (!flag) {
      AddGuiPlug(DT_STRING, DR_INPUT, "Text In L");
      AddGuiPlug(DT_STRING, DR_INPUT, "Text Out L");
      AddGuiPlug(DT_STRING, DR_OUT, "Text In R");
      AddGuiPlug(DT_STRING, DR_OUT, "Text Out R");
    }
    m_text.clear();
    syncPins();
  }

  // The handle is the deliverable's shared one: its index is taken before any other getPin.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    const int changed = pin->getIndex();
    const std::string text = pin->getValueText();
    if (text == m_text) return;  // the echo of an own write, or no change
    m_text = text;
    for (int i = 0; i < kPinCount; ++i) {
      if (i != changed) getPin(i)->setValueText(text);
    }
  }

 private:
  // The first pin in the order 0, 2, 1, 3 that holds a text other than m_text wins; its text goes
  // to the other three in the order of its row.
  void syncPins() {
    static const int kOrder[kPinCount][kPinCount] = {{kTextInL, kTextOutL, kTextOutR, kTextInR},
                                                     {kTextInR, kTextOutL, kTextOutR, kTextInL},
                                                     {kTextOutL, kTextInR, kTextOutR, kTextInL},
                                                     {kTextOutR, kTextInR, kTextOutL, kTextInL}};
    for (const auto& row : kOrder) {
      const std::string text = getPin(row[0])->getValueText();
      if (text.empty() || text == m_text) continue;
      m_text = text;
      for (int k = 1; k < kPinCount; ++k) getPin(row[k])->setValueText(text);
      return;
    }
  }

  std::string m_text;  // the text last copied to the pins; the echo guard
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "wordrouter", nullptr,
                              "wordrouter module v2.0\n" QX_SECOND_MAKER_CREDITS, "2.0"))

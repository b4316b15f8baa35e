// glyphindexer: turns a panel text into one number per character, the character's position in
// "Char List", written to the repeated "Output" pins either plainly ("Value") or scaled to 0..1
// ("Animation Position"), the form that drives a bitmap strip.
#include <algorithm>
#include <string>

#include "QXGUI_base.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "gui_pin_count.h"
#include "qx_about.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;
enum { kInputText = 0, kCharList = 1, kOutputMode = 2, kFirstOutput = 3 };
enum { kModeValue = 0, kModeAnimationPosition = 1 };

const QXPinRow kPins[] = {
    {"Input Text", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Char List", DR_INPUT, DT_STRING, nullptr, nullptr, kPanel},
    {"Output Mode", DR_SETTING, DT_CHOICE, nullptr, "Value,Animation Position", kPanel},
    {"Output", DR_INPUT, DT_FLOAT32, nullptr, nullptr,
     kPanel | IO_HOST_BIT6 | IO_AUTO_REPEAT | IO_HOST_BIT2},
};

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGUI_base {
 public:
  using QXGUI_base::QXGUI_base;

  void Initialise(bool flag) override {
    if (!flag) {
      getPin(kInputText)->setValueText(std::string());
      getPin(kCharList)->setValueText(std::string());
      getPin(kOutputMode)->setValueInt(m_mode);
    }
    m_input_text = getPin(kInputText)->getValueText();
    m_char_list = getPin(kCharList)->getValueText();
    m_mode = getPin(kOutputMode)->getValueInt();
    ComputeOutputs();
  }

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (m_guard > 0) return;  // the notices of the outputs this handler writes
    ++m_guard;
    switch (pin->getIndex()) {
      case kInputText:
        m_input_text = getPin(kInputText)->getValueText();
        ComputeOutputs();
        break;
      case kCharList:
        m_char_list = getPin(kCharList)->getValueText();
        ComputeOutputs();
        break;
      case kOutputMode:
        m_mode = getPin(kOutputMode)->getValueInt();
        ComputeOutputs();
        break;
      default:
        break;
    }
    --m_guard;
  }

 private:
  // Clears the m outputs, then writes one value per character of the text, as far as outputs go.
  void ComputeOutputs() {
    // The outputs: the repeated pins but the spare one at the end.
    const int m = qx_gui_pins_from(*this, kFirstOutput + 1);
    for (int i = 0; i < m; ++i) getPin(kFirstOutput + i)->setValueFloat(0.0f);
    const size_t k = m > 0 ? std::min(static_cast<size_t>(m), m_input_text.size()) : 0;
    const double span = static_cast<double>(m_char_list.size()) - 1.0;  // -1 for an empty list
    for (size_t i = 0; i < k; ++i) {
      const size_t found = m_char_list.find(m_input_text[i]);
      const double p = found == std::string::npos ? -1.0 : static_cast<double>(found);
      // A one-character list has no span to scale by: its position is written plainly.
      const double v = m_mode == kModeValue || span == 0.0 ? p : p / span;
      getPin(kFirstOutput + static_cast<int>(i))->setValueFloat(static_cast<float>(v));
    }
  }

  int m_mode = kModeAnimationPosition;  // "Output Mode" last read: 0 Value, else scaled
  std::string m_input_text;
  std::string m_char_list;
  int m_guard = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "glyphindexer", nullptr,
                              "glyphindexer module v1.0\n" QX_SECOND_MAKER_CREDITS, "1.0"))

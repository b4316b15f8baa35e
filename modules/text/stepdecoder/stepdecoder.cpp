// stepdecoder: turns the 256-character step text that peakstepper sends into eight comma lists
// of 32 step values each, every value shown with two decimals.
#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "decimal_cut.h"
#include "number_text.h"
#include "qx_about.h"
#include "step_text.h"

namespace {

constexpr int32_t kPanel = IO_UI_COMMUNICATION;

const QXPinRow kPins[] = {
    {"INPUT", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"1-32", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"33-64", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"65-96", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"97-128", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"129-160", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"161-192", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"193-224", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
    {"225-256", DR_INPUT, DT_STRING, "1", nullptr, kPanel},
};

constexpr int kOutputs = 8;
constexpr int kStepsPerOutput = kStepCount / kOutputs;  // 32
constexpr size_t kShortestText = 17;  // shorter texts are not step texts and are ignored

using Module = QXPanelStubFor<kPins>;

// One list item: the step's value with two decimals cut from its "%f" text, and a comma.
std::string step_item(uint8_t c) {
  return qx_cut_decimals(qx_percent_f(qx_step_value(c)), 2) + ",";
}

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (pin->getIndex() != 0) return;
    // The first INPUT notification after creation is ignored; every later one is decoded.
    if (m_skip <= 0) {
      m_skip = 2;
      return;
    }
    const std::string text = getPin(0)->getValueText();
    if (text.size() < kShortestText) return;

    for (int g = 0; g < kOutputs; ++g) {
      std::string list;
      for (int k = 0; k < kStepsPerOutput; ++k) {
        const size_t i = static_cast<size_t>(g * kStepsPerOutput + k);
        // A missing step reads as 1, the value 0.
        list += step_item(i < text.size() ? static_cast<uint8_t>(text[i]) : 1);
      }
      getPin(1 + g)->setValueText(list);
    }
  }

 private:
  int m_skip = 0;  // at 0 or below the next INPUT notification is skipped; never lowered
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "stepdecoder", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

// enginewords ("MWR GuiText2Text"): a text on the panel input "Text" leaves the DSP output "Text".
// The GUI part copies it to "GUI 2 DSP", a panel pin that is a DSP pin too; the host hands the new
// text to the DSP part with a state report of that pin, and the DSP part sends it out.
#include "QXModuleMain.h"
#include "qx_about.h"
#include "text_transfer_dsp.h"
#include "third_maker_gui.h"

namespace {

enum : int { kGuiToDsp = 0, kTextIn = 1, kTextOut = 2 };
enum : int32_t { kGuiToDspId = 0, kTextOutId = 1 };  // DSP pin ids

const QXPinRow kPins[] = {
    {"GUI 2 DSP", DR_INPUT, DT_STRING, nullptr, nullptr,
     IO_PRIVATE | IO_UI_COMMUNICATION | IO_ALSO_DSP | IO_HOST_BIT17},
    {"Text", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION | IO_HOST_BIT17},
    {"Text", DR_OUT, DT_STRING, nullptr, nullptr, IO_HOST_BIT17},
};

class Module : public QXTextTransferDsp {
 public:
  using QXTextTransferDsp::QXTextTransferDsp;

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* member = index == kGuiToDsp  ? static_cast<void*>(&m_gui_to_dsp)
                   : index == kTextOut ? static_cast<void*>(&m_text_out)
                                       : nullptr;
    return qx_fill_pin(kPins, index, p, member);
  }

  // Every state report of "GUI 2 DSP" sends the text the host holds for it now.
  void OnPlugStateChange(QXPin* pin) override {
    if (pin->getPinID() != kGuiToDspId) return;
    sendText(kTextOutId, m_gui_to_dsp);
  }

 protected:
  char*& openedText() override { return m_gui_to_dsp; }

 private:
  char* m_gui_to_dsp = emptyText();  // the host points it at the pin's text
  char* m_text_out = emptyText();    // bound to the output; the text leaves by HOST_SET_OUTPUT_TEXT
};

class GuiModule : public QXThirdMakerGui {
 public:
  using QXThirdMakerGui::QXThirdMakerGui;

  void Initialise(bool flag) override {
    QXGUI_base::Initialise(flag);
    if (!flag) {
      m_busy = true;
      setPinText(kGuiToDsp, std::string());
      setPinText(kTextIn, std::string());
      setPinText(kTextOut, std::string());
    }
    m_busy = false;
  }

  // Notices of other pins only pass through the guard; it is lowered after every notice, so that
  // one of them (the carried output text, say) cannot leave the module deaf.
  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (m_busy) return;
    m_busy = true;
    if (pin->getIndex() == kTextIn) setPinText(kGuiToDsp, getPinText(kTextIn));
    m_busy = false;
  }

  void OnDisconnect(int pin) override {
    if (pin != kTextIn) return;
    m_busy = true;
    setPinText(kGuiToDsp, std::string());
    setPinText(kTextIn, std::string());
    m_busy = false;
  }
  void OnNewConnection(int) override {}

 private:
  bool m_busy = false;  // echo guard of the module's own writes
};

const char kAbout[] =
    "MWR GuiText To Text - v1.1.0\n"
    "by M. W. Rask, 19 January 2006\n"
    "\n" QX_THIRD_MAKER_WEB
    "\n"
    "\n" QX_THIRD_MAKER_EMAIL
    "\n"
    "\n"
    "Transmits incoming gui text to dsp pins.";

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "MWR GuiText2Text", nullptr, kAbout, nullptr))

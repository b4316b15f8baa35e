// panelwords ("MWR Text2GuiText"): a text arriving on the DSP input "Text" is shown on the panel
// pin "Text". The DSP part offers it on its private output "DSP 2 GUI - Out"; the host carries it
// to the private panel input "DSP 2 GUI - In", whose notice makes the GUI part copy it to the panel
// output. After a connection change the next notice of the panel output empties both panel texts.
#include "QXModuleMain.h"
#include "qx_about.h"
#include "text_transfer_dsp.h"
#include "third_maker_gui.h"

namespace {

enum : int { kDspToGuiOut = 0, kDspToGuiIn = 1, kTextIn = 2, kTextOut = 3 };
enum : int32_t { kDspToGuiOutId = 0, kTextInId = 1 };  // DSP pin ids

const QXPinRow kPins[] = {
    {"DSP 2 GUI - Out", DR_OUT, DT_STRING, nullptr, nullptr,
     IO_PRIVATE | IO_PATCH_STORE | IO_HOST_BIT17},
    {"DSP 2 GUI - In", DR_INPUT, DT_STRING, nullptr, nullptr,
     IO_PRIVATE | IO_UI_COMMUNICATION | IO_PATCH_STORE | IO_HOST_BIT17},
    {"Text", DR_INPUT, DT_STRING, nullptr, nullptr, IO_HOST_BIT17},
    {"Text", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION | IO_HOST_BIT17},
};

class Module : public QXTextTransferDsp {
 public:
  using QXTextTransferDsp::QXTextTransferDsp;

  bool getPinProperties(int32_t index, QXPinProperties* p) override {
    void* member = index == kDspToGuiOut ? static_cast<void*>(&m_dsp_to_gui)
                   : index == kTextIn    ? static_cast<void*>(&m_text_in)
                                         : nullptr;
    return qx_fill_pin(kPins, index, p, member);
  }

  // Every state report of "Text" sends its text, whatever the state.
  void OnPlugStateChange(QXPin* pin) override {
    if (pin->getPinID() != kTextInId) return;
    m_dsp_to_gui = m_text_in;
    sendText(kDspToGuiOutId, m_dsp_to_gui);
  }

 protected:
  char*& openedText() override { return m_dsp_to_gui; }

 private:
  char* m_text_in = emptyText();  // the host points it at the input's text
  char* m_dsp_to_gui = emptyText();
};

class GuiModule : public QXThirdMakerGui {
 public:
  using QXThirdMakerGui::QXThirdMakerGui;

  void Initialise(bool flag) override {
    QXGUI_base::Initialise(flag);
    if (!flag) {
      m_busy = true;
      setPinText(kTextOut, std::string());
      setPinText(kDspToGuiIn, std::string());
    }
    m_busy = false;
    m_resync = false;
  }

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (m_busy) return;
    const int index = pin->getIndex();
    const std::string text = getPinText(kDspToGuiIn);
    if (index == kDspToGuiIn) {
      m_resync = false;
      setPinText(kTextOut, text);
    } else if (index == kTextOut && m_resync) {
      m_resync = false;
      setPinText(kTextOut, std::string());
      setPinText(kDspToGuiIn, std::string());
    }
  }

  void OnNewConnection(int) override { m_resync = true; }
  void OnDisconnect(int) override { m_resync = true; }

 private:
  bool m_resync = false;  // a connection changed: the next notice of pin 3 empties pins 3 and 1
  bool m_busy = false;    // echo guard of the default writes
};

const char kAbout[] =
    "MWR Text To GuiText - v1.0.1\n"
    "by M. W. Rask, 2 October 2005\n"
    "\n" QX_THIRD_MAKER_EMAIL
    "\n"
    "\n"
    "Transmits incoming text to gui pins.";

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "MWR Text2GuiText", nullptr, kAbout, nullptr))

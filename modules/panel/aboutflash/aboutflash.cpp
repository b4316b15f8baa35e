// aboutflash: drives a credits overlay. "Blanket" and "ON/OFF (OUT)" are 1 while it is shown and
// "Supplement" flashes; "Button" shows and hides it, "Dismiss Button" at 0 dismisses it, and the
// module shows it by itself every "NAG PERIOD (MS)" for "NAG TIME (MS)". Times come from the
// millisecond clock, tested at every idle call; idle calls stay on for the object's life.
//
// The module writes "Button" itself and relies on the host answering that write at once with a
// notification, which runs the show or hide.
//
// Deadlines are the clock reading plus a span, wrapped as the clock wraps, and due once the
// signed difference of the clock and the deadline is 0 or more, so every wait lasts its span,
// up to 2^31 - 1 ms, also across the end of the int range. A span of 0 or less is due at once.
#include <stdint.h>

#include "QXGuiTemplate.h"
#include "QXModuleMain.h"
#include "QXPanelStub.h"
#include "clock_wrap.h"
#include "qx_about.h"
#include "qx_platform.h"

namespace {

enum {
  kButton = 0,
  kBlanket = 1,
  kSupplement = 2,
  kDismiss = 3,
  kOnOff = 4,
  kFlashTime = 5,
  kNagPeriod = 6,
  kNagTime = 7
};

const QXPinRow kPins[] = {
    {"Button", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Blanket", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Supplement", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"Dismiss Button", DR_INPUT, DT_FLOAT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"ON/OFF (OUT)", DR_OUT, DT_BOOLEAN, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"FLASH TIME (MS)", DR_INPUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"NAG PERIOD (MS)", DR_INPUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION},
    {"NAG TIME (MS)", DR_INPUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION},
};

enum { kWaiting = 0, kNagging = 1, kButtonShow = 2 };

using Module = QXPanelStubFor<kPins>;

class GuiModule : public QXGuiTemplate {
 public:
  using QXGuiTemplate::QXGuiTemplate;

  // Resets the timers whatever the flag and switches idle calls on; writes no pin.
  void Initialise(bool flag) override {
    m_next_flash = 0;
    m_state = kWaiting;
    m_nag_time = getPin(kNagTime)->getValueInt();
    m_nag_period = getPin(kNagPeriod)->getValueInt();
    m_next_nag = qx_clock_deadline(qxp_clock(), m_nag_period);
    SetIdle(true);
    QXGUI_base::Initialise(flag);
  }

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    switch (pin->getIndex()) {
      case kButton:
        if (getPin(kButton)->getValueFloat() == 1.0f) {
          Show();
        } else {
          Hide();
        }
        break;
      case kDismiss:
        if (m_busy == 1) return;
        // The notification of this write runs the hide.
        if (getPin(kDismiss)->getValueFloat() == 0.0f) getPin(kButton)->setValueFloat(0.0f);
        break;
      case kNagPeriod:
        m_nag_period = getPin(kNagPeriod)->getValueInt();
        break;
      case kNagTime:
        m_nag_time = getPin(kNagTime)->getValueInt();
        break;
      default:
        break;
    }
  }

 protected:
  void Idle() override {
    if (m_state == kWaiting && qx_clock_due(qxp_clock(), m_next_nag)) {
      if (getPin(kButton)->getValueFloat() != 1.0f) {
        getPin(kButton)->setValueFloat(1.0f);
        WriteDismiss(0.0f);
      }
      m_state = kNagging;
      m_next_nag = qx_clock_deadline(qxp_clock(), m_nag_time);
    } else if (m_state == kNagging && qx_clock_due(qxp_clock(), m_next_nag)) {
      if (getPin(kButton)->getValueFloat() != 0.0f) getPin(kButton)->setValueFloat(0.0f);
      m_state = kWaiting;
      m_next_nag = qx_clock_deadline(qxp_clock(), m_nag_period);
    }

    if (m_flashing == 1 && qx_clock_due(qxp_clock(), m_next_flash)) {
      getPin(kSupplement)->setValueFloat(static_cast<float>(m_phase));
      m_phase = m_phase == 1 ? 0 : 1;
      ScheduleFlash();
    }
  }

 private:
  void Show() {
    getPin(kBlanket)->setValueFloat(1.0f);
    getPin(kOnOff)->setValueInt(1);
    getPin(kSupplement)->setValueFloat(0.0f);
    m_phase = 1;
    m_flashing = 1;
    m_state = kButtonShow;
    ScheduleFlash();
    WriteDismiss(1.0f);
  }

  void Hide() {
    getPin(kBlanket)->setValueFloat(0.0f);
    getPin(kSupplement)->setValueFloat(0.0f);
    getPin(kOnOff)->setValueInt(0);
    m_flashing = 0;
    m_state = kWaiting;
    m_next_nag = qx_clock_deadline(qxp_clock(), m_nag_period);
    WriteDismiss(0.0f);
  }

  // The clock is taken before "FLASH TIME (MS)" is read; the time is read afresh at every use.
  void ScheduleFlash() {
    const int32_t now = qxp_clock();
    m_next_flash = qx_clock_deadline(now, getPin(kFlashTime)->getValueInt());
  }

  // The module's own "Dismiss Button" writes must not dismiss.
  void WriteDismiss(float value) {
    m_busy = 1;
    getPin(kDismiss)->setValueFloat(value);
    m_busy = 0;
  }

  int m_flashing = 0;  // 1 while "Supplement" flashes
  int m_phase = 1;     // the value "Supplement" takes at the next flash step
  int32_t m_next_flash = 0;
  int32_t m_next_nag = 0;  // start (waiting) or end (nagging) of the periodic show
  int32_t m_nag_period = 0;
  int32_t m_nag_time = 0;
  int m_state = kWaiting;
  int m_busy = 0;
};

}  // namespace

QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "aboutflash", nullptr, QX_FIRST_MAKER_ABOUT,
                              nullptr))

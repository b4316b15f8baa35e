// The directional text relay of wordrelay and wordgate: "MODE" 0 passes a new "INPUT" text to
// "OUTPUT", "MODE" 1 a new "OUTPUT" text back to "INPUT". Each pass starts a time-out of
// "TIMEOUT" idle calls, at whose end the pin that "MODE" then names receives the fallback text.
#pragma once

#include <string>

#include "QXGuiTemplate.h"
#include "idle_ticks.h"

// The relay's four panel pins, in answer order (rows of a QXPinRow table).
#define QX_TEXT_RELAY_PIN_ROWS                                                                      \
  {"INPUT", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},                            \
      {"OUTPUT", DR_OUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION},                         \
      {"MODE", DR_INPUT, DT_CHOICE, nullptr, "Left 2 Right=0,Right 2 Left=1", IO_UI_COMMUNICATION}, \
  {                                                                                                 \
    "TIMEOUT", DR_INPUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION                            \
  }

class QxTextRelayGui : public QXGuiTemplate {
 public:
  enum { kInput = 0, kOutput = 1, kMode = 2, kTimeOut = 3 };

  using QXGuiTemplate::QXGuiTemplate;

  void OnGuiPinValueChange(QxGuiPin* pin) override {
    if (m_busy == 1) return;  // the echo of the module's own write
    switch (pin->getIndex()) {
      case kInput:
        if (getPin(kMode)->getValueInt() == 0) Pass(kInput, kOutput);
        break;
      case kOutput:
        if (getPin(kMode)->getValueInt() == 1) Pass(kOutput, kInput);
        break;
      default:
        OtherPinChanged(pin->getIndex());
        break;
    }
  }

 protected:
  // The text written at the end of a time-out.
  virtual std::string Fallback() = 0;
  // A notification of a pin past the relay's own four.
  virtual void OtherPinChanged(int) {}

  // A "TIMEOUT" of 0 or less stops idle calls and leaves the passed text.
  void Idle() override {
    if (getPin(kTimeOut)->getValueInt() <= 0) {
      SetIdle(false);
      return;
    }
    qx_count_tick(m_ticks);
    if (m_ticks < getPin(kTimeOut)->getValueInt()) return;
    const int mode = getPin(kMode)->getValueInt();
    if (mode == 0 || mode == 1) Write(mode == 0 ? kOutput : kInput, Fallback());
    SetIdle(false);
  }

 private:
  void Pass(int from, int to) {
    m_busy = 1;
    const std::string text = getPin(from)->getValueText();  // before the handle is re-aimed
    getPin(to)->setValueText(text);
    m_ticks = 0;
    SetIdle(true);
    m_busy = 0;
  }

  void Write(int to, const std::string& text) {
    m_busy = 1;
    getPin(to)->setValueText(text);
    m_busy = 0;
  }

  int m_busy = 0;
  int m_ticks = 0;  // idle calls since the last pass
};

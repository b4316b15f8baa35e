// The GUI part of the second maker's panel arithmetic (productof, differenceof): one result of two
// panel floats, "Input 1" and "Input 2", written to both "Output" pins on every pin notice, at
// every Initialise and when an input is disconnected (that input is set to 0 first). The four pins
// are added at run time on a new instance.
#pragma once

#include "QXGUI_base.h"
#include "QXGuiTemplate.h"
#include "number_text.h"

// `Op` gives the result of (Input 1, Input 2) in double precision; it is stored as a 32-bit float
// rounded to nearest (a result past the float range becomes an infinity).
template <double (*Op)(double, double)>
class QXPanelArithmeticGui : public QXGUI_base {
 public:
  QXPanelArithmeticGui(QXGuiHostCallback callback, void* host_ptr)
      : QXGUI_base(callback, host_ptr), m_guard(0) {}

  void Initialise(bool flag) override {
    if (!flag) {
      AddGuiPlug(DT_FLOAT32, DR_INPUT, "Input 1");
      AddGuiPlug(DT_FLOAT32, DR_INPUT, "Input 2");
      AddGuiPlug(DT_FLOAT32, DR_INPUT, "Output");
      AddGuiPlug(DT_FLOAT32, DR_OUT, "Output");
    }
    compute();
  }

  void OnGuiPinValueChange(QxGuiPin*) override { compute(); }

  // The write of 0 is not guarded: its echo computes once inside the write, and the computation
  // after it runs again with the same inputs.
  void OnDisconnect(int pin) override {
    if (pin != kInput1 && pin != kInput2) return;
    getPin(pin)->setValueFloat(0.0f);
    compute();
  }

 private:
  enum : int { kInput1 = 0, kInput2 = 1, kOutputIn = 2, kOutputOut = 3 };

  void compute() {
    if (m_guard >= 1) return;  // the echoes of the two writes end here
    QxEchoGuard guard(m_guard);
    const float a = getPin(kInput1)->getValueFloat();
    const float b = getPin(kInput2)->getValueFloat();
    const float r = qx_to_float(Op(a, b));
    getPin(kOutputIn)->setValueFloat(r);
    getPin(kOutputOut)->setValueFloat(r);
  }

  int m_guard;  // echo guard in counter form
};

// The DSP part of the third maker's text transfer modules: it asks to sleep on every block and
// works only when one of its pins reports a state, by sending a text out of a DSP text pin.
#pragma once

#include "QXModule_base.h"
#include "pin_state.h"
#include "qx_pin_table.h"

class QXTextTransferDsp : public QXModule_base {
 public:
  using QXModule_base::QXModule_base;

  // Installs the sleeping process, opens the pins, then offers the empty text on the member the
  // module keeps for its outgoing side.
  void open() override {
    setSubProcess<&QXTextTransferDsp::sleep_process>();
    QXModule_base::open();
    openedText() = emptyText();
  }

  void sleep_process(int32_t, int32_t) { CallHost(HOST_SLEEP, 0, 0, nullptr, 0.0f); }

 protected:
  // The member that open sets to the empty text.
  virtual char*& openedText() = 0;

  // HOST_SET_OUTPUT_TEXT of DSP pin `id`; the host copies the text during the call. A pin the
  // host did not create is sent nothing.
  void sendText(int32_t id, char* text) {
    if (qx_has_pin(*this, id)) CallHost(HOST_SET_OUTPUT_TEXT, id, 0, text, 0.0f);
  }

  // The deliverable's one static empty text.
  static char* emptyText() {
    static char empty[1] = {0};
    return empty;
  }
};

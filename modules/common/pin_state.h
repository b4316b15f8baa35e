// Stream states an audio module sends for its own output pins.
#pragma once

#include <stdint.h>

#include "QXModule_base.h"

// Tells the host the stream state of DSP pin `id` from sample clock `clock` on. A pin the host
// did not create (its pin count ran short of the table) is skipped, so a fixed or computed id
// never reaches past m_pins.
inline void qx_send_state_at(QXModule_base& module, int id, state_type state, uint32_t clock) {
  if (id >= 0 && id < module.getPinCount()) module.getPin(id)->TransmitStatusChange(clock, state);
}

// The same at the current sample clock (asked before the pin is looked up).
inline void qx_send_state(QXModule_base& module, int id, state_type state) {
  qx_send_state_at(module, id, state, module.SampleClock());
}

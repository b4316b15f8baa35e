// The DSP pins the host created, and the stream states an audio module sends for its own outputs.
#pragma once

#include <stdint.h>

#include "QXModule_base.h"

// True when the host created DSP pin `id`. When its pin count runs short of the table, the
// surplus declarations get no QXPin and the members bound to them are never set: a module must
// neither name such a pin to the host nor touch its buffer.
inline bool qx_has_pin(const QXModule_base& module, int id) {
  return id >= 0 && id < module.getPinCount();
}

// Installs process function F when the host created DSP pin `needed` (the highest pin F touches),
// else the idle process: a part short of the pins its work needs does nothing.
template <auto F>
void qx_set_process_with(QXModule_base& module, int needed) {
  module.setSubProcess(qx_has_pin(module, needed)
                           ? my_delegate::of<F>()
                           : my_delegate::of<&QXModule_base::process_idle>());
}

// After the base open: the idle process when the host did not create DSP pin `needed`.
inline void qx_idle_without_pin(QXModule_base& module, int needed) {
  if (!qx_has_pin(module, needed)) {
    module.setSubProcess(my_delegate::of<&QXModule_base::process_idle>());
  }
}

// An input's state as one of the three states, for a module that passes it on: a value the host
// sent above ST_STREAMING counts as streaming, one below ST_STATIC as static, as the comparisons
// of the modules take them. The host hears no state it does not know.
inline state_type qx_known_state(state_type s) {
  return s > ST_STREAMING ? ST_STREAMING : s < ST_STATIC ? ST_STATIC : s;
}

// Tells the host the stream state of DSP pin `id` from sample clock `clock` on. A pin the host
// did not create is skipped, so a fixed or computed id never reaches past m_pins.
inline void qx_send_state_at(QXModule_base& module, int id, state_type state, uint32_t clock) {
  if (qx_has_pin(module, id)) module.getPin(id)->TransmitStatusChange(clock, state);
}

// The same at the current sample clock (asked before the pin is looked up).
inline void qx_send_state(QXModule_base& module, int id, state_type state) {
  qx_send_state_at(module, id, state, module.SampleClock());
}

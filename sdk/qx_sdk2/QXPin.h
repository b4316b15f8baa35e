// QXPin: one DSP-side pin, bound to a member of its module object or to storage of its own.
#pragma once

#include "qx_records.h"

class QXModule_base;

class QXPin {
 public:
  QXPin() = default;
  virtual ~QXPin() = default;

  // Binds the pin; called once per element by QXModule_base::open.
  void Init(QXModule_base* module, int id, EPlugDataType type, void* variable);

  // Tells the host the stream state of this output from sample clock `clock` on. The pin's own
  // state (an input's, as the host delivers it) is not changed.
  void TransmitStatusChange(uint32_t clock, state_type state);
  void TransmitMIDI(uint32_t sampleclock, uint32_t message);
  // A new input state from the host: OnPlugStateChange sees it; ST_ONE_CHANGE lasts only for that
  // call and the pin counts as static afterwards, whether the call returns or throws.
  void OnStatusUpdate(state_type state);
  bool IsConnected();
  // The sample of a DT_FSAMPLE pin at the current sample clock; 0 when the clock lies outside
  // the block the buffer holds or the pin carries no samples.
  float getValue();

  int getPinID() const { return m_pin_id; }
  QXModule_base* getModule() const { return m_module; }
  state_type getStatus() const { return m_status; }
  // Where the pin's value lives: the bound member, the pin's own slot, or null.
  void* getVariablePtr() const { return m_variable_ptr; }
  EPlugDataType getDataType() const { return m_datatype; }

 private:
  void* m_variable_ptr = nullptr;
  QXModule_base* m_module = nullptr;
  int m_pin_id = 0;
  state_type m_status = ST_STATIC;
  EPlugDataType m_datatype = DT_STRING;
  // The pin's own storage when no member is bound: a 16-bit value, one byte, a 32-bit value or
  // the address of a DT_FSAMPLE pin's buffer.
  union {
    int16_t choice;
    uint8_t boolean;
    int32_t integer;
    float real;
    float* samples;
  } m_value_slot = {};
};

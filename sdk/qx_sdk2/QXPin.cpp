#include "QXPin.h"

#include "QXModule_base.h"
#include "qx_check.h"

void QXPin::Init(QXModule_base* module, int id, EPlugDataType type, void* variable) {
  m_module = module;
  m_pin_id = id;
  m_datatype = type;
  m_variable_ptr = variable;
  m_status = ST_STATIC;
  m_value_slot = {};
  if (variable != nullptr) return;  // the module member is the pin's storage
  switch (type) {
    case DT_CHOICE:
      m_value_slot.choice = 0;
      m_variable_ptr = &m_value_slot.choice;
      break;
    case DT_BOOLEAN:
      m_value_slot.boolean = 0;
      m_variable_ptr = &m_value_slot.boolean;
      break;
    case DT_FSAMPLE:
      // The host is asked for the buffer only here; later reads go through the stored pointer.
      m_value_slot.samples =
          reinterpret_cast<float*>(module->CallHost(HOST_GET_PIN_BUFFER, id, 0, nullptr, 0.0f));
      m_variable_ptr = &m_value_slot.samples;  // a buffer pointer, as a bound member would be
      break;
    case DT_FLOAT32:
      m_value_slot.real = 0.0f;
      m_variable_ptr = &m_value_slot.real;
      break;
    case DT_INT32:
      m_value_slot.integer = 0;
      m_variable_ptr = &m_value_slot.integer;
      break;
    default:  // texts and unknown types get no storage
      break;
  }
}

void QXPin::TransmitStatusChange(uint32_t clock, state_type state) {
  // The clock travels as a number inside the pointer argument; it is not an address.
  m_module->CallHost(HOST_PIN_STATUS, m_pin_id, state,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(clock)), 0.0f);
}

void QXPin::TransmitMIDI(uint32_t sampleclock, uint32_t message) {
  QX_CHECK(sampleclock >= m_module->SampleClock());
  m_module->CallHost(HOST_SEND_MIDI, m_pin_id, static_cast<int32_t>(message),
                     reinterpret_cast<void*>(static_cast<uintptr_t>(sampleclock)), 0.0f);
}

void QXPin::OnStatusUpdate(state_type state) {
  m_status = state;
  // A one-change state ends with the handler, also when the handler throws.
  struct OneChangeEnd {
    QXPin& pin;
    bool one_change;
    ~OneChangeEnd() {
      if (one_change) pin.m_status = ST_STATIC;
    }
  } end{*this, state == ST_ONE_CHANGE};
  m_module->OnPlugStateChange(this);
}

bool QXPin::IsConnected() {
  return m_module->CallHost(HOST_IS_PIN_CONNECTED, m_pin_id, 0, nullptr, 0.0f) != 0;
}

float QXPin::getValue() {
  QX_CHECK(m_datatype == DT_FSAMPLE);
  const uint32_t start = static_cast<uint32_t>(
      m_module->CallHost(HOST_GET_BLOCK_START_CLOCK, m_pin_id, 0, nullptr, 0.0f));
  const uint32_t now = m_module->SampleClock();
  if (m_datatype != DT_FSAMPLE || m_variable_ptr == nullptr) return 0.0f;
  const float* samples = *static_cast<float* const*>(m_variable_ptr);
  // A block size of 0 or less holds no clock: then there is no sample to read.
  const int32_t block = m_module->getBlockSize();
  // Unsigned subtraction lets one test cover both ends: with start 1000 and block 64, clock 1010
  // gives k = 10, while clock 990 wraps to 4294967286 and is rejected. A clock that wrapped past
  // zero since the start still gives the right offset.
  const uint32_t k = now - start;
  if (samples == nullptr || block <= 0 || k >= static_cast<uint32_t>(block)) return 0.0f;
  return samples[k];
}

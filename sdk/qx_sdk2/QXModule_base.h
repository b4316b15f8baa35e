// QXModule_base: base class of every DSP part. Owns the DSP interface record, turns the host's
// dispatcher opcodes into virtual calls, creates and binds the DSP-side pins at open, keeps the
// current process function and delivers timed events. The order of the virtual operations is part
// of the interface.
#pragma once

#include "QXPin.h"
#include "my_delegate.h"
#include "qx_opcodes.h"
#include "qx_records.h"

class QXModule_base {
 public:
  QXModule_base(QXHostCallback callback, void* host_ptr);

  // Virtual operations, in slot order.
  virtual ~QXModule_base();
  virtual void OnPlugStateChange(QXPin* pin);
  virtual void HandleEvent(QxEvent* e);
  virtual intptr_t dispatcher(int32_t opcode, intptr_t index, intptr_t value, void* ptr, float opt);
  virtual void open();
  virtual void close();
  virtual void OnInputStatusChange(int pin, state_type state);  // never called by the SDK
  virtual void setSampleRate(float rate);
  virtual void setBlockSize(int32_t size);
  virtual float getSampleRate();
  virtual int32_t getBlockSize();
  virtual bool getPinProperties(int32_t index, QXPinProperties* properties);
  virtual bool getName(char* name);      // not dispatched
  virtual bool getUniqueId(char* name);  // not dispatched
  virtual void Resume();
  virtual void VoiceReset(int voice);
  virtual void OnMidiData(uint32_t time_stamp, uint32_t message, int16_t extra);
  virtual void OnGuiNotify(int value, int index, void* ptr);

  // Element `id` of m_pins. Callers keep ids below getPinCount().
  QXPin* getPin(int id);
  // The number of QXPins open() created (0 before open).
  int getPinCount() const { return m_pin_count; }

  // The only way back to the host: 0 when there is no callback.
  intptr_t CallHost(int32_t opcode, intptr_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
  uint32_t SampleClock();
  // Zeroes the record, then asks getPinProperties.
  bool getPinProperties_clean(int32_t index, QXPinProperties* properties);

  // Queues a call of member function F on this object at sample clock `clock`.
  template <auto F>
  void RunDelayed(uint32_t clock) {
    AddEvent(clock, EVT_RUN_DELAYED, 0, 0,
             reinterpret_cast<void*>(reinterpret_cast<intptr_t>(qx_delayed_entry<F>())));
  }
  void AddEvent(uint32_t p_time_stamp, int kind, int value1, int value2, void* ptr);

  // Installs process function F (a member of a class deriving QXModule_base).
  template <auto F>
  void setSubProcess() {
    setSubProcess(my_delegate::of<F>());
  }
  // Installs `f`; tells the host (HOST_PROCESS_CHANGED) only when it differs from the current.
  void setSubProcess(const my_delegate& f);
  const my_delegate& getSubProcess() const { return m_sub_process; }

  // The event entry the host finds in the record.
  static void QX_CALL private_HandleEvent(void* object, QxEvent* e);
  QXMod_struct_base2* getAeffect() { return &m_aeffect; }

  // The default process function: does nothing.
  void process_idle(int32_t buffer_offset, int32_t sample_count);

 protected:
  QXHostCallback host_callback;
  QXMod_struct_base2 m_aeffect;
  float m_sample_rate;
  int32_t m_block_size;
  QXPin* m_pins;  // allocated with its element count; null until open
  my_delegate m_sub_process;

 private:
  int m_pin_count = 0;
};

// The dispatcher entry of the DSP record: calls the object's virtual dispatcher.
intptr_t QX_CALL dispatchEffectClass(QXMod_struct_base2* record, int32_t opcode, intptr_t index,
                                     intptr_t value, void* ptr, float opt);

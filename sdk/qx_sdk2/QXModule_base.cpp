#include "QXModule_base.h"

#include <stdint.h>
#include <string.h>

#include <new>

#include "qx_check.h"
#include "qx_maker.h"

namespace {

// One record per deliverable, shared by all its instances: it holds the values of the instance
// that asked last.
QXProcessInfo info;

bool has_dsp_pin(const QXPinProperties& p) {
  return (p.flags & IO_UI_COMMUNICATION) == 0 || (p.flags & IO_ALSO_DSP) != 0;
}

}  // namespace

// No C++ exception crosses into the host: a call whose handler throws answers 0, and the part
// stays as the handler left it.
intptr_t QX_CALL dispatchEffectClass(QXMod_struct_base2* record, int32_t opcode, intptr_t index,
                                     intptr_t value, void* ptr, float opt) {
  try {
    return static_cast<QXModule_base*>(record->object_ptr)
        ->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

QXModule_base::QXModule_base(QXHostCallback callback, void* host_ptr)
    : host_callback(callback), m_pins(nullptr) {
  memset(&m_aeffect, 0, sizeof(m_aeffect));
  m_aeffect.block_magic = QX_DSP_MAGIC;
  m_sub_process = my_delegate::of<&QXModule_base::process_idle>();
  m_aeffect.process_entry = m_sub_process.entry();
  m_aeffect.event_entry = &QXModule_base::private_HandleEvent;
  m_aeffect.dispatcher_entry = &dispatchEffectClass;
  m_aeffect.host_ptr = host_ptr;
  m_aeffect.object_ptr = this;
  m_aeffect.block_version = QX_RECORD_VERSION;
  m_sample_rate = 44100.0f;
  m_block_size = 1024;
}

QXModule_base::~QXModule_base() { delete[] m_pins; }

void QXModule_base::OnPlugStateChange(QXPin*) {}

void QXModule_base::HandleEvent(QxEvent* e) {
  QX_CHECK(e->time_stamp == SampleClock());
  switch (e->event_kind) {
    case EVT_PIN_STATUS: {
      // An id outside the pins open() created (or before open) names no pin: ignored.
      const intptr_t id = e->ptr_value;
      if (id >= 0 && id < m_pin_count) {
        getPin(static_cast<int>(id))->OnStatusUpdate(static_cast<state_type>(e->int_value1));
      }
      break;
    }
    case EVT_MIDI: {
      const int32_t low = e->int_value2 & 0xFFFF;
      OnMidiData(e->time_stamp, static_cast<uint32_t>(e->int_value1),
                 static_cast<int16_t>(low >= 0x8000 ? low - 0x10000 : low));
      break;
    }
    case EVT_RUN_DELAYED:
      if (e->ptr_value != 0) {
        reinterpret_cast<QXDelayedEntry>(e->ptr_value)(this);
      }
      break;
    default:  // EVT_RESERVED_6 and unknown kinds
      break;
  }
}

intptr_t QXModule_base::dispatcher(int32_t opcode, intptr_t index, intptr_t value, void* ptr,
                                   float opt) {
  switch (opcode) {
    case MOD_OPEN:
      open();
      return 0;
    case MOD_CLOSE:
      // The host forgets the part whatever close() does, so the part goes in any case.
      try {
        close();
      } catch (...) {
      }
      delete this;
      return 1;
    case MOD_SET_SAMPLE_RATE:
      setSampleRate(opt);
      return 0;
    case MOD_SET_BLOCK_SIZE:
      setBlockSize(static_cast<int32_t>(value));
      return 0;
    case MOD_GET_PIN_PROPERTIES: {
      const bool found =
          getPinProperties(static_cast<int32_t>(index), static_cast<QXPinProperties*>(ptr));
      // The condition text is what a failed check reports: keep it as it stands.
      // clang-format off
      QX_CHECK((((QXPinProperties*)ptr)->flags & IO_PATCH_STORE) == 0 || (((QXPinProperties*)ptr)->flags & IO_PRIVATE) != 0 || ((QXPinProperties*)ptr)->direction == DR_OUT || ( ( (QXPinProperties*)ptr)->flags & IO_UI_COMMUNICATION) != 0);  // NOLINT
      // clang-format on
      return found ? 1 : 0;
    }
    case MOD_RETIRED_7:
    case MOD_RETIRED_10:
      QX_CHECK(false);
      return 0;
    case MOD_RESUME:
      Resume();
      if (index > 0) {
        VoiceReset(static_cast<int>(index));
      }
      return 0;
    case MOD_GUI_NOTIFY:
      OnGuiNotify(static_cast<int>(value), static_cast<int>(index), ptr);
      return 0;
    case MOD_GET_PROCESS_INFO:
      info.one = 1;
      info.reference_size =
          qx_sdk_variant.info_reference_size * static_cast<int32_t>(sizeof(void*)) / 4;
      info.reference = &m_sub_process;
      info.layout_code = qx_sdk_variant.info_layout_code;
      return reinterpret_cast<intptr_t>(&info);
    default:
      return 0;
  }
}

void QXModule_base::open() {
  // A second open replaces the pins of the first: their array is freed first.
  delete[] m_pins;
  m_pins = nullptr;
  m_pin_count = 0;
  // A count the ids cannot number, or whose array cannot be had, gives no pins: no exception
  // leaves through the interface.
  const int64_t reported = CallHost(HOST_GET_PIN_COUNT);
  intptr_t n = reported > INT32_MAX ? 0 : static_cast<intptr_t>(reported);
  if (n > 0) {
    m_pins = new (std::nothrow) QXPin[static_cast<size_t>(n)];
    if (m_pins == nullptr) n = 0;
  }
  QXPinProperties p;
  int32_t i = 0;  // declared pin index
  int c = 0;      // DSP pin id
  for (;;) {
    if (!getPinProperties_clean(i, &p)) break;
    if (c >= n) break;
    if (has_dsp_pin(p)) {
      m_pins[c].Init(this, c, static_cast<EPlugDataType>(p.pin_type), p.variable_ptr);
      ++c;
    }
    ++i;
  }
  // The last pin handled may repeat for every further pin the host reports.
  if (i > 0) {
    getPinProperties_clean(i - 1, &p);
    if (has_dsp_pin(p) && (p.flags & IO_AUTO_REPEAT) != 0) {
      for (; c < n; ++c) {
        m_pins[c].Init(this, c, static_cast<EPlugDataType>(p.pin_type), nullptr);
      }
    }
  }
  m_pin_count = c;
}

void QXModule_base::close() {}
void QXModule_base::OnInputStatusChange(int, state_type) {}
void QXModule_base::setSampleRate(float rate) { m_sample_rate = rate; }
void QXModule_base::setBlockSize(int32_t size) { m_block_size = size; }
float QXModule_base::getSampleRate() { return m_sample_rate; }
int32_t QXModule_base::getBlockSize() { return m_block_size; }
bool QXModule_base::getPinProperties(int32_t, QXPinProperties*) { return false; }
bool QXModule_base::getName(char*) { return false; }
bool QXModule_base::getUniqueId(char*) { return false; }
void QXModule_base::Resume() {}
void QXModule_base::VoiceReset(int) {}
void QXModule_base::OnMidiData(uint32_t, uint32_t, int16_t) {}
void QXModule_base::OnGuiNotify(int, int, void*) {}

QXPin* QXModule_base::getPin(int id) {
  QX_CHECK(m_pins != 0);
  return &m_pins[id];
}

intptr_t QXModule_base::CallHost(int32_t opcode, intptr_t index, intptr_t value, void* ptr,
                                 float opt) {
  if (host_callback == nullptr) return 0;
  return host_callback(&m_aeffect, opcode, index, value, ptr, opt);
}

uint32_t QXModule_base::SampleClock() {
  return static_cast<uint32_t>(CallHost(HOST_SAMPLE_CLOCK, 0, 0, nullptr, 0.0f));
}

bool QXModule_base::getPinProperties_clean(int32_t index, QXPinProperties* properties) {
  memset(properties, 0, sizeof(*properties));
  return getPinProperties(index, properties);
}

void QXModule_base::AddEvent(uint32_t p_time_stamp, int kind, int value1, int value2, void* ptr) {
  QX_CHECK(p_time_stamp >= SampleClock());
  QxEvent event{p_time_stamp, kind, value1, value2, reinterpret_cast<intptr_t>(ptr), nullptr};
  CallHost(HOST_ADD_EVENT, 0, 0, &event, 0.0f);
}

void QXModule_base::setSubProcess(const my_delegate& f) {
  if (f == m_sub_process) return;
  m_sub_process = f;
  // A null process function still leaves the host an entry to call.
  m_aeffect.process_entry =
      f.entry() != nullptr ? f.entry() : my_delegate::of<&QXModule_base::process_idle>().entry();
  CallHost(HOST_PROCESS_CHANGED, 0, 0, nullptr, 0.0f);
}

// An event whose handler throws is dropped there; the exception stays inside the part.
void QX_CALL QXModule_base::private_HandleEvent(void* object, QxEvent* e) {
  try {
    static_cast<QXModule_base*>(object)->HandleEvent(e);
  } catch (...) {
  }
}

void QXModule_base::process_idle(int32_t, int32_t) {}

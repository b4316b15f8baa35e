// Quaxel module interface: the plain records that cross the boundary. Word sizes and the calling
// convention are set out in qx_types.h; on a 32-bit target the offsets below are asserted.
#pragma once

#include <stddef.h>

#include "qx_types.h"

struct QxEvent;

// Entries the host finds in the DSP record. All are called by the host only.
typedef intptr_t(QX_CALL* QXDspDispatcherEntry)(QXMod_struct_base2* record, int32_t opcode,
                                                intptr_t index, intptr_t value, void* ptr,
                                                float opt);
typedef void(QX_CALL* QXProcessEntry)(void* object, int32_t buffer_offset, int32_t sample_count);
typedef void(QX_CALL* QXEventEntry)(void* object, QxEvent* event);
typedef intptr_t(QX_CALL* QXGuiDispatcherEntry)(QXGUI_struct_base* record, int32_t opcode,
                                                intptr_t index, intptr_t value, void* ptr,
                                                float opt);

// The DSP part's interface record: embedded in every QXModule_base, zeroed and filled by its
// constructor; valid from makeModule until MOD_CLOSE returns. Written by the module only.
struct QXMod_struct_base2 {
  int32_t block_magic;                    // QX_DSP_MAGIC
  int32_t block_version;                  // QX_RECORD_VERSION
  void* host_ptr;                         // the host pointer given to makeModule; never read
  void* object_ptr;                       // the module object (QXModule_base)
  int32_t reserved1;                      // 0
  QXDspDispatcherEntry dispatcher_entry;  // called with this record and the five arguments
  QXProcessEntry process_entry;  // current process function, fn(object_ptr, offset, count) once
                                 // a block; re-read by the host after HOST_PROCESS_CHANGED
  QXEventEntry event_entry;      // fn(object_ptr, event) at each event's sample clock
  int32_t reserved2[4];          // 0
};

// The GUI part's interface record (fields in another order than the DSP record's): embedded in
// every QXGUI_base, zeroed and filled by its constructor; valid until GUI_CLOSE returns.
struct QXGUI_struct_base {
  int32_t block_magic;                    // QX_GUI_MAGIC
  int32_t block_version;                  // QX_RECORD_VERSION
  QXGuiDispatcherEntry dispatcher_entry;  // called with this record and the five arguments
  void* host_ptr;                         // the host pointer given to makeModule
  void* object_ptr;                       // the GUI object (QXGUI_base)
  int32_t reserved[5];                    // 0
};

// Description of one module type, filled by getModuleProperties into a record the host owns.
// A deliverable writes only the fields its maker's entry variant names; the rest keep what the
// host put there. The texts are static and live while the deliverable is loaded.
struct QXModuleProperties {
  const char* module_name;  // the name the host shows
  const char* unique_id;    // unique among all module types
  const char* about_text;   // the module's description
  int32_t module_flags;     // 512 where written
  int32_t extra_flags;      // 256 where written
  int32_t sdk_revision;     // 2230, 2210 or 2190
};

// Description of one pin, filled by a module's getPinProperties. Whoever asks passes an all-zero
// record; the module writes only the fields that are not 0 for its pin.
struct QXPinProperties {
  void* variable_ptr;        // module member bound to the pin, or 0. The host writes an input's
                             // value there (DT_FSAMPLE: a float* it points at the pin's buffer)
                             // and reads an output's value from there
  int32_t direction;         // EDirection
  int32_t pin_type;          // EPlugDataType
  const char* pin_name;      // text
  const char* default_text;  // text of the default value, or 0
  const char* type_extra;    // choice list of a DT_CHOICE pin, or a range text, or 0
  int32_t flags;             // IO_* pin flags
  int32_t reserved;          // 0
};

// Kinds of QxEvent.
enum : int32_t {
  EVT_PIN_STATUS = 0,    // ptr_value = DSP pin id, int_value1 = the new state_type
  EVT_MIDI = 2,          // int_value1 = message, low 16 bits of int_value2 = extra (signed)
  EVT_RESERVED_6 = 6,    // ignored
  EVT_RUN_DELAYED = 21,  // ptr_value = token of a delayed call (QXModule_base::RunDelayed)
};

// A timed event. A module builds one on its stack for HOST_ADD_EVENT and the host copies it
// during that call; the host passes one to event_entry when time_stamp comes due.
struct QxEvent {
  uint32_t time_stamp;  // sample clock at which the event is due
  int32_t event_kind;   // EVT_*
  int32_t int_value1;
  int32_t int_value2;
  intptr_t ptr_value;  // pointer-sized value, meaning by kind
  QxEvent* link;       // the host's list link; 0 when the module builds the event
};

// Answer to MOD_GET_PROCESS_INFO: one static record per deliverable, overwritten by each asking
// instance. Layout code 1002: the reference is the code word and a this-adjustment (2 words);
// layout code 0: the code word followed by three zero words (4 words).
struct QXProcessInfo {
  int32_t one;             // 1
  int32_t reference_size;  // bytes of the stored process-function reference
  void* reference;         // address of the asking instance's m_sub_process
  int32_t layout_code;     // 1002 or 0
};

#if INTPTR_MAX == INT32_MAX
// The host's 32-bit layout, byte for byte.
static_assert(sizeof(void*) == 4, "32-bit layout");
static_assert(sizeof(QXMod_struct_base2) == 48, "QXMod_struct_base2 is 48 bytes");
static_assert(offsetof(QXMod_struct_base2, block_magic) == 0, "");
static_assert(offsetof(QXMod_struct_base2, block_version) == 4, "");
static_assert(offsetof(QXMod_struct_base2, host_ptr) == 8, "");
static_assert(offsetof(QXMod_struct_base2, object_ptr) == 12, "");
static_assert(offsetof(QXMod_struct_base2, reserved1) == 16, "");
static_assert(offsetof(QXMod_struct_base2, dispatcher_entry) == 20, "");
static_assert(offsetof(QXMod_struct_base2, process_entry) == 24, "");
static_assert(offsetof(QXMod_struct_base2, event_entry) == 28, "");
static_assert(offsetof(QXMod_struct_base2, reserved2) == 32, "");

static_assert(sizeof(QXGUI_struct_base) == 40, "QXGUI_struct_base is 40 bytes");
static_assert(offsetof(QXGUI_struct_base, block_version) == 4, "");
static_assert(offsetof(QXGUI_struct_base, dispatcher_entry) == 8, "");
static_assert(offsetof(QXGUI_struct_base, host_ptr) == 12, "");
static_assert(offsetof(QXGUI_struct_base, object_ptr) == 16, "");
static_assert(offsetof(QXGUI_struct_base, reserved) == 20, "");

static_assert(sizeof(QXModuleProperties) == 24, "QXModuleProperties is 24 bytes");
static_assert(offsetof(QXModuleProperties, unique_id) == 4, "");
static_assert(offsetof(QXModuleProperties, about_text) == 8, "");
static_assert(offsetof(QXModuleProperties, module_flags) == 12, "");
static_assert(offsetof(QXModuleProperties, extra_flags) == 16, "");
static_assert(offsetof(QXModuleProperties, sdk_revision) == 20, "");

static_assert(sizeof(QXPinProperties) == 32, "QXPinProperties is 32 bytes");
static_assert(offsetof(QXPinProperties, direction) == 4, "");
static_assert(offsetof(QXPinProperties, pin_type) == 8, "");
static_assert(offsetof(QXPinProperties, pin_name) == 12, "");
static_assert(offsetof(QXPinProperties, default_text) == 16, "");
static_assert(offsetof(QXPinProperties, type_extra) == 20, "");
static_assert(offsetof(QXPinProperties, flags) == 24, "");
static_assert(offsetof(QXPinProperties, reserved) == 28, "");

static_assert(sizeof(QxEvent) == 24, "QxEvent is 24 bytes");
static_assert(offsetof(QxEvent, event_kind) == 4, "");
static_assert(offsetof(QxEvent, int_value1) == 8, "");
static_assert(offsetof(QxEvent, int_value2) == 12, "");
static_assert(offsetof(QxEvent, ptr_value) == 16, "");
static_assert(offsetof(QxEvent, link) == 20, "");

static_assert(sizeof(QXProcessInfo) == 16, "the process-information record is four words");
static_assert(offsetof(QXProcessInfo, reference) == 8, "");
static_assert(offsetof(QXProcessInfo, layout_code) == 12, "");
#endif

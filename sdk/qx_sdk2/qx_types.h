// Quaxel module interface: the scalar types, enumerations and flag words that cross the boundary
// between a host and a module file (.qxm).
//
// Word sizes. The host is a 32-bit Windows program: on a 32-bit target every record of
// qx_records.h is byte for byte the host's layout (little-endian, offsets checked there by
// static_assert). On a 64-bit build (tests, tools) the records keep their field order; a field that
// holds an address or a pointer-sized value (host_ptr, object_ptr, the three entries, the text
// fields, variable_ptr, ptr_value, link, the info record's address word) is pointer-sized, every
// other field stays a 32-bit integer, with natural alignment. Never use `long` for a 32-bit field:
// it is 64 bits on LP64 systems.
//
// The five-argument call. Every call between host and module, in both directions, carries
// (record, opcode, index, value, ptr, opt): opcode is 32-bit; index, value and the result are
// pointer-sized (intptr_t) because some opcodes pass an address there (GUIHOST_FIND_FILE passes
// the file name in index; the clone opcodes return records); ptr is a pointer; opt a 32-bit float.
// On 32-bit Windows every entry uses the C calling convention (QX_CALL).
//
// Wide texts (extra pin texts, file paths) are 16-bit units (char16_t) on every platform.
#pragma once

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define QX_CALL __cdecl
#else
#define QX_CALL
#endif

#if defined(_WIN32)
#define QX_EXPORT __declspec(dllexport)
#else
#define QX_EXPORT __attribute__((visibility("default")))
#endif

typedef char16_t qx_wchar;  // one unit of a wide text

struct QXMod_struct_base2;
struct QXGUI_struct_base;

// The DSP part's way back to the host. The host hands one callback to makeModule; a GUI part calls
// the same function with its QXGUI_struct_base* as first argument (the two types share one ABI),
// so a host tells the callers apart by the record's block_magic.
typedef intptr_t(QX_CALL* QXHostCallback)(QXMod_struct_base2* block, int32_t opcode, intptr_t index,
                                          intptr_t value, void* ptr, float opt);
// The GUI part's way back to the host.
typedef intptr_t(QX_CALL* QXGuiHostCallback)(QXGUI_struct_base* block, int32_t opcode,
                                             intptr_t index, intptr_t value, void* ptr, float opt);

// Pin data types, with the storage a DSP-side pin of that type has.
enum EPlugDataType : int32_t {
  DT_CHOICE = 0,   // one of the choices of type_extra; 16-bit integer
  DT_STRING = 1,   // text; no storage prepared by the SDK (2, 3 and 7 are accepted alike)
  DT_BOOLEAN = 4,  // bool; one byte
  DT_FSAMPLE = 5,  // audio or control-voltage stream; a float pointer to the sample buffer
  DT_FLOAT32 = 6,  // float value; 32-bit float
  DT_INT32 = 8,    // integer value; 32-bit integer
};

// Pin direction as declared to the host.
enum EDirection : int32_t {
  DR_INPUT = 0,
  DR_OUT = 1,
  DR_SETTING = 3,  // a setting of the module shown to the user, such as "Mode"
};

// Stream state of a DSP pin.
enum state_type : int32_t {
  ST_STATIC = 0,      // the stream does not change
  ST_ONE_CHANGE = 1,  // one change, after which the pin counts as static again
  ST_STREAMING = 2,   // the stream changes every sample
};

// Pin flags (QXPinProperties::flags).
enum : int32_t {
  IO_HOST_BIT2 = 0x4,           // passed to the host; the SDK does not read it
  IO_AUTO_REPEAT = 0x8,         // the last declared pin repeats for every further host pin
  IO_HOST_BIT6 = 0x40,          // passed on, not read
  IO_PRIVATE = 0x100,           // private pin
  IO_HOST_BIT9 = 0x200,         // passed on, not read
  IO_UI_COMMUNICATION = 0x400,  // a panel pin: no DSP-side pin unless IO_ALSO_DSP
  IO_HOST_BIT11 = 0x800,        // passed on, not read
  IO_ALSO_DSP = 0x8000,         // a panel pin that still gets a DSP-side pin
  IO_PATCH_STORE = 0x10000,     // the host stores the value with the patch
  IO_HOST_BIT17 = 0x20000,      // passed on, not read
};

// Module kinds: argument 2 of makeModule.
enum : int32_t {
  MODULE_KIND_DSP = 1,
  MODULE_KIND_GUI = 2,
};

// The four-character marks that begin the two interface records.
enum : int32_t {
  QX_DSP_MAGIC = 0x5158504C,  // "QXPL", bytes in memory "LPXQ"
  QX_GUI_MAGIC = 0x5158504D,  // "QXPM", bytes in memory "MPXQ"
  QX_RECORD_VERSION = 1,
};

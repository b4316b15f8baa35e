// Quaxel module interface: the two exports of every module file, under plain C names.
#pragma once

#include "qx_records.h"

// Describes module type `index`: 1 if the file has such a type, else 0. The host asks with
// 0, 1, 2, ... until it gets 0. Which fields are written is the maker's entry variant.
typedef int32_t(QX_CALL* QXGetModulePropertiesFn)(int32_t index, QXModuleProperties* properties);

// Creates one part of module type `index`: kind MODULE_KIND_DSP returns the new part's
// QXMod_struct_base2*, MODULE_KIND_GUI its QXGUI_struct_base*; null for an unknown index or kind,
// a type without a GUI part, or a failed allocation. The part lives until its close opcode.
typedef void*(QX_CALL* QXMakeModuleFn)(int32_t index, int32_t kind, QXHostCallback callback,
                                       void* host_ptr);

#define QX_EXPORT_NAME_PROPERTIES "getModuleProperties"
#define QX_EXPORT_NAME_MAKE "makeModule"

// QXModuleMain: the entry template every deliverable instantiates once, in its entry source:
//
//   QX_MODULE_MAIN(QX_MODULE_TYPE(Module, GuiModule, "name", "id", "about", "version"))
//
// One QX_MODULE_TYPE per module type, in index order; QX_DSP_MODULE_TYPE for a type without a
// GUI part. It defines the two exports and the deliverable's entry variant (from its maker, see
// qx_maker.h).
#pragma once

#include <new>

#include "QXGUI_base.h"
#include "QXModule_base.h"
#include "qx_entry.h"
#include "qx_maker.h"

// One module type of a deliverable.
struct QXModuleType {
  const char* module_name;
  const char* unique_id;  // null: the module name (the same static text)
  const char* about_text;
  const char* version_text;  // the second maker's formatted identifier uses it
  void* (*make_dsp)(QXHostCallback callback, void* host_ptr);
  void* (*make_gui)(QXHostCallback callback, void* host_ptr);  // null: no GUI part
};

// A part that cannot be made (no memory, or its constructor throws) is null to the host: no C++
// exception leaves makeModule.
template <class M>
void* qx_make_dsp(QXHostCallback callback, void* host_ptr) {
  try {
    M* module = new (std::nothrow) M(callback, host_ptr);
    return module != nullptr ? module->getAeffect() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

template <class G>
void* qx_make_gui(QXHostCallback callback, void* host_ptr) {
  // One callback serves both parts; the GUI part calls it with its own record.
  try {
    G* gui = new (std::nothrow) G(reinterpret_cast<QXGuiHostCallback>(callback), host_ptr);
    return gui != nullptr ? gui->getGuiStruct() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

// The shared bodies of the two exports.
int32_t qx_get_module_properties(const QXModuleType* types, int32_t count, int32_t index,
                                 QXModuleProperties* properties);
void* qx_make_module(const QXModuleType* types, int32_t count, int32_t index, int32_t kind,
                     QXHostCallback callback, void* host_ptr);

#define QX_MODULE_TYPE(Dsp, Gui, name, id, about, version) \
  QXModuleType { name, id, about, version, &qx_make_dsp<Dsp>, &qx_make_gui<Gui> }
#define QX_DSP_MODULE_TYPE(Dsp, name, id, about) \
  QXModuleType { name, id, about, nullptr, &qx_make_dsp<Dsp>, nullptr }

#define QX_MODULE_MAIN(...)                                                                        \
  const QXEntryVariant qx_sdk_variant = QX_MAKER_VARIANT;                                          \
  static const QXModuleType qx_module_types[] = {__VA_ARGS__};                                     \
  static constexpr int32_t qx_module_type_count =                                                  \
      static_cast<int32_t>(sizeof(qx_module_types) / sizeof(qx_module_types[0]));                  \
  extern "C" QX_EXPORT int32_t QX_CALL getModuleProperties(int32_t index,                          \
                                                           QXModuleProperties* properties) {       \
    return qx_get_module_properties(qx_module_types, qx_module_type_count, index, properties);     \
  }                                                                                                \
  extern "C" QX_EXPORT void* QX_CALL makeModule(int32_t index, int32_t kind,                       \
                                                QXHostCallback callback, void* host_ptr) {         \
    return qx_make_module(qx_module_types, qx_module_type_count, index, kind, callback, host_ptr); \
  }

/*
 * Answers the host's two requests against a deliverable's table of module types: describe the type
 * at an index, or make its DSP or GUI part. Both range-check the index first, and the maker's
 * variant decides which property fields get written.
 */
#include "QXModuleMain.h"

#include <stdio.h>

namespace {
// The second maker's formatted identifier, formatted again by every call for index 0.
char formatted_id[256];
}  // namespace

int32_t qx_get_module_properties(const QXModuleType* types, int32_t count, int32_t index,
                                 QXModuleProperties* properties) {
  const QXEntryVariant& v = qx_sdk_variant;
  if (v.revision_first) properties->sdk_revision = v.sdk_revision;
  // The host counts types by asking until it gets 0; the texts then stay as the host passed them.
  if (index < 0 || index >= count) return 0;
  const QXModuleType& type = types[index];
  properties->module_name = type.module_name;
  properties->unique_id = type.unique_id != nullptr ? type.unique_id : type.module_name;
  properties->about_text = type.about_text;
  if (v.revision_again) properties->sdk_revision = v.sdk_revision;
  if (v.write_module_flags) properties->module_flags = 512;
  if (v.write_extra_flags) properties->extra_flags = 256;
  if (v.formatted_id) {
    // Name "Gain" with version "1.2" gives "tolvern Gain 1.2+"; a null version gives "tolvern Gain
    // +". Text beyond 255 characters is cut.
    snprintf(formatted_id, sizeof(formatted_id), "tolvern %s %s+", type.module_name,
             type.version_text != nullptr ? type.version_text : "");
    properties->unique_id = formatted_id;
  }
  if (v.revision_with_flags) properties->sdk_revision = v.sdk_revision;
  return 1;
}

void* qx_make_module(const QXModuleType* types, int32_t count, int32_t index, int32_t kind,
                     QXHostCallback callback, void* host_ptr) {
  if (index < 0 || index >= count) return nullptr;
  const QXModuleType& type = types[index];
  switch (kind) {
    case MODULE_KIND_DSP:
      return type.make_dsp(callback, host_ptr);
    case MODULE_KIND_GUI:
      return type.make_gui != nullptr ? type.make_gui(callback, host_ptr) : nullptr;
    default:
      return nullptr;
  }
}

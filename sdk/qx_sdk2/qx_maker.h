// Entry variants of the four makers' groups. Every deliverable names its maker in its build
// declaration (QX_MAKER_<NAME>=1, and QX_REVISION for the second maker); the SDK reads the
// variant from qx_sdk_variant, which the deliverable's entry source defines (QXModuleMain.h).
#pragma once

#include <stdint.h>

struct QXEntryVariant {
  int32_t sdk_revision;         // 2230, 2210 or 2190
  bool revision_first;          // written before the index is tested (also for unknown indexes)
  bool revision_again;          // written once more with the texts (third maker)
  bool revision_with_flags;     // written only with the flag words (second maker's panel files)
  bool write_module_flags;      // module_flags := 512
  bool write_extra_flags;       // extra_flags := 256
  bool formatted_id;            // unique_id := "tolvern <name> <version>+" in a static buffer
  bool stub_opens_first;        // the panel stub opens its pins before installing its process
  int32_t info_reference_size;  // QXProcessInfo::reference_size on a 32-bit target
  int32_t info_layout_code;     // QXProcessInfo::layout_code
  bool static_pin_on_change;    // GUI_PIN_VALUE_CHANGE passes the shared static pin handle
};

namespace qx {
constexpr QXEntryVariant first_maker{2230,  true,  false, false, true, true,
                                     false, false, 8,     1002,  false};
constexpr QXEntryVariant peakstepper_entry{2230,  true,  false, false, false, false,
                                           false, false, 8,     1002,  false};
constexpr QXEntryVariant second_maker(int32_t revision) {
  return QXEntryVariant{revision, false, false, true, false,           true,
                        true,     true,  16,    0,    revision == 2190};
}
constexpr QXEntryVariant freqtocvstream_entry{2230,  true,  false, false, false, false,
                                              false, false, 16,    0,     false};
constexpr QXEntryVariant third_maker{2230,  true,  true, false, false, false,
                                     false, false, 16,   0,     false};
constexpr QXEntryVariant fourth_maker{2230,  true,  false, false, false, false,
                                      false, false, 16,    0,     false};
}  // namespace qx

// The variant of the deliverable this code is linked into.
extern const QXEntryVariant qx_sdk_variant;

#if defined(QX_MAKER_FIRST)
#define QX_MAKER_VARIANT qx::first_maker
#elif defined(QX_MAKER_PEAKSTEPPER)
#define QX_MAKER_VARIANT qx::peakstepper_entry
#elif defined(QX_MAKER_SECOND)
#define QX_MAKER_VARIANT qx::second_maker(QX_REVISION)
#elif defined(QX_MAKER_FREQTOCVSTREAM)
#define QX_MAKER_VARIANT qx::freqtocvstream_entry
#elif defined(QX_MAKER_THIRD)
#define QX_MAKER_VARIANT qx::third_maker
#elif defined(QX_MAKER_FOURTH)
#define QX_MAKER_VARIANT qx::fourth_maker
#endif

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
// Spells an entry variant out by name: each setter is named as the field it sets. A choice a
// variant does not name is off (the revision not written, no flag word, the module name as
// identifier, the stub's process installed before its pins open, a fresh pin handle for each
// change); every variant names both process-info values.
class EntryVariant {
 public:
  using V = QXEntryVariant;
  constexpr EntryVariant sdk_revision(int32_t r) const { return set(&V::sdk_revision, r); }
  constexpr EntryVariant revision_first(bool on = true) const {
    return set(&V::revision_first, on);
  }
  constexpr EntryVariant revision_again(bool on = true) const {
    return set(&V::revision_again, on);
  }
  constexpr EntryVariant revision_with_flags(bool on = true) const {
    return set(&V::revision_with_flags, on);
  }
  constexpr EntryVariant write_module_flags(bool on = true) const {
    return set(&V::write_module_flags, on);
  }
  constexpr EntryVariant write_extra_flags(bool on = true) const {
    return set(&V::write_extra_flags, on);
  }
  constexpr EntryVariant formatted_id(bool on = true) const { return set(&V::formatted_id, on); }
  constexpr EntryVariant stub_opens_first(bool on = true) const {
    return set(&V::stub_opens_first, on);
  }
  constexpr EntryVariant info_reference_size(int32_t n) const {
    return set(&V::info_reference_size, n);
  }
  constexpr EntryVariant info_layout_code(int32_t n) const { return set(&V::info_layout_code, n); }
  constexpr EntryVariant static_pin_on_change(bool on = true) const {
    return set(&V::static_pin_on_change, on);
  }
  constexpr operator QXEntryVariant() const { return m_variant; }

 private:
  template <typename T>
  constexpr EntryVariant set(T V::*field, T value) const {
    EntryVariant next = *this;
    next.m_variant.*field = value;
    return next;
  }

  QXEntryVariant m_variant{};
};

// The variants, grouped as the entry table reads: the revision and when it is written, the flag
// words, the identifier; then the stub's order, the process-info values and the pin handle.
// clang-format off
constexpr QXEntryVariant first_maker = EntryVariant()
    .sdk_revision(2230).revision_first()
    .write_module_flags().write_extra_flags()
    .info_reference_size(8).info_layout_code(1002);
constexpr QXEntryVariant peakstepper_entry = EntryVariant()
    .sdk_revision(2230).revision_first()
    .info_reference_size(8).info_layout_code(1002);
// Written only with the flag words, the revision stays out of the record for an index that names
// no type.
constexpr QXEntryVariant second_maker(int32_t revision) {
  return EntryVariant()
      .sdk_revision(revision).revision_with_flags()
      .write_extra_flags()
      .formatted_id()
      .stub_opens_first()
      .info_reference_size(16).info_layout_code(0)
      .static_pin_on_change(revision == 2190);
}
constexpr QXEntryVariant freqtocvstream_entry = EntryVariant()
    .sdk_revision(2230).revision_first()
    .info_reference_size(16).info_layout_code(0);
constexpr QXEntryVariant third_maker = EntryVariant()
    .sdk_revision(2230).revision_first().revision_again()
    .info_reference_size(16).info_layout_code(0);
constexpr QXEntryVariant fourth_maker = EntryVariant()
    .sdk_revision(2230).revision_first()
    .info_reference_size(16).info_layout_code(0);
// clang-format on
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

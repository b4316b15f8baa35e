// Checks every module test makes the same way: entry facts, pin tables, the panel-only stub.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx_host.h"

namespace qx_checks {

// A row of a pin table as a module declares it.
struct PinRow {
  const char* name;
  int32_t direction;
  int32_t type;
  const char* default_text;  // null: none
  const char* type_extra;    // null: none
  int32_t flags;
  bool bound;  // a member is bound (variable_ptr set)
};

inline void ExpectPinTable(const qx::Instance& m, const std::vector<PinRow>& rows) {
  const std::vector<qx::PinInfo>& pins = m.pins();
  ASSERT_EQ(pins.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("pin " + std::to_string(i));
    const PinRow& r = rows[i];
    const qx::PinInfo& p = pins[i];
    EXPECT_EQ(p.name, r.name);
    EXPECT_EQ(p.direction, r.direction);
    EXPECT_EQ(p.type, r.type);
    EXPECT_EQ(p.has_default, r.default_text != nullptr);
    if (r.default_text != nullptr) {
      EXPECT_EQ(p.default_text, r.default_text);
    }
    EXPECT_EQ(p.has_type_extra, r.type_extra != nullptr);
    if (r.type_extra != nullptr) {
      EXPECT_EQ(p.type_extra, r.type_extra);
    }
    EXPECT_EQ(p.flags, r.flags);
    EXPECT_EQ(p.variable_ptr != nullptr, r.bound);
    EXPECT_EQ(p.reserved, 0);
  }
}

// What every one-type deliverable's entry does past its type: getModuleProperties(1) returns false
// having written revision 2230, makeModule makes the DSP part of index 0 (and its GUI part where
// `has_gui`) and nothing for another index or kind.
inline void ExpectOneTypeMade(qx::Host& host, const std::string& path, bool has_gui) {
  const qx::Library& lib = host.load(path);
  const qx::TypeInfo past = lib.describe(1);
  EXPECT_FALSE(past.exists);
  EXPECT_TRUE(past.sdk_revision_written);
  EXPECT_EQ(past.sdk_revision, 2230);

  qx::Instance& m = host.add(path);
  EXPECT_TRUE(m.dsp().exists());
  EXPECT_EQ(m.gui().exists(), has_gui);
  EXPECT_EQ(lib.make(1, MODULE_KIND_DSP, nullptr, nullptr), nullptr);
  EXPECT_EQ(lib.make(0, 3, nullptr, nullptr), nullptr);
}

// The first maker's entry facts: one type, its id the module name (or `id` where it differs),
// 512 / 256, revision 2230 written before the index is tested; makeModule makes a DSP part and,
// where `has_gui`, a GUI part.
inline void ExpectFirstMakerEntry(const std::string& path, const std::string& name,
                                  const char* about, bool has_gui, const char* id = nullptr) {
  qx::Host host;
  const qx::Library& lib = host.load(path);
  ASSERT_EQ(lib.types().size(), 1u);
  const qx::TypeInfo& t = lib.types()[0];
  EXPECT_EQ(t.name, name);
  EXPECT_EQ(t.id, id != nullptr ? std::string(id) : name);
  if (about != nullptr) {
    EXPECT_EQ(t.about, about);
  }
  EXPECT_FALSE(t.about.empty());
  EXPECT_TRUE(t.module_flags_written && t.extra_flags_written && t.sdk_revision_written);
  EXPECT_EQ(t.module_flags, 512);
  EXPECT_EQ(t.extra_flags, 256);
  EXPECT_EQ(t.sdk_revision, 2230);
  ExpectOneTypeMade(host, path, has_gui);
}

// Entry facts of a DSP-only module type whose entry leaves both flag words as the host passed
// them: one type, revision 2230 written before the index is tested (also past the last type), and
// makeModule makes the DSP part of index 0 only.
inline void ExpectDspEntryWithoutFlags(const std::string& path, const std::string& name,
                                       const std::string& id, const std::string& about) {
  qx::Host host;
  const qx::Library& lib = host.load(path);
  ASSERT_EQ(lib.types().size(), 1u);
  const qx::TypeInfo& t = lib.types()[0];
  EXPECT_EQ(t.name, name);
  EXPECT_EQ(t.id, id);
  EXPECT_EQ(t.about, about);
  EXPECT_FALSE(t.module_flags_written);
  EXPECT_FALSE(t.extra_flags_written);
  EXPECT_TRUE(t.sdk_revision_written);
  EXPECT_EQ(t.sdk_revision, 2230);
  ExpectOneTypeMade(host, path, false);
}

// The panel-only DSP stub: no DSP pin even when the host reports one per declared pin, and every
// process call sends exactly one HOST_SLEEP and nothing else.
inline void ExpectPanelStub(const std::string& path) {
  qx::Host host;
  host.set_process_sleepers(true);
  qx::Instance& m = host.add(path, 0, qx::Parts::DspOnly);
  m.dsp().set_pin_count(static_cast<int32_t>(m.pins().size()));
  size_t mark = host.log().mark();
  m.dsp().open();
  EXPECT_EQ(host.log().count(mark, "HOST_GET_PIN_BUFFER"), 0u);
  EXPECT_EQ(host.log().count(mark, "HOST_PROCESS_CHANGED"), 1u);
  for (const qx::PinInfo& p : m.pins()) EXPECT_FALSE(p.qualifies()) << p.name;
  m.dsp().process_call(0, 0);  // the host's first events go first
  for (int32_t count : {64, 1, 0}) {
    mark = host.log().mark();
    m.dsp().process_call(0, count);
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m.number()));
    ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(calls[0].name, "HOST_SLEEP");
  }
  EXPECT_TRUE(host.ok());
}

}  // namespace qx_checks

// Checks every module test makes the same way: entry facts, pin tables, the panel-only stub.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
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

// makeModule of a one-type deliverable: the DSP part of index 0 (and its GUI part where
// `has_gui`) and nothing for another index or kind.
inline void ExpectPartsMade(qx::Host& host, const std::string& path, bool has_gui) {
  const qx::Library& lib = host.load(path);
  qx::Instance& m = host.add(path);
  EXPECT_TRUE(m.dsp().exists());
  EXPECT_EQ(m.gui().exists(), has_gui);
  EXPECT_EQ(lib.make(1, MODULE_KIND_DSP, nullptr, nullptr), nullptr);
  EXPECT_EQ(lib.make(0, 3, nullptr, nullptr), nullptr);
}

// What every one-type deliverable's entry does past its type: getModuleProperties(1) returns false
// having written revision 2230; makeModule as ExpectPartsMade.
inline void ExpectOneTypeMade(qx::Host& host, const std::string& path, bool has_gui) {
  const qx::TypeInfo past = host.load(path).describe(1);
  EXPECT_FALSE(past.exists);
  EXPECT_TRUE(past.sdk_revision_written);
  EXPECT_EQ(past.sdk_revision, 2230);
  ExpectPartsMade(host, path, has_gui);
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

// One type whose entry leaves both flag words as the host passed them, revision 2230 written
// before the index is tested (also past the last type). `about` null: not compared.
inline void ExpectEntryWithoutFlags(const std::string& path, const std::string& name,
                                    const std::string& id, const char* about, bool has_gui) {
  qx::Host host;
  const qx::Library& lib = host.load(path);
  ASSERT_EQ(lib.types().size(), 1u);
  const qx::TypeInfo& t = lib.types()[0];
  EXPECT_EQ(t.name, name);
  EXPECT_EQ(t.id, id);
  if (about != nullptr) {
    EXPECT_EQ(t.about, about);
  }
  EXPECT_FALSE(t.module_flags_written);
  EXPECT_FALSE(t.extra_flags_written);
  EXPECT_TRUE(t.sdk_revision_written);
  EXPECT_EQ(t.sdk_revision, 2230);
  ExpectOneTypeMade(host, path, has_gui);
}

// Entry facts of a DSP-only module type whose entry leaves both flag words as the host passed
// them: one type, revision 2230 written before the index is tested (also past the last type), and
// makeModule makes the DSP part of index 0 only.
inline void ExpectDspEntryWithoutFlags(const std::string& path, const std::string& name,
                                       const std::string& id, const std::string& about) {
  ExpectEntryWithoutFlags(path, name, id, about.c_str(), false);
}

// The third maker's entry facts: one type whose id is its module name, neither flag word written,
// revision 2230 written before the index is tested and again with the texts; both parts.
// `about` null: the about text is checked by the caller.
inline void ExpectThirdMakerEntry(const std::string& path, const std::string& name,
                                  const char* about) {
  ExpectEntryWithoutFlags(path, name, name, about, true);
}

// A third maker's about text: `first`, a line naming the maker and a date, an empty line, the web
// address and an empty line where `with_web`, the e-mail address, an empty line, `description`.
inline void ExpectThirdMakerAbout(const std::string& path, const std::string& first, bool with_web,
                                  const std::string& description) {
  qx::Host host;
  const std::string about = host.load(path).types().at(0).about;
  ASSERT_GE(about.size(), description.size());
  EXPECT_EQ(about.substr(about.size() - description.size()), description);
  const std::string lead = about.substr(0, about.size() - description.size());
  std::vector<std::string> lines;
  for (size_t from = 0; from < lead.size();) {
    const size_t nl = lead.find('\n', from);
    if (nl == std::string::npos) break;
    lines.push_back(lead.substr(from, nl - from));
    from = nl + 1;
  }
  ASSERT_EQ(lines.size(), with_web ? 7u : 5u) << about;
  EXPECT_EQ(lines[0], first);
  EXPECT_FALSE(lines[1].empty());
  EXPECT_TRUE(lines[2].empty());
  if (with_web) {
    EXPECT_NE(lines[3].find("http"), std::string::npos);
    EXPECT_TRUE(lines[4].empty());
  }
  EXPECT_NE(lines[lines.size() - 2].find('@'), std::string::npos);
  EXPECT_TRUE(lines.back().empty());
}

// The second maker's panel entry facts: one type, its id "tolvern <name> <version>+", about text
// beginning with `about_line` and a line break, extra_flags 256 and `revision` written,
// module_flags not; an index past the type writes nothing at all; both parts.
inline void ExpectSecondMakerEntry(const std::string& path, const std::string& name,
                                   const std::string& version, const std::string& about_line,
                                   int32_t revision) {
  qx::Host host;
  const qx::Library& lib = host.load(path);
  ASSERT_EQ(lib.types().size(), 1u);
  const qx::TypeInfo& t = lib.types()[0];
  EXPECT_EQ(t.name, name);
  EXPECT_EQ(t.id, "tolvern " + name + " " + version + "+");
  EXPECT_EQ(t.about.substr(0, about_line.size() + 1), about_line + "\n");
  EXPECT_GT(t.about.size(), about_line.size() + 1);
  EXPECT_FALSE(t.module_flags_written);
  EXPECT_TRUE(t.extra_flags_written);
  EXPECT_EQ(t.extra_flags, 256);
  EXPECT_TRUE(t.sdk_revision_written);
  EXPECT_EQ(t.sdk_revision, revision);
  const qx::TypeInfo past = lib.describe(1);
  EXPECT_FALSE(past.exists);
  EXPECT_FALSE(past.name_written || past.id_written || past.about_written);
  EXPECT_FALSE(past.module_flags_written || past.extra_flags_written || past.sdk_revision_written);
  ExpectPartsMade(host, path, true);
}

// Every process call of an open DSP part that keeps asking to sleep sends exactly one HOST_SLEEP
// and nothing else (the host's first events are delivered first, by a call on no samples).
inline void ExpectSleepingBlocks(qx::Host& host, qx::Instance& m) {
  m.dsp().process_call(0, 0);
  for (int32_t count : {64, 1, 0}) {
    const size_t mark = host.log().mark();
    m.dsp().process_call(0, count);
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m.number()));
    ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(calls[0].name, "HOST_SLEEP");
  }
}

// The panel pin writes of instance `m` since `mark`, in order: (pin, text) of GUIHOST_SET_PIN_TEXT
// and (pin, float argument) of GUIHOST_SET_PIN_VALUE.
using TextWrites = std::vector<std::pair<int, std::string>>;
using FloatWrites = std::vector<std::pair<int, float>>;
inline TextWrites TextWritesSince(const qx::Host& host, const qx::Instance& m, size_t mark) {
  TextWrites w;
  for (const qx::Call& c :
       host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_TEXT").of(m.number())))
    w.emplace_back(static_cast<int>(c.index), c.text);
  return w;
}
inline FloatWrites FloatWritesSince(const qx::Host& host, const qx::Instance& m, size_t mark) {
  FloatWrites w;
  for (const qx::Call& c :
       host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m.number())))
    w.emplace_back(static_cast<int>(c.index), c.opt);
  return w;
}

// An EVT_PIN_STATUS event of DSP pin `id`, due at `clock`.
inline QxEvent PinStatusEvent(uint32_t clock, int32_t id, int32_t state) {
  QxEvent e{};
  e.time_stamp = clock;
  e.event_kind = EVT_PIN_STATUS;
  e.int_value1 = state;
  e.ptr_value = id;
  return e;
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
  ExpectSleepingBlocks(host, m);
  EXPECT_TRUE(host.ok());
}

// The order of the panel stub's open: the pin count is asked (QXModule_base::open) before the
// process function is installed where `pins_first`, after it otherwise.
inline void ExpectStubOpenOrder(const std::string& path, bool pins_first) {
  qx::Host host;
  qx::Instance& m = host.add(path, 0, qx::Parts::DspOnly);
  const size_t mark = host.log().mark();
  m.dsp().open();
  std::vector<std::string> names;
  for (const qx::Call& c : host.log().since(mark, qx::Filter().only(qx::Dir::ToHost))) {
    if (c.name == "HOST_GET_PIN_COUNT" || c.name == "HOST_PROCESS_CHANGED") names.push_back(c.name);
  }
  const std::vector<std::string> expected =
      pins_first ? std::vector<std::string>{"HOST_GET_PIN_COUNT", "HOST_PROCESS_CHANGED"}
                 : std::vector<std::string>{"HOST_PROCESS_CHANGED", "HOST_GET_PIN_COUNT"};
  EXPECT_EQ(names, expected);
}

// A GUI part whose Initialise, with either flag, only switches idle calls off: its one call to the
// host is GUIHOST_SET_IDLE with index 0, so it writes no pin and sets no default.
inline void ExpectInitialiseOnlyStopsIdle(qx::Host& host, qx::Instance& m) {
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag ? "Initialise(true)" : "Initialise(false)");
    const size_t mark = host.log().mark();
    m.gui().init(flag);
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m.number()));
    ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
    EXPECT_EQ(calls[0].index, 0);
  }
  EXPECT_FALSE(m.gui().idle_on());
}

// A pinless panel stub (its GUI part adds every pin): no declared pin, the stub's sleeping blocks,
// and its open in the maker's order (see ExpectStubOpenOrder).
inline void ExpectPinlessStub(const std::string& path, bool pins_first) {
  {
    qx::Host host;
    ExpectPinTable(host.add(path, 0, qx::Parts::DspOnly), {});
  }
  ExpectPanelStub(path);
  ExpectStubOpenOrder(path, pins_first);
}

}  // namespace qx_checks

// The exports and interface records, for every entry variant.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "qx_host.h"
#include "qx_test_support.h"

namespace {

// Answers 0 to every host call, which is enough for tests that call lib.make directly and need a
// callback that is not null.
intptr_t QX_CALL silent_host(QXMod_struct_base2*, int32_t, intptr_t, intptr_t, void*, float) {
  return 0;
}

// One module file with what its entry must answer. The bools say whether a field is written at
// all, which is checked apart from the value it gets.
struct EntryCase {
  const char* file;
  int32_t revision;
  bool revision_for_unknown_index;  // written before the index is tested
  bool module_flags;                // 512 written
  bool extra_flags;                 // 256 written
  const char* id;
  // The test scales this by pointer size: 8 stays 8 with 4-byte pointers and becomes 8 * 8 / 4 =
  // 16 with 8-byte ones.
  int32_t info_size;  // on a 32-bit target
  int32_t info_code;
};

// Each row that sets revision_for_unknown_index has revision 2230, and the check past the last
// type relies on this by comparing with that literal. A row with another revision and that bool
// set would need the check to use c.revision.
const EntryCase kEntryCases[] = {
    {"sdkprobe", 2230, true, true, true, "sdkprobe", 8, 1002},
    {"sdkprobe_release", 2230, true, true, true, "sdkprobe", 8, 1002},
    {"sdkprobe_peak", 2230, true, false, false, "sdkprobe", 8, 1002},
    {"sdkprobe_second2230", 2230, false, false, true, "tolvern sdkprobe 1.0+", 16, 0},
    {"sdkprobe_second2210", 2210, false, false, true, "tolvern sdkprobe 1.0+", 16, 0},
    {"sdkprobe_second2190", 2190, false, false, true, "tolvern sdkprobe 1.0+", 16, 0},
    {"sdkprobe_f2cv", 2230, true, false, false, "sdkprobe", 16, 0},
    {"sdkprobe_third", 2230, true, false, false, "sdkprobe", 16, 0},
    {"sdkprobe_fourth", 2230, true, false, false, "sdkprobe", 16, 0},
};

class EntryVariant : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryVariant, DescribesItsTypesAsItsMakerDoes) {
  const EntryCase& c = GetParam();
  qx::Host host;
  const qx::Library& lib = host.load(qx_test::module_path(c.file));
  // Stops the test here on a mismatch, because types()[0] is read next.
  ASSERT_EQ(lib.types().size(), 2u);

  const qx::TypeInfo t = lib.types()[0];
  EXPECT_EQ(t.name, "sdkprobe");
  EXPECT_EQ(t.id, c.id);
  EXPECT_EQ(t.about, "probe of the SDK");
  ASSERT_TRUE(t.sdk_revision_written);
  EXPECT_EQ(t.sdk_revision, c.revision);
  EXPECT_EQ(t.module_flags_written, c.module_flags);
  EXPECT_EQ(t.extra_flags_written, c.extra_flags);
  // The value is compared only where the module writes the field; otherwise there is no answer of
  // the module to compare.
  if (c.module_flags) {
    EXPECT_EQ(t.module_flags, 512);
  }
  if (c.extra_flags) {
    EXPECT_EQ(t.extra_flags, 256);
  }

  // Past the last type: 0, and only the revision may have been written.
  const qx::TypeInfo past = lib.describe(2);
  EXPECT_FALSE(past.exists);
  EXPECT_FALSE(past.name_written || past.id_written || past.about_written);
  EXPECT_FALSE(past.module_flags_written || past.extra_flags_written);
  EXPECT_EQ(past.sdk_revision_written, c.revision_for_unknown_index);
  if (c.revision_for_unknown_index) {
    EXPECT_EQ(past.sdk_revision, 2230);
  }
}

TEST_P(EntryVariant, ProcessInformationHasItsMakersForm) {
  const EntryCase& c = GetParam();
  qx::Host host;
  qx::Instance& first = host.add(qx_test::module_path(c.file), 0, qx::Parts::DspOnly);
  qx::Instance& second = host.add(qx_test::module_path(c.file), 0, qx::Parts::DspOnly);
  first.dsp().open();
  second.dsp().open();

  // Both results are kept as copies. The dispatches below return the same address for both
  // instances, so asking the second one rewrites the reference that the first one got.
  const QXProcessInfo a = first.dsp().process_info();
  const QXProcessInfo b = second.dsp().process_info();
  EXPECT_EQ(a.one, 1);
  EXPECT_EQ(a.reference_size, c.info_size * static_cast<int32_t>(sizeof(void*)) / 4);
  EXPECT_EQ(a.layout_code, c.info_code);
  // One record per deliverable; its reference names the instance that asked, inside that object.
  const intptr_t asked_a = first.dsp().dispatch(MOD_GET_PROCESS_INFO);
  const intptr_t asked_b = second.dsp().dispatch(MOD_GET_PROCESS_INFO);
  EXPECT_EQ(asked_a, asked_b);
  EXPECT_NE(a.reference, b.reference);
  // Distance in bytes from the start of the instance's object to the reference. The addresses
  // differ between two instances, but this distance must not, as both objects have the same
  // layout.
  const auto offset = [](const qx::Instance& m, const void* reference) {
    return reinterpret_cast<const char*>(reference) -
           reinterpret_cast<const char*>(m.dsp().record()->object_ptr);
  };
  EXPECT_EQ(offset(first, a.reference), offset(second, b.reference));
  EXPECT_GT(offset(first, a.reference), 0);
  EXPECT_LT(offset(first, a.reference), 4096);
}

// The file name becomes the test's name, so it must be unique among the rows and hold only
// letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Makers, EntryVariant, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.file); });

TEST(Entry, SecondTypeHasItsOwnIdentifier) {
  qx::Host host;
  const qx::Library& lib = host.load(qx_test::module_path("sdkprobe"));
  EXPECT_EQ(lib.types()[1].name, "sdkprobe bad pins");
  EXPECT_EQ(lib.types()[1].id, "sdkprobe-bad");
}

TEST(Entry, MakeModuleAnswersOnlyExistingTypesAndKinds) {
  qx::Host host;
  const qx::Library& lib = host.load(qx_test::module_path("sdkprobe"));
  int token = 0;
  // Type 0 has kinds 1 and 2, so 3, 0 and -1 are absent there. Type 1 is registered without a GUI,
  // which makes {1, 2} absent, and the indices 2 and -1 lie just outside the two types.
  struct Case {
    int32_t index, kind;
  } const absent[] = {{0, 3}, {0, 0}, {0, -1}, {2, 1}, {2, 2}, {-1, 1}, {1, 2}};
  for (const Case& c : absent) {
    EXPECT_EQ(lib.make(c.index, c.kind, &silent_host, &token), nullptr)
        << "index " << c.index << " kind " << c.kind;
  }
}

TEST(Entry, RecordsBeginWithTheirMarksVersionAndHostPointer) {
  qx::Host host;
  const qx::Library& lib = host.load(qx_test::module_path("sdkprobe"));
  // Only the address of token matters: it is handed over as the host pointer and must come back
  // unchanged in each record.
  int token = 0;
  auto* dsp = static_cast<QXMod_struct_base2*>(lib.make(0, MODULE_KIND_DSP, &silent_host, &token));
  // A second part of the same type, to show that each call of make builds its own object.
  auto* other =
      static_cast<QXMod_struct_base2*>(lib.make(0, MODULE_KIND_DSP, &silent_host, &token));
  auto* gui = static_cast<QXGUI_struct_base*>(lib.make(0, MODULE_KIND_GUI, &silent_host, &token));
  // The records are dereferenced from here on, so a null one has to end the test first.
  ASSERT_NE(dsp, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(gui, nullptr);

  EXPECT_EQ(memcmp(dsp, "LPXQ", 4), 0);
  EXPECT_EQ(dsp->block_version, 1);
  EXPECT_EQ(dsp->host_ptr, &token);
  EXPECT_EQ(dsp->reserved1, 0);
  for (int32_t word : dsp->reserved2) EXPECT_EQ(word, 0);
  EXPECT_NE(dsp->dispatcher_entry, nullptr);
  EXPECT_NE(dsp->process_entry, nullptr);
  EXPECT_NE(dsp->event_entry, nullptr);
  EXPECT_NE(dsp->object_ptr, other->object_ptr);

  EXPECT_EQ(memcmp(gui, "MPXQ", 4), 0);
  EXPECT_EQ(gui->block_version, 1);
  EXPECT_EQ(gui->host_ptr, &token);
  EXPECT_NE(gui->object_ptr, nullptr);
  for (int32_t word : gui->reserved) EXPECT_EQ(word, 0);
#if INTPTR_MAX == INT32_MAX
  // With 4-byte pointers the first 40 bytes of each record are viewed as ten words. The host
  // pointer sits at word 3 (byte 12) in the GUI record but at word 2 (byte 8) in the DSP record,
  // so the two layouts can't be swapped.
  int32_t words[10];
  memcpy(words, gui, sizeof(words));
  EXPECT_EQ(words[3], reinterpret_cast<intptr_t>(&token));
  memcpy(words, dsp, sizeof(words));
  EXPECT_EQ(words[2], reinterpret_cast<intptr_t>(&token));
#endif

  // Close opcodes delete the parts and answer 1.
  EXPECT_EQ(dsp->dispatcher_entry(dsp, MOD_CLOSE, 0, 0, nullptr, 0.0f), 1);
  // These parts came straight from lib.make, with no qx::Instance around them, so each needs its
  // own close, and no record may be used after it.
  EXPECT_EQ(other->dispatcher_entry(other, MOD_CLOSE, 0, 0, nullptr, 0.0f), 1);
  EXPECT_EQ(gui->dispatcher_entry(gui, GUI_CLOSE, 0, 0, nullptr, 0.0f), 1);
}

}  // namespace

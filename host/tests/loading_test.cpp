// Loading module files and reading their descriptions.
#include <gtest/gtest.h>

#include "probe.h"

namespace {

// Checks how the host loads a module file, reads the descriptions of its types and makes the parts
// of an instance. Files and records that do not fit are refused with a qx::Error, whose fault text
// the tests match only in part. Other tests follow what remains after a refusal, which description
// fields the module wrote itself, and which parts an instance gets.
class HostLoading : public probe::Test {};

// The two cases fail at different stages: the first file cannot be loaded at all, the second loads
// but lacks the entry point. The error gives the path both by itself and within what().
TEST_F(HostLoading, FilesThatCannotServeAreRefusedByName) {
  struct Case {
    std::string path;
    const char* fault;
  } cases[] = {
      {qx_test::module_path("no_such_module"), "cannot load"},
      {qx_test::module_path("rawnoexport"), "no export named makeModule"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      host.load(c.path);
      ADD_FAILURE() << "loaded";
    } catch (const qx::Error& e) {
      EXPECT_EQ(e.file(), c.path);
      EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.fault();
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
    }
  }
}

TEST_F(HostLoading, RecordsWithAWrongMarkOrVersionAreRefused) {
  struct Case {
    int32_t type;
    const char* fault;
  } cases[] = {
      {probe::kBadMagic, "type 1 DSP record: mark \"QXPM\""},
      {probe::kBadVersion, "type 2 GUI record: record version 2, expected 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // A new mark for each case, so that the count below sees only the closes of this one add().
    size_t mark = host.log().mark();
    try {
      host.add(probe::path(), c.type);
      ADD_FAILURE() << "accepted";
    } catch (const qx::Error& e) {
      EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.fault();
    }
    // A DSP part made before the GUI part was refused is closed again.
    bool dsp_made = c.type == probe::kBadVersion;
    EXPECT_EQ(host.log().count(mark, "MOD_CLOSE"), dsp_made ? 1u : 0u);
  }
  // A refused add() leaves no half-made instance in the host's list.
  EXPECT_TRUE(host.instances().empty());
}

// The written flags are needed because a value alone is ambiguous: the sparse type's module_flags
// reads 0 though the module never set it.
TEST_F(HostLoading, DescriptionTellsWrittenFromUnwrittenFields) {
  const qx::Library& lib = host.load(probe::path());
  // The types are 0 to 3, which makes the 4 passed to describe() further down the first index past
  // the end.
  ASSERT_EQ(lib.types().size(), 4u);
  const qx::TypeInfo& full = lib.types()[0];
  EXPECT_EQ(full.name, "probe");
  EXPECT_EQ(full.id, "rawprobe probe");
  EXPECT_EQ(full.about, "host test fixture");
  EXPECT_TRUE(full.module_flags_written && full.extra_flags_written && full.sdk_revision_written);
  EXPECT_EQ(full.module_flags, 512);
  EXPECT_EQ(full.extra_flags, 256);
  EXPECT_EQ(full.sdk_revision, 2230);

  const qx::TypeInfo& sparse = lib.types()[3];
  EXPECT_TRUE(sparse.name_written);
  EXPECT_FALSE(sparse.id_written);
  EXPECT_FALSE(sparse.about_written);
  EXPECT_FALSE(sparse.module_flags_written);
  EXPECT_FALSE(sparse.extra_flags_written);
  EXPECT_TRUE(sparse.sdk_revision_written);
  EXPECT_EQ(sparse.module_flags, 0);

  // Past the last type: no type, yet the revision was written before the index test.
  qx::TypeInfo past = lib.describe(4);
  EXPECT_FALSE(past.exists);
  EXPECT_FALSE(past.name_written);
  EXPECT_TRUE(past.sdk_revision_written);
  EXPECT_EQ(past.sdk_revision, 2230);
}

TEST_F(HostLoading, LoadingTwiceGivesTheSameLibraryAndUnknownTypesAreRefused) {
  const qx::Library& a = host.load(probe::path());
  // The addresses are compared, so a second library object with equal contents would fail.
  EXPECT_EQ(&a, &host.load(probe::path()));
  EXPECT_THROW(host.add(probe::path(), 9), qx::Error);
  EXPECT_THROW(host.add(probe::path(), -1), qx::Error);
}

TEST_F(HostLoading, PartsAreMadeOnlyWhereTheTypeHasThem) {
  qx::Instance& both = probe();
  qx::Instance& dsp_only = host.add(probe::path(), probe::kSparse);
  qx::Instance& asked_dsp = probe(qx::Parts::DspOnly);
  EXPECT_TRUE(both.dsp().exists() && both.gui().exists());
  EXPECT_TRUE(dsp_only.dsp().exists());
  EXPECT_FALSE(dsp_only.gui().exists());
  EXPECT_FALSE(asked_dsp.gui().exists());
  // Using a part the type does not have throws instead of reaching the module.
  EXPECT_THROW(dsp_only.gui().init(), std::logic_error);

  // A GUI part alone still gets the declared pins; the DSP part that read them is gone.
  qx::Instance& gui_only = probe(qx::Parts::GuiOnly);
  EXPECT_TRUE(gui_only.dsp().closed());
  EXPECT_EQ(gui_only.gui().pins().size(), 10u);
  gui_only.start();
  // One more than the 10 declared pins, because the module adds "Added" while it is initialised,
  // and that happens in start().
  EXPECT_EQ(gui_only.gui().pin_count(), 11);
}

}  // namespace

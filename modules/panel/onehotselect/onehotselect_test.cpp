/*
 * Checks the onehotselect module in a test host, from its entry and pins to the flag writes its
 * GUI part makes. The fixture starts one instance; a test writes "INDEX", then compares the eight
 * flags as a digit string or counts the writes logged after a mark. Flags persist between index
 * changes, so a case starts from the flags the previous one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("onehotselect");
constexpr int kIndex = 0;

TEST(Onehotselect, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "onehotselect", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  std::vector<qx_checks::PinRow> rows = {
      {"INDEX", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false}};
  static const char* const names[] = {"BOOL 1", "BOOL 2", "BOOL 3", "BOOL 4",
                                      "BOOL 5", "BOOL 6", "BOOL 7", "BOOL 8"};
  for (const char* name : names)
    rows.push_back({name, DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false});
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile), rows);
}

TEST(Onehotselect, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Select : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("onehotselect");
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // The flags as a string of digits, "BOOL 1" first.
  std::string flags() {
    std::string s;
    // Gives one character per flag as long as the pin holds 0 or 1.
    for (int i = 1; i <= 8; ++i) s += static_cast<char>('0' + gui().int_value(i));
    return s;
  }
  qx::Instance* m = nullptr;
};

TEST_F(Select, TheIntegerPartOfTheIndexPicksTheFlag) {
  const struct {
    float index;
    const char* flags;
  } cases[] = {
      {3.9f, "00100000"},
      {8.99f, "00000001"},
      {1.0f, "10000000"},
      {5.0f, "00001000"},
  };
  // The order lets a case also prove the clearing: 8.99 truncates to 8, not 9, and has to remove
  // flag 3 left by 3.9.
  for (const auto& c : cases) {
    gui().set_float(kIndex, c.index);
    EXPECT_EQ(flags(), c.flags) << c.index;
  }
}

TEST_F(Select, IndexesOutsideOneToEightWriteNothing) {
  // Flag 6 is set first, so that a wrong clearing would show as well as a wrong setting. 0.5 and
  // -0.7 both truncate to 0.
  gui().set_float(kIndex, 6.0f);
  for (float v : {0.5f, 0.0f, -0.7f, 9.0f, 1e20f, -1e20f, INFINITY, NAN}) {
    const size_t mark = host.log().mark();
    gui().set_float(kIndex, v);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u) << v;
    EXPECT_EQ(flags(), "00000100") << v;
  }
}

TEST_F(Select, EveryNoticeWritesAllEightFlagsTheSetOneLast) {
  gui().set_float(kIndex, 4.5f);
  const size_t mark = host.log().mark();
  // The same 4.5 again: the notice alone causes the writes, even though no flag changes.
  gui().set_float(kIndex, 4.5f);
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_EQ(writes.size(), 8u);
  // For k = 4 the seven others are cleared in ascending order before flag 4 is set, so the old
  // flag is gone before the new one appears.
  const int order[] = {1, 2, 3, 5, 6, 7, 8, 4};
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].index, order[i]);
    EXPECT_EQ(writes[i].value, order[i] == 4 ? 1 : 0);
  }
}

TEST_F(Select, FlagChangesFromThePanelWriteNothing) {
  gui().set_float(kIndex, 2.0f);
  const size_t mark = host.log().mark();
  // Flag 5 is set by hand while flag 2 is on; both stay set, because only "INDEX" makes the module
  // write.
  gui().set_bool(5, true);
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
  EXPECT_EQ(flags(), "01001000");
}

}  // namespace

/*
 * Checks routepacker through a simulated host: first the entry facts, pin table and DSP stub, then
 * the routing seen from the GUI side. The routing tests share a fixture that starts a fresh
 * instance, edit "ON" and "IN" pins as the host would, and read back the outputs, the count or the
 * host's call log. Order matters in them: an "ON" edit only reassigns positions, and a value
 * reaches an output only with a later "IN" edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"
#include "typed_number_cases.h"

namespace {

const std::string kFile = qx_test::module_path("routepacker");
constexpr int kActive = 18;
// Channels count from 1 as in the pin names: in(1) is pin 6, in(6) is pin 11.
int in(int k) { return 5 + k; }
// on(1) is pin 12 and on(6) is pin 17, just below kActive.
int on(int k) { return 11 + k; }

TEST(Routepacker, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "routepacker", "routepacker", true);
  const int32_t ui = IO_UI_COMMUNICATION;
  static const char* const names[] = {"1",    "2",    "3",    "4",    "5",          "6",    "IN 1",
                                      "IN 2", "IN 3", "IN 4", "IN 5", "IN 6",       "ON 1", "ON 2",
                                      "ON 3", "ON 4", "ON 5", "ON 6", "ACTIVE PINS"};
  std::vector<qx_checks::PinRow> rows;
  for (int i = 0; i < 19; ++i) {
    // Outputs 0 to 5 and the count on 18 are declared DR_INPUT although the module writes them;
    // the twelve pins between are DR_OUT.
    const int32_t dir = (i < 6 || i == 18) ? DR_INPUT : DR_OUT;
    rows.push_back({names[i], dir, DT_FLOAT32, nullptr, nullptr, ui, false});
  }
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile), rows);
}

TEST(Routepacker, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Packer : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("routepacker");
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // The six outputs, as written since start (0 where never written).
  std::vector<float> outputs() {
    std::vector<float> v;
    for (int p = 0; p < 6; ++p) v.push_back(gui().float_value(p));
    return v;
  }
  qx::Instance* m = nullptr;
};

TEST_F(Packer, SwitchedOnChannelsTakeTheFirstOutputsInOrder) {
  // After both edits channel 2 holds position 0 and channel 5 position 1, so 20 and 50 land on the
  // first two outputs.
  gui().set_float(on(2), 1.0f);
  gui().set_float(on(5), 1.0f);
  EXPECT_EQ(gui().float_value(kActive), 2.0f);
  EXPECT_EQ(outputs(), (std::vector<float>{0, 0, 0, 0, 0, 0}));  // a recount copies nothing
  gui().set_float(in(2), 20.0f);
  gui().set_float(in(5), 50.0f);
  EXPECT_EQ(outputs(), (std::vector<float>{20, 50, 0, 0, 0, 0}));
}

// A typed "IN" reaches its output as the number the host read, +0 where the text holds none.
TEST_F(Packer, ATypedInputIsCopiedAsItsNumberOrPlusZero) {
  for (const qx_checks::TypedNumberCase& c : qx_checks::TypedNumberCases()) {
    SCOPED_TRACE(qx_checks::ShownField(c.typed));
    // No switch is on here, so channel 1 still has its starting position, output 0.
    gui().set_text(in(1), c.typed);
    EXPECT_TRUE(qx_checks::SameFloat(gui().float_value(0), c.value));
    EXPECT_EQ(gui().text(0), c.text);
  }
}

TEST_F(Packer, ACopyWritesOnlyTheOutputOfThePosition) {
  gui().set_float(on(3), 1.0f);
  // Marked after the switch edit, so the recount's write to "ACTIVE PINS" stays out of the single
  // write expected below.
  const size_t mark = host.log().mark();
  gui().set_float(in(3), -1.5f);
  const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].index, 0);
  EXPECT_EQ(writes[0].opt, -1.5f);
}

TEST_F(Packer, OnlyExactlyOneCountsAsOn) {
  // 0.9999999f is still distinct from 1.0f as a float, so it shows that the comparison has no
  // tolerance.
  for (float v : {0.5f, 2.0f, 0.9999999f, -1.0f}) {
    gui().set_float(on(1), v);
    EXPECT_EQ(gui().float_value(kActive), 0.0f) << v;
  }
  gui().set_float(on(1), 1.0f);
  EXPECT_EQ(gui().float_value(kActive), 1.0f);
}

TEST_F(Packer, ChannelsSwitchedOffKeepTheirLastPosition) {
  // Before any recount every channel copies to its own output.
  for (int k = 1; k <= 6; ++k) gui().set_float(in(k), static_cast<float>(k));
  EXPECT_EQ(outputs(), (std::vector<float>{1, 2, 3, 4, 5, 6}));

  gui().set_float(on(4), 1.0f);  // channel 4 -> output 0
  gui().set_float(on(4), 0.0f);  // all off: positions stay
  EXPECT_EQ(gui().float_value(kActive), 0.0f);
  // Channel 4 is off and takes no number, so counting starts at 0 with channel 6, while channel 4
  // keeps its old 0: two channels now share one output.
  gui().set_float(on(6), 1.0f);  // channel 6 -> output 0 as well
  gui().set_float(in(6), 60.0f);
  EXPECT_EQ(gui().float_value(0), 60.0f);
  gui().set_float(in(4), 40.0f);  // the switched-off channel overwrites it
  EXPECT_EQ(gui().float_value(0), 40.0f);
  gui().set_float(in(2), 22.0f);  // never switched on: still its own output
  EXPECT_EQ(gui().float_value(1), 22.0f);
}

TEST_F(Packer, InitialiseRestoresTheOwnOutputsAndWritesNothing) {
  gui().set_float(on(6), 1.0f);
  for (bool flag : {true, false}) {
    gui().set_float(on(6), 1.0f);
    const size_t mark = host.log().mark();
    gui().init(flag);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
    gui().set_float(in(6), 6.5f);
    // Had the position from the recount survived, 6.5 would have gone to output 0; pin 5 is
    // channel 6's own output.
    EXPECT_EQ(gui().float_value(5), 6.5f) << flag;
  }
}

TEST_F(Packer, NoticesOfOutputsAndTheCountDoNothing) {
  const size_t mark = host.log().mark();
  for (int p : {0, 3, 5, kActive}) gui().set_float(p, 1.0f);
  // Counts every call the module makes to the host, not only pin writes.
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
}

}  // namespace

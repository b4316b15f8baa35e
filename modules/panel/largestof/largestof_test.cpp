/*
 * Loads the built largestof module into a test host and checks its entry, pin table, DSP part and
 * the writes of its GUI part. The fixture starts a fresh instance for a test, which then fills the
 * inputs, triggers through "COUNT" and reads "OUTPUT" back. What "OUTPUT" holds before a trigger
 * decides between the plain maximum and the raised one, so the order of triggers and output writes
 * matters.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <limits>
#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("largestof");
enum Pin { kCount = 0, kFirstFloat = 1, kOutput = 7 };
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Largestof, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "largestof", "largestof", true);
  const int32_t ui = IO_UI_COMMUNICATION;
  std::vector<qx_checks::PinRow> rows = {
      {"COUNT", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false}};
  for (int i = 0; i < 6; ++i)
    rows.push_back({"FLOAT", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false});
  rows.push_back({"OUTPUT", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false});
  qx::Host host;
  qx::Instance& m = host.add(kFile);
  qx_checks::ExpectPinTable(m, rows);
  // -1 and 8 lie just outside the eight rows 0..7; the call has to answer 0 and leave the zeroed
  // struct without a name.
  for (intptr_t index : {-1, 8, 1000}) {
    QXPinProperties p{};
    EXPECT_EQ(m.dsp().dispatch(MOD_GET_PIN_PROPERTIES, index, 0, &p), 0) << index;
    EXPECT_EQ(p.pin_name, nullptr);
  }
}

TEST(Largestof, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Largest : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // Fills the pins from 1 up; a seventh value would land on "OUTPUT".
  void Floats(const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i) gui().set_float(kFirstFloat + static_cast<int>(i), v[i]);
  }
  // Relies on the host giving notice of 0.0 written over 0.0, since repeated triggers send the
  // same value.
  float Trigger() {
    gui().set_float(kCount, 0.0f);
    return gui().float_value(kOutput);
  }
  qx::Instance* m = nullptr;
};

TEST_F(Largest, UnchangedInputsAlternateBetweenTheMaximumAndALittleMore) {
  Floats({1, 5, 3, 5, 2, 0});
  EXPECT_EQ(Trigger(), 5.0f);
  EXPECT_EQ(Trigger(), static_cast<float>(5.0 + 0.0001));
  EXPECT_EQ(Trigger(), 5.0f);
  // From 2048 on the float cannot hold the difference.
  Floats({2048, 0, 0, 0, 0, 0});
  // Floats from 2048 up lie 2^-12, about 0.000244, apart, so 0.0001 is less than half a step and
  // the sum rounds back to 2048.
  EXPECT_EQ(Trigger(), 2048.0f);
  EXPECT_EQ(Trigger(), 2048.0f);
}

TEST_F(Largest, MaximumOfTheSix) {
  struct Case {
    const char* what;
    std::vector<float> floats;
    float want;
  } cases[] = {
      {"all negative", {-3, -1, -2, -8, -5, -4}, -1.0f},
      {"last", {0, 1, 2, 3, 4, 6}, 6.0f},
      {"NaN never wins", {1, 2, kNaN, 3, kNaN, 0}, 3.0f},
      {"NaN first stays", {kNaN, 2, 3, 4, 5, 6}, kNaN},
      {"a tie keeps the earlier pin", {-0.0f, 0.0f, -1, -1, -1, -1}, -0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 99 equals none of the maxima below, which keeps the branch that adds 0.0001 out of these
    // cases.
    gui().set_float(kOutput, 99.0f);
    Floats(c.floats);
    const float got = Trigger();
    if (isnan(c.want)) {
      EXPECT_TRUE(isnan(got)) << got;
    } else {
      EXPECT_EQ(got, c.want);
      // -0.0 == 0.0 holds, so the sign bit is what shows that the first pin's -0.0 was kept.
      EXPECT_EQ(signbit(got), signbit(c.want));
    }
  }
}

TEST_F(Largest, OnlyCountTriggers) {
  Floats({1, 2, 3, 4, 5, 6});
  const size_t mark = host.log().mark();
  // The loop reaches pin 7 as well, so the 7.0 read at the end is the test's own write.
  for (int pin = kFirstFloat; pin <= kOutput; ++pin) gui().set_float(pin, 7.0f);
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u);
  EXPECT_EQ(gui().float_value(kOutput), 7.0f);
}

TEST_F(Largest, InitialiseAlwaysClearsTheSixInputs) {
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    Floats({1, 2, 3, 4, 5, 6});
    gui().set_float(kOutput, 0.0f);
    const size_t mark = host.log().mark();
    gui().init(flag);
    const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_VALUE");
    ASSERT_EQ(writes.size(), 6u);
    for (size_t i = 0; i < writes.size(); ++i) {
      EXPECT_EQ(writes[i].index, kFirstFloat + static_cast<int>(i));
      EXPECT_EQ(writes[i].opt, 0.0f);
    }
    EXPECT_FALSE(gui().idle_on());
    EXPECT_EQ(Trigger(), 0.0001f);  // "OUTPUT" held the maximum 0 already
    EXPECT_EQ(Trigger(), 0.0f);
  }
}

}  // namespace

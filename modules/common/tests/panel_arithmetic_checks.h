// The behaviour productof and differenceof share, as value-parameterised tests: each deliverable's
// test instantiates them with its file and its operation.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace qx_checks {

// Checks a two-input panel module against the operation given as the test parameter. SetUp starts
// one instance and keeps it in m. A test takes a log mark, provokes a notice through gui() and
// compares the pin writes logged since the mark with what result() computes. The mark has to
// follow the preparing calls and precede the call under test, because every input change already
// causes writes of its own.
struct ArithmeticDeliverable {
  const char* file;         // <file>.qxm
  const char* module_name;  // as the entry gives it
  double (*op)(double, double);
};

// gtest finds this operator by argument lookup and prints the file name in failure messages
// instead of the raw bytes of the struct.
inline std::ostream& operator<<(std::ostream& os, const ArithmeticDeliverable& d) {
  return os << d.file;
}

class PanelArithmetic : public qx_test::HostTest,
                        public ::testing::WithParamInterface<ArithmeticDeliverable> {
 protected:
  // Pin numbers in the order the module adds its pins. Both outputs receive the result, pin 2
  // being declared as an input and pin 3 as an output.
  enum { kIn1 = 0, kIn2 = 1, kOutIn = 2, kOutOut = 3 };
  using Writes = FloatWrites;

  void SetUp() override { m = &fresh(); }
  qx::Instance& fresh() {
    qx::Instance& i = add(GetParam().file);
    i.start();
    return i;
  }
  // The operation runs in double precision and is rounded once, on the cast. A product of 1e20 and
  // 1e20 is a finite 1e40 there and becomes infinity as a float; 1e-30 times 1e-30 becomes 0.
  float result(float a, float b) const { return static_cast<float>(GetParam().op(a, b)); }
  Writes writes(size_t mark) const { return FloatWritesSince(host, *m, mark); }
  // Floats compared bit for bit, so that NaN results compare too.
  static bool same(const Writes& a, const Writes& b) {
    // The sizes must agree first, as the loop indexes b by the length of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      // The byte comparison also tells 0.0 from -0.0, which == would not: the product of the case
      // 0.0, -0.0 must be written as -0.0.
      if (a[i].first != b[i].first || std::memcmp(&a[i].second, &b[i].second, 4) != 0) return false;
    }
    return true;
  }
  static std::string show(const Writes& w) {
    std::string s;
    for (const auto& x : w) s += std::to_string(x.first) + "=" + std::to_string(x.second) + " ";
    return s;
  }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

TEST_P(PanelArithmetic, EntryFactsAndDspPart) {
  const std::string path = qx_test::module_path(GetParam().file);
  const std::string name = GetParam().module_name;
  // The about line is built from the file name, not the module name. Both checks on this path
  // create hosts of their own, so the instance from SetUp plays no part.
  ExpectSecondMakerEntry(path, name, "2.0.0.1", GetParam().file + std::string(" module v2.0"),
                         2190);
  ExpectPinlessStub(path, true);
}

TEST_P(PanelArithmetic, ANewInstanceAddsFourFloatPinsAndWritesTheResult) {
  const std::vector<qx::GuiPin>& pins = gui().pins();
  ASSERT_EQ(pins.size(), 4u);
  const struct {
    const char* name;
    int32_t direction;
  } expected[] = {
      {"Input 1", DR_INPUT}, {"Input 2", DR_INPUT}, {"Output", DR_INPUT}, {"Output", DR_OUT}};
  for (size_t p = 0; p < 4; ++p) {
    EXPECT_EQ(pins[p].name, expected[p].name);
    EXPECT_EQ(pins[p].direction, expected[p].direction);
    EXPECT_EQ(pins[p].type, DT_FLOAT32);
    EXPECT_TRUE(pins[p].added);
  }
  const size_t mark = host.log().mark();
  // The instance in m was started before a mark could be taken, so a second one is started to log
  // the calls of a start.
  qx::Instance& i = fresh();
  std::vector<std::string> calls;
  for (const qx::Call& c : host.log().since(mark, qx::Filter().only(qx::Side::Gui).of(i.number())))
    if (c.dir == qx::Dir::ToHost) calls.push_back(c.name + " " + std::to_string(c.index));
  // The list is exact: both inputs are read before either output is written, and one computation
  // is made, with no repeat from echoes.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "GUIHOST_ADD_PIN 6", "GUIHOST_ADD_PIN 6", "GUIHOST_ADD_PIN 6",
                       "GUIHOST_ADD_PIN 6", "GUIHOST_GET_PIN_VALUE 0", "GUIHOST_GET_PIN_VALUE 1",
                       "GUIHOST_SET_PIN_VALUE 2", "GUIHOST_SET_PIN_VALUE 3"}));
}

TEST_P(PanelArithmetic, EveryNoticeRecomputesAndTheEchoesEndAtTheGuard) {
  const float cases[][2] = {
      {3.0f, 4.0f}, {-2.5f, 0.5f},    {0.0f, -0.0f},        {1e20f, 1e20f},  {-1e20f, 1e20f},
      {NAN, 1.0f},  {1.0f, INFINITY}, {INFINITY, INFINITY}, {3e38f, -3e38f}, {1e-30f, 1e-30f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c[0]) + ", " + std::to_string(c[1]));
    // Set before the mark, since this notice writes a result from the new first input and the
    // previous case's second one.
    gui().set_float(kIn1, c[0]);
    size_t mark = host.log().mark();
    gui().set_float(kIn2, c[1]);
    const float r = result(c[0], c[1]);
    // One pair means one computation; a recomputation run by an echo would append another pair.
    // The inputs stay as they are below, so the same pair is expected again.
    const Writes want = {{kOutIn, r}, {kOutOut, r}};
    EXPECT_TRUE(same(writes(mark), want)) << show(writes(mark));
    // A value written to pin 2 from outside is replaced by the result at once.
    mark = host.log().mark();
    gui().set_float(kOutIn, 12345.0f);
    EXPECT_TRUE(same(writes(mark), want)) << show(writes(mark));
  }
}

TEST_P(PanelArithmetic, TheGuardHoldsWhateverTheHostEchoes) {
  gui().set_echo(qx::Echo::Always);
  gui().set_float(kIn1, 2.0f);
  const size_t mark = host.log().mark();
  gui().set_float(kIn2, 5.0f);
  // With 2 and 5 the pair holds 10 for a product or -3 for a difference.
  EXPECT_TRUE(same(writes(mark), {{kOutIn, result(2, 5)}, {kOutOut, result(2, 5)}}));
}

TEST_P(PanelArithmetic, DisconnectingAnInputSetsItTo0AndComputesTwice) {
  for (int input : {int{kIn1}, int{kIn2}}) {
    SCOPED_TRACE(input);
    // Both inputs are set again in each round because the round before left one at 0.
    gui().set_float(kIn1, 7.0f);
    gui().set_float(kIn2, 3.0f);
    const size_t mark = host.log().mark();
    gui().disconnect(input);
    // Disconnecting input 1 leaves 0 and 3, so a difference gives -3; disconnecting input 2 leaves
    // 7 and 0, giving 7. A product gives 0 both times.
    const float a = input == kIn1 ? 0.0f : 7.0f;
    const float b = input == kIn2 ? 0.0f : 3.0f;
    const float r = result(a, b);
    // the 0, the computation its echo runs, then the one after the write
    EXPECT_TRUE(
        same(writes(mark), {{input, 0.0f}, {kOutIn, r}, {kOutOut, r}, {kOutIn, r}, {kOutOut, r}}))
        << show(writes(mark));
    EXPECT_EQ(gui().float_value(input), 0.0f);
  }
}

TEST_P(PanelArithmetic, DisconnectingAnOutputAndConnectingChangeNothing) {
  gui().set_float(kIn1, 7.0f);
  const size_t mark = host.log().mark();
  gui().disconnect(kOutIn);
  gui().disconnect(kOutOut);
  for (int p = 0; p < 4; ++p) gui().connect(p);
  // Counts every call to the host, so even reading a pin would fail here.
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
}

TEST_P(PanelArithmetic, AReloadAddsNoPinsButRecomputes) {
  gui().set_float(kIn1, 6.0f);
  gui().set_float(kIn2, 2.0f);
  gui().set_float(kOutOut, -1.0f);  // a notice, so pin 3 holds the result again
  const size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_EQ(host.log().count(mark, qx::Filter("GUIHOST_ADD_PIN")), 0u);
  // The pair is written although both outputs already hold this result: 12 for a product, 4 for a
  // difference.
  EXPECT_TRUE(same(writes(mark), {{kOutIn, result(6, 2)}, {kOutOut, result(6, 2)}}));
  EXPECT_EQ(gui().pins().size(), 4u);
  EXPECT_EQ(host.log().count(mark, qx::Filter("GUIHOST_SET_IDLE")), 0u);
  EXPECT_FALSE(gui().idle_on());
}

}  // namespace qx_checks

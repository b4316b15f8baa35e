/*
 * Runs the module in a test host and checks both directions of its link: a position that picks a
 * flag, and a flag that moves the position. Each test builds an instance with a chosen number of
 * flags, uses up the swallowed first notice, marks the host log, changes a pin and reads the calls
 * sent since the mark. The expected numbers come from the module's 32-bit float sums, so they are
 * not evenly spaced shares of the range.
 */
#include <gtest/gtest.h>
#include <math.h>

#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("positionflags");
enum Pin { kPosition = 0, kBool1 = 1 };

TEST(Positionflags, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "positionflags", "http://www.quaxel-modules.net/", true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile),
      {{"Animation Position", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"Bool", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui | IO_AUTO_REPEAT | IO_HOST_BIT2, false}});
}

TEST(Positionflags, DspPartIsThePanelStub) {
  qx_checks::ExpectPanelStub(kFile);
  qx_checks::ExpectStubOpenOrder(kFile, false);
}

class PositionflagsGui : public qx_test::HostTest {
 protected:
  // n "Bool" pins (pins 1 to n); the first notice after Initialise is swallowed here.
  void Start(int32_t n) {
    // A further Start adds another instance to the same host and points m at it, which is why the
    // helpers filter the log by m's number. Pin 0 is the position, so n flags need n + 1 pins.
    m = &host.add(kFile);
    gui().set_pin_count(n + 1);
    m->start();
    gui().notify(kPosition);
  }
  qx::Gui& gui() { return m->gui(); }
  // The flag that position `ap` sets: all n are written, exactly one is 1.
  int Selected(float ap, int n) {
    const size_t mark = host.log().mark();
    gui().set_float(kPosition, ap);
    const std::vector<qx::Call> writes =
        host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m->number()));
    // The handler writes each flag, whether or not its value changes, so a pass gives n writes.
    EXPECT_EQ(writes.size(), static_cast<size_t>(n));
    int sel = 0;
    for (size_t j = 0; j < writes.size(); ++j) {
      EXPECT_EQ(writes[j].index, static_cast<intptr_t>(j + 1));  // ascending pin order
      if (writes[j].value == 1) {
        EXPECT_EQ(sel, 0) << "two flags set";
        sel = static_cast<int>(j + 1);
      }
    }
    return sel;
  }
  // The position written when flag k is set to 1.
  float PositionOf(int k) {
    // The clear comes before the mark, so the single write expected below belongs to the rise
    // alone.
    gui().set_bool(k, false);
    const size_t mark = host.log().mark();
    gui().set_bool(k, true);
    const std::vector<qx::Call> writes =
        host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m->number()));
    EXPECT_EQ(writes.size(), 1u);
    // EXPECT_EQ does not end the function, so an empty log must be caught before indexing. The
    // value returned lies outside every position in the tables.
    if (writes.empty()) return -99.0f;
    EXPECT_EQ(writes[0].index, kPosition);
    return writes[0].opt;
  }
  qx::Instance* m = nullptr;
};

TEST_F(PositionflagsGui, SelectionByPositionFollowsTheFloatAccumulator) {
  // With n = 3 the accumulator takes 0.5 and 1.0. Position 0 needs values of at least 1 and finds
  // one, giving flag 2; position 0.5 finds both, giving flag 3; -0.1 needs 1.1 and finds none,
  // giving flag 1. A NaN fails each comparison, so the selection keeps its starting value 1.
  struct Case {
    int n;
    float ap;
    int sel;
  } const cases[] = {
      {3, -0.1f, 1},  {3, 0.0f, 2},       {3, 0.49f, 2},      {3, 0.5f, 3},  {3, 1.0f, 3},
      {4, 0.0f, 1},   {4, 0.3333333f, 2}, {4, 0.6666666f, 2}, {4, 0.7f, 3},  {4, 5.0f, 3},
      {5, -0.01f, 1}, {5, 0.0f, 2},       {5, 0.74f, 4},      {5, 0.75f, 5}, {5, 1.0f, 5},
      {3, NAN, 1},    {5, NAN, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " position " + std::to_string(c.ap));
    Start(c.n);
    EXPECT_EQ(Selected(c.ap, c.n), c.sel);
  }
}

// A position far above 1 is at least every accumulator value, so it picks 1 plus their number:
// the last flag where the final sum lands on 1 as a float, the one before it where it lands just
// above.
TEST_F(PositionflagsGui, HowManyFlagsAPositionCanReachDependsOnTheFloatSums) {
  // Position 2 asks for values of at least -1. With n = 5 the sums 0.25, 0.5, 0.75 and 1.0 all
  // count, giving flag 5. With n = 4 the third sum is slightly over 1 before rounding and ends the
  // loop, so two values count, giving flag 3.
  const struct {
    int n;
    int highest;
  } cases[] = {{3, 3},   {4, 3},   {5, 5},   {6, 5},   {7, 6},   {8, 7},   {9, 9},   {10, 9},
               {11, 10}, {12, 12}, {13, 13}, {14, 13}, {15, 14}, {16, 15}, {17, 17}, {20, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    Start(c.n);
    EXPECT_EQ(Selected(2.0f, c.n), c.highest);
  }
}

TEST_F(PositionflagsGui, SettingAFlagMovesThePosition) {
  // Flag k gives k/(n - 1) - 0.5/(n - 2). With n = 4 flag 1 gives 0.3333 - 0.25 = 0.0833 and flag
  // 4 gives 1.3333 - 0.25 = 1.0833, past the nominal end of the range.
  struct Case {
    int n;
    std::vector<float> positions;  // for flags 1 to n
  } const cases[] = {
      {3, {0.0f, 0.5f, 1.0f}},
      {4, {0.083333336f, 0.41666666f, 0.75f, 1.0833334f}},
      {5, {0.08333333f, 0.3333333f, 0.5833333f, 0.8333333f, 1.0833334f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Start(c.n);
    for (int k = 1; k <= c.n; ++k) EXPECT_FLOAT_EQ(PositionOf(k), c.positions[k - 1]) << k;
    // The other flags are left as they are; the echo of the position write changes nothing.
    gui().set_bool(1, false);
    gui().set_bool(2, false);
    gui().set_bool(2, true);
    // The loop left each flag at 1, as the module writes just the position here. Flag 1 staying
    // cleared and flag n staying set show that raising flag 2 touches neither.
    EXPECT_FALSE(gui().bool_value(1));
    EXPECT_TRUE(gui().bool_value(c.n));
  }
}

// The two directions are not inverses. Flag 1 of five gives about 0.0833, which needs accumulator
// values of at least 0.9167; 1.0 is the one that qualifies, so flag 2 is picked.
TEST_F(PositionflagsGui, PositionOfFlagOneWithFiveFlagsMapsBackToFlagTwo) {
  Start(5);
  const float ap = PositionOf(1);
  // The comparison is exact, so the offset is rounded to float before the subtraction, as in the
  // module.
  EXPECT_EQ(ap, static_cast<float>(1.0 / 4 - static_cast<double>(static_cast<float>(0.5 / 3))));
  EXPECT_EQ(Selected(ap, 5), 2);
}

TEST_F(PositionflagsGui, FewerThanThreeFlagsOrAClearedFlagWriteNothing) {
  // One flag makes two pins in total and stops at the handler's first count check; two flags make
  // three pins, pass that check and stop at the later one.
  for (int n : {1, 2}) {
    Start(n);
    const size_t mark = host.log().mark();
    gui().set_float(kPosition, 0.5f);
    gui().set_bool(1, true);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u) << n;
  }
  Start(4);
  gui().set_bool(2, true);
  const size_t mark = host.log().mark();
  gui().set_bool(2, false);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
}

TEST_F(PositionflagsGui, FirstNoticeAfterEveryInitialiseIsSwallowed) {
  Start(3);
  for (bool flag : {false, true}) {
    size_t mark = host.log().mark();
    gui().init(flag);
    const std::vector<qx::Call> calls =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
    ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
    EXPECT_EQ(calls[0].index, 0);

    // The swallowed notice returns before the position is read, so not even a read reaches the
    // host. The same value set again then gets a full pass.
    mark = host.log().mark();
    gui().set_float(kPosition, 1.0f);
    EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
    EXPECT_EQ(Selected(1.0f, 3), 3);
  }
}

TEST_F(PositionflagsGui, ClosingSendsNothing) {
  Start(3);
  const size_t mark = host.log().mark();
  gui().close();
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u);
}

}  // namespace

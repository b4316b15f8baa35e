/*
 * Runs the activityblink module in a test host and checks its fade through the host's call log.
 * The plain tests cover the entry facts, the pin table and the DSP part; the Blink cases start an
 * instance, change pins through its GUI side and step the idle calls by hand. They take a log mark
 * before the action under test, so earlier calls do not count. The expected fade is computed here
 * with the same float steps as in the module, so the values can be compared exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("activityblink");
// Pin numbers are the row positions in the module's pin table, so reordering that table means
// changing them here too.
enum { kBool = 0, kFloat = 1, kInt = 2, kText = 3, kAnimation = 4, kMouseDown = 5 };

TEST(Activityblink, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "activityblink", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile), {{"Bool", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
                        {"Float", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"Int", DR_OUT, DT_INT32, nullptr, nullptr, ui, false},
                        {"Text", DR_OUT, DT_STRING, nullptr, nullptr, ui, false},
                        {"Animation Position", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                        {"Mouse Down", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false}});
}

TEST(Activityblink, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Blink : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("activityblink");
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // The values written to "Animation Position" since `mark`.
  std::vector<float> written(size_t mark) {
    std::vector<float> values;
    // Only the module's own writes have this name in the log, not pins set through gui(); a write
    // to any other pin fails the check below.
    for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_VALUE")) {
      EXPECT_EQ(c.index, kAnimation);
      values.push_back(c.opt);
    }
    return values;
  }
  qx::Instance* m = nullptr;
};

// The fade in 32-bit float steps: 1.0, then 0.9 times the last until at or below 0.01.
std::vector<float> fade() {
  std::vector<float> values;
  float level = 1.0f;
  while (level > 0.01f) {
    level = level * 0.9f;
    values.push_back(level);
  }
  return values;
}

TEST_F(Blink, AChangeStartsAFadeOfFortyFourStepsOnEveryWatchedPin) {
  const std::vector<float> expected = fade();
  // 0.9^43 is about 0.0108, still above 0.01; the 44th step gives 0.0097 and ends the loop.
  ASSERT_EQ(expected.size(), 44u);
  EXPECT_NEAR(expected.back(), 0.0096978f, 1e-6f);
  for (int pin : {kText, kBool, kFloat, kInt}) {
    SCOPED_TRACE(pin);
    size_t mark = host.log().mark();
    switch (pin) {
      case kText:
        gui().set_text(pin, "x");
        break;
      case kBool:
        gui().set_bool(pin, true);
        break;
      case kFloat:
        gui().set_float(pin, 2.0f);
        break;
      default:
        gui().set_int(pin, 3);
        break;
    }
    EXPECT_EQ(written(mark), std::vector<float>{1.0f});
    EXPECT_TRUE(gui().idle_on());
    mark = host.log().mark();
    // 44 calls write a level; the 45th finds it at or below 0.01 and only turns idle calls off.
    EXPECT_EQ(gui().idle(100), 45);
    EXPECT_EQ(written(mark), expected);
    EXPECT_FALSE(gui().idle_on());
    EXPECT_EQ(gui().float_value(kAnimation), expected.back());  // not 0
  }
}

TEST_F(Blink, NothingStartsWhileTheMouseIsDown) {
  gui().set_bool(kMouseDown, true);
  size_t mark = host.log().mark();
  gui().set_text(kText, "a");
  gui().set_float(kFloat, 1.0f);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
  EXPECT_FALSE(gui().idle_on());
  // Letting go of the mouse is no change of a watched pin.
  mark = host.log().mark();
  gui().set_bool(kMouseDown, false);
  // Not even a read: the module returns on the pin's index before it asks for the mouse state.
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
}

TEST_F(Blink, AChangeDuringAFadeRestartsIt) {
  gui().set_int(kInt, 1);
  // Ten steps leave the level near 0.35; the next change puts it back to 1.0, hence the full 45
  // calls again.
  gui().idle(10);
  const size_t mark = host.log().mark();
  gui().set_int(kInt, 2);
  EXPECT_EQ(written(mark), std::vector<float>{1.0f});
  EXPECT_EQ(host.log().since(mark, "GUIHOST_SET_IDLE").at(0).index, 1);
  EXPECT_EQ(gui().idle(100), 45);
}

TEST_F(Blink, WritesFromOutsideDoNotMoveTheLevel) {
  gui().set_int(kInt, 1);
  gui().idle(2);
  // The level has gone 1.0, 0.9, 0.81. The next step gives 0.729 from the module's own field;
  // starting from this pin value it would give 0.0009.
  gui().set_float(kAnimation, 0.001f);
  const size_t mark = host.log().mark();
  gui().idle();
  EXPECT_NEAR(written(mark).at(0), 0.729f, 1e-6f);
}

TEST_F(Blink, InitialiseStopsTheFadeWithoutWriting) {
  gui().set_int(kInt, 1);
  gui().idle(3);
  const float left = gui().float_value(kAnimation);
  for (bool flag : {false, true}) {
    size_t mark = host.log().mark();
    gui().init(flag);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
    EXPECT_FALSE(gui().idle_on());
    EXPECT_EQ(gui().float_value(kAnimation), left);
  }
  // The level is 0 now: an idle call (should the host send one) only stops idle calls.
  const size_t mark = host.log().mark();
  gui().dispatch(GUI_IDLE);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
}

}  // namespace

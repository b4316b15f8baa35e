/*
 * Drives the converter through a simulated host and checks what its GUI part writes back. The
 * fixture tests start one instance, set a pin, then either read pins or list the writes logged
 * since a mark. A mark has to be taken after the preparing steps, or their writes count too. The
 * module keeps its last frequency, voltage and scale between notices, so many expected values
 * depend on the order of the steps before them.
 */
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("freqtocvpanel");
// Repeats the module's own numbering, which follows the order of its AddGuiPlug calls; a pin
// inserted there shifts the numbers here.
enum Pin { kHzIn = 0, kHzOut = 1, kVoltsIn = 2, kVoltsOut = 3, kScale = 4 };
using Writes = std::vector<std::pair<intptr_t, float>>;

TEST(Freqtocvpanel, EntryFacts) {
  qx_checks::ExpectSecondMakerEntry(kFile, "freqtocvpanel", "1.0", "freqtocvpanel module v1.0.1",
                                    2230);
  qx::Host host;
  // The DSP part is a pinless stub, so this list stays empty; the five pins belong to the GUI
  // part.
  EXPECT_TRUE(host.add(kFile).pins().empty());
}

TEST(Freqtocvpanel, DspPartIsThePanelStub) {
  qx_checks::ExpectPanelStub(kFile);
  qx_checks::ExpectStubOpenOrder(kFile, true);
}

class FreqtocvpanelGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // Returns this instance's pin writes since the mark as (pin, value) pairs in the order made. The
  // float travels in the call's opt field, and the value field must be 0.
  Writes ValueWrites(size_t mark) {
    Writes w;
    for (const qx::Call& c :
         host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m->number()))) {
      EXPECT_EQ(c.value, 0) << c.str();
      w.emplace_back(c.index, c.opt);
    }
    return w;
  }
  qx::Instance* m = nullptr;
};

TEST_F(FreqtocvpanelGui, NewInstanceAddsFivePinsAndSetsTheScaleList) {
  const std::vector<qx::GuiPin>& pins = gui().pins();
  ASSERT_EQ(pins.size(), 5u);
  const struct {
    const char* name;
    int32_t type, direction;
  } expected[] = {{"Hz", DT_FLOAT32, DR_INPUT},
                  {"Hz", DT_FLOAT32, DR_OUT},
                  {"Volts", DT_FLOAT32, DR_INPUT},
                  {"Volts", DT_FLOAT32, DR_OUT},
                  {"Freq Scale", DT_CHOICE, DR_INPUT}};
  for (size_t i = 0; i < pins.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pins[i].name, expected[i].name);
    EXPECT_EQ(pins[i].type, expected[i].type);
    EXPECT_EQ(pins[i].direction, expected[i].direction);
    EXPECT_TRUE(pins[i].added);
  }
  EXPECT_EQ(gui().extra_text(kScale), "1 Volt/Oct,1 Volt/kHz");
}

// Works without the fixture, whose SetUp has already initialised the GUI part, so that the mark
// can sit just before the first Initialise(false).
TEST(Freqtocvpanel, NewInstanceInitialiseOrder) {
  qx::Host host;
  qx::Instance& m = host.add(kFile);
  m.dsp().open();
  const size_t mark = host.log().mark();
  m.gui().init(false);
  // The pins first, then pin 0 := 0 (its echo reads pin 0), the Hz pins read (0 then 1, since 0
  // reads 0), the choice list, and the scale read; no idle call is asked for.
  std::vector<std::pair<std::string, intptr_t>> calls;
  for (const qx::Call& c :
       host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m.number())))
    calls.emplace_back(c.name, c.index);
  const std::vector<std::pair<std::string, intptr_t>> expected = {
      {"GUIHOST_ADD_PIN", DT_FLOAT32},   {"GUIHOST_ADD_PIN", DT_FLOAT32},
      {"GUIHOST_ADD_PIN", DT_FLOAT32},   {"GUIHOST_ADD_PIN", DT_FLOAT32},
      {"GUIHOST_ADD_PIN", DT_CHOICE},    {"GUIHOST_SET_PIN_VALUE", kHzIn},
      {"GUIHOST_GET_PIN_VALUE", kHzIn},  {"GUIHOST_GET_PIN_VALUE", kHzIn},
      {"GUIHOST_GET_PIN_VALUE", kHzOut}, {"GUIHOST_SET_EXTRA_DATA", kScale},
      {"GUIHOST_GET_PIN_VALUE", kScale},
  };
  EXPECT_EQ(calls, expected) << host.log().text(mark);
}

// With flag true, Initialise only reads the Hz and scale pins and sends the choice list again, so
// a restored frequency survives a reload.
TEST_F(FreqtocvpanelGui, ReloadAddsNoPinAndWritesNothing) {
  gui().set_float(kHzIn, 330.0f);
  const size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_ADD_PIN"), 0u);
  EXPECT_TRUE(ValueWrites(mark).empty());
  EXPECT_EQ(gui().pins().size(), 5u);
}

TEST_F(FreqtocvpanelGui, InitialiseTakesHzFromTheOutputWhenTheInputIsZero) {
  gui().set_float(kHzIn, 330.0f);  // the twin pin 1 holds 330 too
  // With the echo on, the notice of that 0 would differ from the held 330 and be copied to pin 1,
  // leaving no nonzero value there to fall back on.
  gui().set_echo(qx::Echo::Off);   // pin 0 := 0 is not reported back
  gui().init(false);
  ASSERT_EQ(gui().float_value(kHzIn), 0.0f);
  gui().set_echo(qx::Echo::Normal);
  // The frequency held is 330: writing it to either Hz pin changes nothing.
  const size_t mark = host.log().mark();
  gui().set_float(kHzIn, 330.0f);
  gui().set_float(kHzOut, 330.0f);
  EXPECT_TRUE(ValueWrites(mark).empty());
}

TEST_F(FreqtocvpanelGui, VoltPerOctaveConversions) {
  struct Case {
    float hz, volts;
  } const hz_to_volts[] = {
      {440.0f, 5.0f},  {880.0f, 6.0f}, {220.0f, 3.99999976158142090f},
      {-1.0f, -10.0f}, {NAN, -10.0f},
  };
  // One octave is one volt, so 880 Hz gives 6. Frequencies not above 0 have no logarithm to use
  // and give -10; NaN fails the same comparison and ends there too.
  for (const Case& c : hz_to_volts) {
    gui().set_float(kHzIn, c.hz);
    EXPECT_EQ(gui().float_value(kVoltsIn), c.volts) << c.hz;
    EXPECT_EQ(gui().float_value(kVoltsOut), c.volts) << c.hz;
  }
  // The NaN case left the volts at -10, so 100 Hz first moves them away and the -10 below must
  // come from the 0.
  gui().set_float(kHzIn, 100.0f);
  gui().set_float(kHzIn, 0.0f);
  EXPECT_EQ(gui().float_value(kVoltsOut), -10.0f);

  // The result is 440 * 2^(volts - 5): 0 V gives 440 / 32 = 13.75 and -5 V gives 440 / 1024 =
  // 0.4296875, both exact in a float.
  const Case volts_to_hz[] = {{440.0f, 5.0f}, {13.75f, 0.0f}, {0.4296875f, -5.0f}};
  for (const Case& c : volts_to_hz) {
    gui().set_float(kVoltsIn, c.volts);
    EXPECT_EQ(gui().float_value(kHzIn), c.hz) << c.volts;
    EXPECT_EQ(gui().float_value(kHzOut), c.hz) << c.volts;
  }
}

TEST_F(FreqtocvpanelGui, VoltPerKilohertzConversions) {
  gui().set_int(kScale, 1);
  gui().set_float(kHzIn, 1000.0f);
  EXPECT_EQ(gui().float_value(kVoltsOut), 1.0f);
  // Each value set here differs from the one held, 2 V after 1 V and then 1 V again; an equal one
  // would be dropped without a conversion.
  gui().set_float(kVoltsOut, 2.0f);
  EXPECT_EQ(gui().float_value(kHzIn), 2000.0f);
  gui().set_float(kVoltsIn, 1.0f);
  EXPECT_EQ(gui().float_value(kHzOut), 1000.0f);
}

// The order lists are complete, so they also show that the echoes of these writes cause no further
// ones: the echoed values equal those already held.
TEST_F(FreqtocvpanelGui, EachPinWritesTheOtherQuantityThenItsTwinRaw) {
  struct Case {
    int32_t pin;
    float value;
    std::vector<intptr_t> order;
  } const cases[] = {
      {kHzIn, 880.0f, {kVoltsIn, kVoltsOut, kHzOut}},
      {kHzOut, 220.0f, {kVoltsIn, kVoltsOut, kHzIn}},
      {kVoltsIn, 7.0f, {kHzIn, kHzOut, kVoltsOut}},
      {kVoltsOut, 3.0f, {kHzIn, kHzOut, kVoltsIn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    const size_t mark = host.log().mark();
    gui().set_float(c.pin, c.value);
    const Writes w = ValueWrites(mark);
    std::vector<intptr_t> order;
    for (const auto& x : w) order.push_back(x.first);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(w.back().second, c.value);
  }
}

// The module carries the value to the twin as a 32-bit copy of what it read, and comparing bits is
// the only way to see that, since a NaN equals nothing.
TEST_F(FreqtocvpanelGui, TwinGetsTheRawBitsOfANaN) {
  uint32_t bits = 0x7FC01234u;
  float nan_value;
  memcpy(&nan_value, &bits, sizeof(bits));
  gui().set_float(kHzIn, nan_value);
  const float twin = gui().float_value(kHzOut);
  uint32_t twin_bits;
  memcpy(&twin_bits, &twin, sizeof(twin));
  EXPECT_EQ(twin_bits, bits);
  // Volts: a NaN at 1 V/kHz stays a NaN on both pins and ends (the fixture fails a runaway).
  gui().set_int(kScale, 1);
  // A NaN always passes the test for a changed value, so here the guard counter alone stops the
  // echoes from converting back and forth.
  gui().set_float(kHzIn, NAN);
  EXPECT_TRUE(isnan(gui().float_value(kVoltsIn)));
}

// Both pins of a quantity share one held value, so the twin is silent too. Setting 440 Hz stored 5
// V as the held voltage, which is why 5 on a Volts pin is no change either.
TEST_F(FreqtocvpanelGui, UnchangedValueWritesNothing) {
  gui().set_float(kHzIn, 440.0f);
  const size_t mark = host.log().mark();
  gui().set_float(kHzIn, 440.0f);
  gui().set_float(kHzOut, 440.0f);
  gui().set_float(kVoltsIn, 5.0f);
  EXPECT_TRUE(ValueWrites(mark).empty());
}

TEST_F(FreqtocvpanelGui, ScaleNoticeConvertsTheHeldVoltage) {
  // No Volts notice yet: the held voltage is 0.
  size_t mark = host.log().mark();
  // A scale notice is not compared with the scale held, so it converts even if the scale stays the
  // same: 0 V gives 13.75 Hz. Neither Volts pin is written.
  gui().set_int(kScale, 0);
  EXPECT_EQ(ValueWrites(mark), (Writes{{kHzIn, 13.75f}, {kHzOut, 13.75f}}));
  gui().set_int(kScale, 1);
  EXPECT_EQ(gui().float_value(kHzIn), 0.0f);
  EXPECT_EQ(gui().float_value(kHzOut), 0.0f);

  // Another scale value leaves the held values but still writes them.
  gui().set_float(kHzIn, 500.0f);  // 0.5 V
  mark = host.log().mark();
  // Scale 7 matches neither formula, so the conversion is skipped but the held 500 Hz still goes
  // to both pins.
  gui().set_int(kScale, 7);
  EXPECT_EQ(ValueWrites(mark), (Writes{{kHzIn, 500.0f}, {kHzOut, 500.0f}}));
  mark = host.log().mark();
  // The same holds in the other direction: the volts stay at the old 0.5 while the twin Hz pin
  // takes the new 600.
  gui().set_float(kHzIn, 600.0f);
  EXPECT_EQ(ValueWrites(mark), (Writes{{kVoltsIn, 0.5f}, {kVoltsOut, 0.5f}, {kHzOut, 600.0f}}));
}

}  // namespace

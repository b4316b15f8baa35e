/*
 * Loads the built module and drives its three types through a test host, checking pin values and
 * texts, block buffers and the logged calls to the host. The panel tests edit a pin and follow the
 * echo: a float edit runs a join, the echo of "OUTPUT" runs a split, and the echoes of that split
 * end at the busy guard. The audio tests set the INPUT text, run blocks and read what reached the
 * outputs. Each test gets a fresh instance from its fixture; the panel one is already initialised,
 * while the audio ones are left unopened because some tests need to act before open().
 */
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "audio_checks.h"
#include "fanout_cases.h"
#include "module_checks.h"
#include "nan_cases.h"
#include "number_text_cases.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "typed_number_cases.h"

namespace {

const std::string kFile = qx_test::module_path("listfanout");
constexpr int32_t kUi = IO_UI_COMMUNICATION;
// The values are the positions of the types in the module's QX_MODULE_MAIN list. kFloats here is
// type 2, not the count of 32 that bears the same name in the module's source.
enum Type { kPanel = 0, kVolts = 1, kFloats = 2 };

// Expected texts come from the C library rather than from the module's own formatter. The longest
// finite float takes 47 characters (a sign, 39 digits, the point and six decimals), so the buffer
// never cuts one.
std::string percent_f(float v) {
  char text[512];
  snprintf(text, sizeof(text), "%f", static_cast<double>(v));
  return text;
}

TEST(Listfanout, EntryDescribesThreeTypes) {
  qx::Host host;
  const qx::Library& lib = host.load(kFile);
  const char* const names[] = {"listfanout", "zu_VIVUvorUrar", "vo_DIDAvaduDaza"};
  const char* const abouts[] = {
      "32 GUI Floats to 1 GUI Text\n\nhttp://www.quaxel-modules.net/",
      "1 DSP Text to 32 DSP Volts\n\nhttp://www.quaxel-modules.net/",
      "1 DSP Text to 32 DSP Floats\n\nhttp://www.quaxel-modules.net/",
  };
  ASSERT_EQ(lib.types().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const qx::TypeInfo& t = lib.types()[static_cast<size_t>(i)];
    EXPECT_EQ(t.name, names[i]);
    EXPECT_EQ(t.id, names[i]);
    EXPECT_EQ(t.about, abouts[i]);
    EXPECT_TRUE(t.module_flags_written && t.extra_flags_written && t.sdk_revision_written);
    EXPECT_EQ(t.module_flags, 512);
    EXPECT_EQ(t.extra_flags, 256);
    EXPECT_EQ(t.sdk_revision, 2230);
    qx::Instance& m = host.add(kFile, i);
    EXPECT_TRUE(m.dsp().exists());
    EXPECT_TRUE(m.gui().exists());
  }
  // Index 3 is one past the last type: no type is described, yet the SDK revision must still be
  // written.
  const qx::TypeInfo past = lib.describe(3);
  EXPECT_FALSE(past.exists);
  EXPECT_TRUE(past.sdk_revision_written);
  EXPECT_EQ(past.sdk_revision, 2230);
  EXPECT_EQ(lib.make(3, MODULE_KIND_DSP, nullptr, nullptr), nullptr);
  EXPECT_EQ(lib.make(3, MODULE_KIND_GUI, nullptr, nullptr), nullptr);
  EXPECT_EQ(lib.make(-1, MODULE_KIND_DSP, nullptr, nullptr), nullptr);
  // Type 1 exists, so here the unknown kind alone has to make the call return null.
  for (int32_t kind : {0, 3}) EXPECT_EQ(lib.make(1, kind, nullptr, nullptr), nullptr);
}

TEST(Listfanout, PinTables) {
  qx::Host host;
  std::vector<qx_checks::PinRow> panel = {
      {"OUTPUT", DR_OUT, DT_STRING, nullptr, nullptr, kUi, false}};
  std::vector<qx_checks::PinRow> volts = {
      {"INPUT", DR_INPUT, DT_STRING, nullptr, nullptr, 0, true}};
  // The copy is taken while volts holds just its INPUT row, which both audio types share.
  std::vector<qx_checks::PinRow> floats = volts;
  static std::vector<std::string> names;  // the rows keep pointers to these
  // All names are stored before the next loop takes a c_str(): a later push_back could move the
  // strings and leave the rows with dangling pointers.
  for (int k = 1; k <= 32; ++k) {
    names.push_back("VOLTS " + std::to_string(k));
    names.push_back("FLOAT " + std::to_string(k));
  }
  for (int k = 1; k <= 32; ++k) {
    panel.push_back({"FLOAT", DR_INPUT, DT_FLOAT32, nullptr, nullptr, kUi, false});
    // The names alternate, VOLTS first: k = 1 uses entries 0 and 1, k = 32 uses entries 62 and 63.
    volts.push_back({names[2 * k - 2].c_str(), DR_OUT, DT_FSAMPLE, nullptr, nullptr, 0, true});
    floats.push_back({names[2 * k - 1].c_str(), DR_OUT, DT_FLOAT32, nullptr, nullptr, 0, true});
  }
  const std::vector<qx_checks::PinRow>* tables[] = {&panel, &volts, &floats};
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    qx::Instance& m = host.add(kFile, type, qx::Parts::DspOnly);
    qx_checks::ExpectPinTable(m, *tables[type]);
    // The pins are 0 to 32, so 33 is the first index past the table.
    for (intptr_t index : {-1, 33, 1000}) {
      QXPinProperties p{};
      EXPECT_EQ(m.dsp().dispatch(MOD_GET_PIN_PROPERTIES, index, 0, &p), 0) << index;
    }
  }
}

TEST(Listfanout, PanelTypesDspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

// Type 0: the panel joiner.
class ListfanoutPanel : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("listfanout", kPanel);
    gui().init(false);
  }
  qx::Gui& gui() { return m->gui(); }
  // The item of pin 1 in the joined text, its comma included.
  std::string first_item() {
    const std::string joined = gui().text(0);
    // With no comma in the text, npos + 1 wraps to 0 and the result is empty, so a comparison with
    // a real item fails instead of passing by chance.
    return joined.substr(0, joined.find(',') + 1);
  }
  // The pins 1 to 32 as floats.
  std::vector<float> floats() {
    std::vector<float> v;
    for (int k = 1; k <= 32; ++k) v.push_back(gui().float_value(k));
    return v;
  }
  qx::Instance* m = nullptr;
};

TEST_F(ListfanoutPanel, IdleCallsStayOnFromInitialiseOnAndNoPinIsWritten) {
  EXPECT_TRUE(gui().idle_on());
  EXPECT_EQ(gui().idle(20), 20);
  EXPECT_TRUE(gui().idle_on());
  const size_t mark = host.log().mark();
  gui().init(true);
  gui().init(false);
  EXPECT_TRUE(gui().idle_on());
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
  gui().close();
  EXPECT_FALSE(gui().idle_on());
}

TEST_F(ListfanoutPanel, JoinsEveryFloatAsItsSixDecimalTextAndTheEchoRoundsThePins) {
  // One edited float is enough to write the whole list, as a join reads all 32 pins.
  gui().set_float(1, 0.0f);
  std::string zeros;
  for (int k = 0; k < 32; ++k) zeros += "0.000000,";
  EXPECT_EQ(gui().text(0), zeros);
  // 32 items of 9 characters, "0.000000" and its comma.
  EXPECT_EQ(gui().text(0).size(), 288u);

  const size_t mark = host.log().mark();
  gui().set_float(5, 0.1234567f);
  std::string want;
  for (int k = 1; k <= 32; ++k) want += k == 5 ? "0.123457," : "0.000000,";
  EXPECT_EQ(gui().text(0), want);
  // One text write; its echo splits the text back into the 32 pins, whose echoes write nothing.
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 1u);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 32u);
  // The pin was set to 0.1234567, but the echoed split read "0.123457" back into it.
  EXPECT_EQ(gui().float_value(5), 0.123457f);
}

// The cases sit on both sides of the limit: 1e21 has 22 digits and seven more characters for the
// point and decimals, 29 in all, and keeps its comma; -2e21 has the sign on top, 30 in all, and
// loses it.
TEST_F(ListfanoutPanel, ItemsOfThirtyCharactersOrMoreLoseTheirComma) {
  const struct {
    float value;
    bool comma;
  } cases[] = {{1e30f, false}, {-2e21f, false}, {-1e20f, true}, {1e21f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    gui().set_text(0, "0,");  // pin 1 to 0, the others keep their values
    // Pin 1 has to be back at a short value before this loop. Each write runs a join, and a first
    // item without its comma would merge with the second, so the echoed split would put every
    // later field one pin too low.
    for (int k = 2; k <= 32; ++k) gui().set_float(k, 0.0f);
    // The edit below still reaches the module, but its own write of "OUTPUT" does not come back,
    // so no split reads the merged items into the pins.
    gui().set_echo(qx::Echo::Off);  // look at the joined text alone
    gui().set_float(1, c.value);
    gui().set_echo(qx::Echo::Normal);
    const std::string item = percent_f(c.value);
    EXPECT_EQ(item.size() >= 30, !c.comma) << item;
    std::string want = item.substr(0, 30) + (c.comma ? "," : "");
    for (int k = 2; k <= 32; ++k) want += "0.000000,";
    EXPECT_EQ(gui().text(0), want);
  }
}

TEST_F(ListfanoutPanel, SplitSetsPinsFromTheFieldsAndKeepsTheLastValuesPastThem) {
  struct Step {
    std::string text;
    std::vector<std::pair<int, float>> set;  // pin, value; the other pins keep theirs
  };
  std::vector<Step> steps = {
      {"10,20,30,40,50", {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}}},
      {"1,2,3", {{1, 1}, {2, 2}, {3, 3}}},
      {"1,2,3,", {{4, 0}}},  // the trailing comma closes an empty fourth field
      {",5", {{1, 0}, {2, 5}}},
      {"abc", {{1, 0}}},
      {" -2.5e1 ,+7,0x10", {{1, -25}, {2, 7}, {3, 16}}},
      // A field is read from its first 31 characters.
      {std::string(40, '1'), {{1, static_cast<float>(1111111111111111111111111111111.0)}}},
      // Beyond the float range: infinities; below it: 0.
      {"1e99,-1e99,1e-99", {{1, INFINITY}, {2, -INFINITY}, {3, 0}}},
  };
  Step forty;  // fields past the 32nd are ignored
  // The fields are 101 to 140; pins 1 to 32 take 101 to 132.
  for (int k = 1; k <= 40; ++k) {
    forty.text += std::to_string(100 + k) + ",";
    if (k <= 32) forty.set.push_back({k, static_cast<float>(100 + k)});
  }
  steps.push_back(forty);

  // Carried from step to step like the module's stored values, so the order of the steps matters:
  // after "1,2,3" pins 4 and 5 still expect 40 and 50 from the first step.
  std::vector<float> want(32, 0.0f);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    for (const auto& [pin, value] : s.set) want[static_cast<size_t>(pin - 1)] = value;
    gui().set_text(0, s.text);
    EXPECT_EQ(floats(), want);
    // A join let through here would replace the typed text with its six-decimal form, "10,20"
    // becoming "10.000000,20.000000," and so on.
    EXPECT_EQ(gui().text(0), s.text);  // the echoes of the split write no text
  }
}

TEST_F(ListfanoutPanel, SplitReadsEveryFieldAsANumberOrPlusZero) {
  // At most 32 fields to a text, one for each pin, so that case i lands on pin i + 1.
  for (const qx_checks::NumberTextChunk& chunk : qx_checks::NumberTextChunks(32)) {
    gui().set_text(0, chunk.text);
    for (size_t i = 0; i < chunk.cases.size(); ++i) {
      const int pin = static_cast<int>(i) + 1;
      // A plain == would take -0 for +0, and the sign of a zero is part of what is tested.
      EXPECT_TRUE(qx_checks::SameFloat(gui().float_value(pin), chunk.cases[i].value))
          << qx_checks::ShownField(chunk.cases[i].field);
    }
  }
}

// A field without a number joins as a plain zero; a negative zero keeps its sign.
TEST_F(ListfanoutPanel, AFieldWithoutANumberJoinsAsZero) {
  gui().set_text(0, "--1,-x,- 1,-.,-e5,-0,");
  // A split leaves "OUTPUT" as typed, so a float has to be edited to see the joined form. Pin 32
  // is used because it lies outside the fields under test.
  gui().set_float(32, 0.0f);  // a join of the pins the split set
  std::string want = "0.000000,0.000000,0.000000,0.000000,0.000000,-0.000000,";
  for (int k = 7; k <= 32; ++k) want += "0.000000,";
  EXPECT_EQ(gui().text(0), want);
}

// A float typed as a text joins with the number the host read, +0 where the text holds none.
TEST_F(ListfanoutPanel, ATypedFloatJoinsAsItsNumberOrPlusZero) {
  for (const qx_checks::TypedNumberCase& c : qx_checks::TypedNumberCases()) {
    SCOPED_TRACE(qx_checks::ShownField(c.typed));
    gui().set_text(1, c.typed);
    EXPECT_TRUE(qx_checks::SameFloat(gui().float_value(1), c.value));
    EXPECT_EQ(first_item(), std::string(c.text) + ",");
  }
}

TEST_F(ListfanoutPanel, EveryNaNJoinsAsNan) {
  for (const qx_checks::NanCase& c : qx_checks::NanCases()) {
    SCOPED_TRACE(c.name);
    gui().set_float(1, c.value);
    EXPECT_EQ(first_item(), "nan,");
  }
}

TEST_F(ListfanoutPanel, SplitWritesAllThirtyTwoPinsInOrderAndAnEmptyTextNone) {
  size_t mark = host.log().mark();
  // One field, yet all 32 pins are written: pins 2 to 32 get their stored values again.
  gui().set_text(0, "7");
  std::vector<intptr_t> written;
  for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_VALUE")) {
    written.push_back(c.index);
  }
  std::vector<intptr_t> want;
  for (int k = 1; k <= 32; ++k) want.push_back(k);
  EXPECT_EQ(written, want);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);

  mark = host.log().mark();
  // An empty text ends the split before it stores or writes anything, so pin 1 keeps its 7.
  gui().set_text(0, "");
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_VALUE"), 0u);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  EXPECT_EQ(gui().float_value(1), 7.0f);
}

TEST_F(ListfanoutPanel, SplitReadsOnlyTheFirst1023Characters) {
  // Field 1 fills 1021 characters; field 2 is cut from "123" to "1", field 3 is never seen.
  gui().set_text(0, "9,9,9");
  // The 9s set before make an unread field visible: pin 3 stays 9, where a field read as empty
  // would have made it 0.
  gui().set_text(0, std::string(1021, ' ') + ",123,4");
  EXPECT_EQ(gui().float_value(1), 0.0f);
  EXPECT_EQ(gui().float_value(2), 1.0f);
  EXPECT_EQ(gui().float_value(3), 9.0f);
}

TEST(Listfanout, GuiPartsOfTheAudioTypesOnlyStopIdleCalls) {
  qx::Host host;
  for (int type : {kVolts, kFloats}) {
    SCOPED_TRACE(type);
    qx::Instance& m = host.add(kFile, type);
    qx_checks::ExpectInitialiseOnlyStopsIdle(host, m);
    const size_t mark = host.log().mark();
    // A pin notice must draw no call to the host from these GUI parts.
    m.gui().notify(5);
    EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u);
  }
}

// Type 1: the volts fan-out.
class ListfanoutVolts : public qx_test::HostTest {
 protected:
  // open() is left to the tests: one marks the log before it, another first lowers the pin count
  // that open() reads.
  void SetUp() override { m = &add("listfanout", kVolts); }
  qx::Dsp& dsp() { return m->dsp(); }
  qx::Instance* m = nullptr;
};

TEST_F(ListfanoutVolts, OpenReportsEveryOutputStreamingAndNeverSleeps) {
  const size_t mark = host.log().mark();
  dsp().open();
  std::vector<std::string> want;
  for (int k = 1; k <= 32; ++k) want.push_back(std::to_string(k) + ":ST_STREAMING@0");
  EXPECT_EQ(qx_checks::StreamCalls(host, mark, m->number()), want);
  host.set_process_sleepers(true);
  dsp().run(256, 64);
  EXPECT_TRUE(dsp().sleeps().empty());
}

TEST_F(ListfanoutVolts, EveryChangeReportsOutputOneAndFillsEverySampleWithTheFieldsByTen) {
  dsp().open();
  // Moves the host clock off 0, so that the time stamps checked below differ from those of the
  // reports sent by open().
  dsp().run(64);
  for (const qx_checks::FanoutCase& c : qx_checks::FanoutCases()) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const uint32_t clock = host.clock();
    const size_t mark = host.log().mark();
    dsp().set_text(0, c.text);
    // Drops the samples collected so far, so that the 48 counted below all follow the change.
    dsp().clear_outputs();
    dsp().run(48, 16);
    // Only output 1 is reported, though the new text may change all 32.
    EXPECT_EQ(qx_checks::StreamCalls(host, mark, m->number()),
              (std::vector<std::string>{"1:ST_ONE_CHANGE@" + std::to_string(clock)}));
    for (int k = 1; k <= 32; ++k) {
      const double field = c.fields[static_cast<size_t>(k - 1)];
      // Divided as double and then narrowed, in step with the module's divisor of 10.0; a division
      // in float could differ in the last bit.
      const float volts = k == 1 && c.first_is_flag ? 1.0f : static_cast<float>(field / 10.0);
      const std::vector<float>& out = dsp().output(k);
      ASSERT_EQ(out.size(), 48u) << "VOLTS " << k;
      for (size_t i = 0; i < out.size(); ++i) {
        const ::testing::AssertionResult same = qx_checks::SameFloat(out[i], volts);
        if (!same) {
          ADD_FAILURE() << "VOLTS " << k << " sample " << i << ": " << same.message();
          // One failure per output is enough; the remaining samples would repeat it.
          break;
        }
      }
    }
  }
}

TEST_F(ListfanoutVolts, WritesOnlyTheBlockItIsGivenAndOnlyTheOutputsTheHostMade) {
  // Has to come before open(), which works out the number of outputs to fill just once: 4 pins
  // less INPUT leave 3.
  dsp().set_pin_count(4);  // INPUT and VOLTS 1 to 3
  const size_t mark = host.log().mark();
  dsp().open();
  EXPECT_EQ(qx_checks::StreamCalls(host, mark, m->number()),
            (std::vector<std::string>{"1:ST_STREAMING@0", "2:ST_STREAMING@0", "3:ST_STREAMING@0"}));
  dsp().set_text(0, "1,2,3,4,5,");
  // A call for no samples must leave the buffer untouched.
  dsp().process_call(0, 0);
  // Offset 10 and count 20 cover samples 10 to 29; the zeros expected on either side show that
  // nothing is written outside them.
  dsp().process_call(10, 20);
  const float* out = dsp().buffer(3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 0.0f) << i;
  for (int i = 10; i < 30; ++i) EXPECT_EQ(out[i], 0.3f) << i;
  for (int i = 30; i < dsp().block_size(); ++i) EXPECT_EQ(out[i], 0.0f) << i;
}

// Type 2: the float fan-out.
class ListfanoutFloats : public qx_test::HostTest {
 protected:
  // The type itself adds little more than an empty process function to the common float fan-out,
  // so its tests hand over to shared checks.
  void SetUp() override { m = &add("listfanout", kFloats); }
  qx::Instance* m = nullptr;
};

TEST_F(ListfanoutFloats, OpenAnnouncesTheOutputsAndSleepsOnceThenProcessesNothing) {
  qx_checks::ExpectFloatFanoutOpen(host, *m, false);
}

TEST_F(ListfanoutFloats, EveryChangeSends33ReportsAndSetsTheFields) {
  qx_checks::ExpectFloatFanoutSplits(host, *m);
}

TEST_F(ListfanoutFloats, EveryFieldReadsAsANumberOrPlusZero) {
  qx_checks::ExpectFloatFanoutReadsNumbers(m->dsp());
}

TEST_F(ListfanoutFloats, AHostShortOfPinsGetsNoStateForAMissingOutput) {
  qx_checks::ExpectFanoutShortOfPins(host, *m);
}

}  // namespace

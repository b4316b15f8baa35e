#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "nan_cases.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("listaffine");
enum Pin { kIn = 0, kMultiply = 1, kAdd = 2, kOut = 3 };

// `count` copies of `item` joined with ",".
std::string repeat(const std::string& item, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i > 0 ? "," : "") + item;
  return list;
}

TEST(Listaffine, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "listaffine", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"Array In", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"Multiply by", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"Add", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
                             {"Array Out", DR_OUT, DT_STRING, nullptr, nullptr, ui, false}});
}

TEST(Listaffine, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class ListaffineGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile, 0, qx::Parts::Both);
    gui().init(false);
  }
  qx::Gui& gui() { return m->gui(); }
  // Each of the two calls is a change of its own and converts "Array In" forward if it holds more
  // than one character.
  void settings(float multiply, float add) {
    gui().set_float(kMultiply, multiply);
    gui().set_float(kAdd, add);
  }
  qx::Instance* m = nullptr;
};

// Negative zero compares equal to zero and is replaced too, while init(true) leaves a zero factor
// as it is. A NaN compares unequal to zero and therefore stays.
TEST_F(ListaffineGui, InitialiseSetsAZeroFactorToOne) {
  EXPECT_EQ(gui().float_value(kMultiply), 1.0f);
  EXPECT_FALSE(gui().idle_on());
  struct FactorCase {
    float factor;
    bool flag;
    float after;
  };
  const FactorCase cases[] = {
      {0.0f, false, 1.0f}, {-0.0f, false, 1.0f}, {0.5f, false, 0.5f}, {0.0f, true, 0.0f}};
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.factor) + (c.flag ? " true" : " false"));
    gui().set_float(kMultiply, c.factor);
    gui().init(c.flag);
    EXPECT_EQ(gui().float_value(kMultiply), c.after);
  }
  gui().set_float(kMultiply, NAN);
  gui().init(false);
  EXPECT_TRUE(isnan(gui().float_value(kMultiply)));
}

struct ListCase {
  int pin;  // the list pin edited
  const char* list;
  float multiply;
  float add;
  const char* result;  // on the other list pin
};

TEST_F(ListaffineGui, ConvertsEachWayExactlyOnce) {
  const ListCase cases[] = {
      {kIn, "1,2,3", 2.0f, 1.0f, "3.000000,5.000000,7.000000"},
      {kOut, "3,5", 2.0f, 1.0f, "1.000000,2.000000"},
      {kIn, "1,2,", 2.0f, 1.0f, "3.000000,5.000000,1.000000"},
      {kIn, ",,", 1.0f, 0.0f, "0.000000,0.000000,0.000000"},
      {kIn, "x,2.5abc, 4", 1.0f, 0.0f, "0.000000,2.500000,4.000000"},
      {kOut, "3,5", 0.0f, 1.0f, "0.000000,0.000000"},
      {kIn, "100000000,12345678,-1234567.5", 1.0f, 0.0f,
       "100000000.00000,12345678.000000,-1234567.500000"},
      {kIn, "1e16", 1.0f, 0.0f, "100000002725642"},  // the float 10000000272564224
      // A field without a number is +0 whatever sign stands before it; -0 is a number.
      {kOut, "--1,-x,- 1,-.,-e5,-0,-0.0", 1.0f, 0.0f,
       "0.000000,0.000000,0.000000,0.000000,0.000000,-0.000000,-0.000000"},
      {kIn, "--1,-x,-0", 1.0f, -0.0f, "0.000000,0.000000,-0.000000"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.list);
    settings(c.multiply, c.add);
    const int other = c.pin == kIn ? kOut : kIn;
    const size_t mark = host.log().mark();
    gui().set_text(c.pin, c.list);
    EXPECT_EQ(gui().text(other), c.result);
    EXPECT_EQ(gui().text(c.pin), c.list);  // the echo pass writes nothing back
    const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_TEXT");
    ASSERT_EQ(writes.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(writes[0].index, other);
  }
}

// The platform's "%f" text of a value, cut to 15 characters.
std::string shown(float v) {
  // The longest finite float takes 47 characters in "%f" form: a sign, 39 digits, the point and 6
  // decimals.
  char text[64];
  snprintf(text, sizeof(text), "%f", static_cast<double>(v));
  return std::string(text).substr(0, 15);
}

TEST_F(ListaffineGui, NonFiniteValuesUseThePlatformsText) {
  // Numbers beyond the float range become infinities.
  gui().set_text(kIn, "1e300,-1e300");
  EXPECT_EQ(gui().text(kOut), shown(INFINITY) + "," + shown(-INFINITY));
  // A NaN factor divides rather than counting as 0.
  settings(NAN, 0.0f);
  gui().set_text(kOut, "3,5");
  // Comparing with shown() leaves the spelling of a NaN to the platform's own formatting.
  EXPECT_EQ(gui().text(kIn), shown(NAN) + "," + shown(NAN));
}

// A NaN is written as "nan" whatever its sign and payload: the processor's default NaN of a
// factor 0 on "inf", a field "-nan", and the NaN an offset hands on.
TEST_F(ListaffineGui, EveryNaNIsWrittenAsNan) {
  settings(0.0f, 0.0f);
  gui().set_text(kIn, "inf,1");
  EXPECT_EQ(gui().text(kOut), "nan,0.000000");
  settings(1.0f, 0.0f);
  gui().set_text(kIn, "-nan,nan");
  EXPECT_EQ(gui().text(kOut), "nan,nan");
  gui().set_text(kIn, "1,2");
  for (const qx_checks::NanCase& c : qx_checks::NanCases()) {
    SCOPED_TRACE(c.name);
    settings(1.0f, 0.0f);
    EXPECT_EQ(gui().text(kOut), "1.000000,2.000000");
    settings(1.0f, c.value);
    EXPECT_EQ(gui().text(kOut), "nan,nan");
  }
}

TEST_F(ListaffineGui, FactorAndOffsetChangesConvertArrayInForward) {
  settings(2.0f, 1.0f);
  gui().set_text(kIn, "1,2");
  // (9 - 1) / 2 = 4 goes to "Array In" and replaces "1,2". The setting changes below start from
  // these 4s, not from the 9s: 4 * 2 + 0 = 8, then 4 * 3 + 0 = 12.
  gui().set_text(kOut, "9,9");  // edited last: its inverse went to "Array In"
  EXPECT_EQ(gui().text(kIn), "4.000000,4.000000");
  gui().set_float(kAdd, 0.0f);
  EXPECT_EQ(gui().text(kOut), "8.000000,8.000000");
  gui().set_float(kMultiply, 3.0f);
  EXPECT_EQ(gui().text(kOut), "12.000000,12.000000");
}

// The module returns early for a text of at most one character, so even the valid number "5" is
// not converted and "Array Out" keeps its earlier list. A change of "Add" reads the same short
// list and stops there too.
TEST_F(ListaffineGui, ListsOfOneCharacterOrNoneWriteNothing) {
  gui().set_text(kIn, "1,2");
  const std::string out = gui().text(kOut);
  for (const char* list : {"5", ""}) {
    const size_t mark = host.log().mark();
    gui().set_text(kIn, list);
    gui().set_float(kAdd, 4.0f);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u) << list;
    EXPECT_EQ(gui().text(kOut), out);
  }
}

TEST_F(ListaffineGui, KeepsAtMost128ValuesAnd1023Characters) {
  // 128 values of 15 characters would join to 2047: the text is cut at 1023.
  gui().set_text(kIn, repeat("12345678", 200));
  EXPECT_EQ(gui().text(kOut), repeat("12345678.000000", 128).substr(0, 1023));
  gui().set_text(kIn, repeat("1", 200));
  // 128 items of 8 characters with 127 commas make 1151 characters, so this list is cut at 1023 as
  // well.
  EXPECT_EQ(gui().text(kOut), repeat("1.000000", 128).substr(0, 1023));
  // Only the first 1023 characters of a list and 31 of a field are read.
  gui().set_text(kIn, std::string(1021, ' ') + ",5");
  // 1021 spaces, the comma and "5" make exactly 1023 characters, so the 5 is still read. With one
  // more space the comma is the last character read, and it closes an empty field that counts as
  // 0.
  EXPECT_EQ(gui().text(kOut), "0.000000,5.000000");
  gui().set_text(kIn, std::string(1022, ' ') + ",5");
  EXPECT_EQ(gui().text(kOut), "0.000000,0.000000");
  gui().set_text(kIn, std::string(30, ' ') + "7,1");
  // After 30 spaces the 7 is the 31st character of its field and counts; after 31 it is cut off
  // and the field reads as 0. The field behind the comma is unaffected.
  EXPECT_EQ(gui().text(kOut), "7.000000,1.000000");
  gui().set_text(kIn, std::string(31, ' ') + "7,1");
  EXPECT_EQ(gui().text(kOut), "0.000000,1.000000");
}

// The echo arrives while the write to pin 3 is still in progress, so its reads follow that write
// in the log. Both passes fetch the factor and the offset from the pins again, as the module keeps
// no copy of them.
TEST_F(ListaffineGui, ReadsTheSourceThenTheSettingsAndWritesUnderTheGuard) {
  settings(2.0f, 1.0f);
  const size_t mark = host.log().mark();
  gui().set_text(kIn, "1,2");
  std::vector<std::string> calls;
  for (const qx::Call& c : host.log().since(mark, qx::Filter().only(qx::Dir::ToHost)))
    calls.push_back(c.name + " " + std::to_string(c.index));
  // The echo of "Array Out" reads its list and the settings again, but writes nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"GUIHOST_GET_PIN_TEXT 0", "GUIHOST_GET_PIN_VALUE 1",
                                             "GUIHOST_GET_PIN_VALUE 2", "GUIHOST_SET_PIN_TEXT 3",
                                             "GUIHOST_GET_PIN_TEXT 3", "GUIHOST_GET_PIN_VALUE 1",
                                             "GUIHOST_GET_PIN_VALUE 2"}));
}

}  // namespace

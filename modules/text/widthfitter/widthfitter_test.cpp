/*
 * Loads the built module into a test host, sets text, length and alignment through its panel pins,
 * and compares the fitted text it writes back. Most fitting checks run through one helper that
 * also requires the two result pins to agree. The remaining tests read the host's call log from a
 * mark taken just before a step, so only calls caused by that step count.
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

const std::string kFile = qx_test::module_path("widthfitter");
enum { kTextIn = 0, kLength = 1, kAlign = 2, kTextOutIn = 3, kTextOut = 4 };
enum { kLeft = 0, kRight = 1, kCentre = 2 };

TEST(Widthfitter, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "widthfitter", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  // Rows stand in pin order. Two pins share the name "Text Out": the input at index 3 and the
  // output at index 4, so tests must tell them apart by number.
  qx_checks::ExpectPinTable(
      host.add(kFile),
      {{"Text In", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Length", DR_INPUT, DT_FLOAT32, nullptr, nullptr, ui, false},
       {"Align", DR_INPUT, DT_CHOICE, nullptr, "Left=0,Right=1,Centre=2", ui, false},
       {"Text Out", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Text Out", DR_OUT, DT_STRING, nullptr, nullptr, ui, false}});
}

TEST(Widthfitter, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class Fitter : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &add("widthfitter");
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  std::string fitted(const std::string& text, float length, int32_t align) {
    // A change to any one input already refits, so the result is read only after the third setter,
    // when no input is left over from the previous call.
    gui().set_text(kTextIn, text);
    gui().set_float(kLength, length);
    gui().set_int(kAlign, align);
    EXPECT_EQ(gui().text(kTextOutIn), gui().text(kTextOut));
    return gui().text(kTextOut);
  }
  qx::Instance* m = nullptr;
};

struct FitCase {
  const char* text;
  float length;
  int32_t align;
  const char* result;
};

// Centred text puts the smaller half on the left: filling 3 to 6 gives 3 / 2 = 1 space before and
// 2 after, and cutting 5 to 2 drops 3 / 2 = 1 character before "bc". A fractional length loses its
// fraction, so 3.9 keeps 3. An alignment outside 0 to 2, a negative length, a huge one or NaN
// gives the empty text.
TEST_F(Fitter, FillsAndCutsOnTheSideOfTheAlignment) {
  const FitCase cases[] = {
      {"abc", 6, kLeft, "abc   "},
      {"abc", 6, kRight, "   abc"},
      {"abc", 6, kCentre, " abc  "},
      {"abc", 7, kCentre, "  abc  "},
      {"abcde", 2, kLeft, "ab"},
      {"abcde", 2, kRight, "de"},
      {"abcde", 2, kCentre, "bc"},
      {"abcde", 3, kCentre, "bcd"},
      {"abcde", 5, kLeft, "abcde"},
      {"abcde", 5, kRight, "abcde"},
      {"abcde", 5, kCentre, "abcde"},
      {"abcde", 3.9f, kLeft, "abc"},
      {"abcde", -1, kLeft, ""},
      {"abcde", 0, kCentre, ""},
      {"", 0, kLeft, ""},
      {"", -2.5f, kRight, ""},
      {"", 2, kCentre, "  "},
      {"abc", 6, 3, ""},
      {"abc", 2, -1, ""},
      {"abc", 1e10f, kLeft, ""},
      {"abc", -1e10f, kLeft, ""},
      {"abc", INFINITY, kLeft, ""},
      {"abc", NAN, kRight, ""},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(fitted(c.text, c.length, c.align), c.result)
        << '"' << c.text << "\" " << c.length << " " << c.align;
  }
}

TEST_F(Fitter, TextAndResultHoldAtMost1023Characters) {
  std::string long_text;
  for (int i = 0; i < 1500; ++i) long_text += static_cast<char>('a' + i % 26);
  EXPECT_EQ(fitted(long_text, 2000, kLeft), long_text.substr(0, 1023));
  // The text is cut to 1023 before it is aligned: the last ten characters start at 1023 - 10 =
  // 1013, not at 1490, and the centred ten at 1013 / 2 = 506.
  EXPECT_EQ(fitted(long_text, 10, kRight), long_text.substr(1013, 10));
  EXPECT_EQ(fitted(long_text, 10, kCentre), long_text.substr(506, 10));
  EXPECT_EQ(fitted("abc", 5000, kLeft), "abc" + std::string(1020, ' '));
  EXPECT_EQ(fitted("abc", 5000, kCentre), std::string(510, ' ') + "abc" + std::string(510, ' '));
}

TEST_F(Fitter, EveryInputChangeRefitsAndOutputChangesDoNothing) {
  fitted("abc", 4, kLeft);
  gui().set_float(kLength, 5);
  EXPECT_EQ(gui().text(kTextOut), "abc  ");
  gui().set_int(kAlign, kRight);
  EXPECT_EQ(gui().text(kTextOut), "  abc");

  size_t mark = host.log().mark();
  gui().set_text(kTextIn, "xy");
  // Reads text, length and alignment in that order, then writes pin 3 and pin 4.
  const std::vector<qx::Call> calls =
      host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
  ASSERT_EQ(calls.size(), 5u) << host.log().text(mark);
  EXPECT_EQ(calls[0].index, kTextIn);
  EXPECT_EQ(calls[1].index, kLength);
  EXPECT_EQ(calls[2].index, kAlign);
  EXPECT_EQ(calls[3].name, "GUIHOST_SET_PIN_TEXT");
  EXPECT_EQ(calls[3].index, kTextOutIn);
  EXPECT_EQ(calls[4].index, kTextOut);
  EXPECT_EQ(gui().text(kTextOut), "   xy");

  // Pins 3 and 4 are results. A change on either must cause no host call from the module, not even
  // a read of its inputs.
  for (int pin : {kTextOutIn, kTextOut}) {
    mark = host.log().mark();
    gui().set_text(pin, "elsewhere");
    EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
  }
}

TEST_F(Fitter, InitialiseWritesNothingAndIdleCallsStayOff) {
  for (bool flag : {false, true}) {
    const size_t mark = host.log().mark();
    gui().init(flag);
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
    EXPECT_FALSE(gui().idle_on());
  }
}

}  // namespace

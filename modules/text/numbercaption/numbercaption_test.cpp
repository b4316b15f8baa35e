/*
 * Drives the built module through a simulated host and checks both what its label shows and which
 * calls it makes. A test fills the three comma lists, sets a float, Clear or the default text, and
 * may then run idle calls, which count towards the time-out. The results are read back from the
 * two output pins and from the host's log, where a mark taken beforehand limits the check to the
 * calls that follow it. The lists must be filled before a value is set, because the label is put
 * together while that notification is handled.
 */
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "label_checks.h"
#include "module_checks.h"
#include "nan_cases.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("numbercaption");
// Pin numbers as the host sees them. The sixteen value pins start at 6, so a value pin uses list
// element pin - 6: pin 8 takes the third element of each list. The default text and the time-out
// follow the last value pin.
enum Pin {
  kPre = 0,
  kPost = 1,
  kDecimals = 2,
  kOutA = 3,
  kOutB = 4,
  kClear = 5,
  kFirstValue = 6,
  kLastValue = 21,
  kDefault = 22,
  kTimeOut = 23
};
// The parentheses matter: with braces this would be a two-character string, code 16 and a comma.
const std::string kSixteenCommas(16, ',');

TEST(Numbercaption, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "numbercaption", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  const std::vector<qx_checks::PinRow> rows = qx_checks::LabelPinRows(
      {{"Pre String", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Post String", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Decimals", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Output", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Output", DR_OUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Clear", DR_OUT, DT_BOOLEAN, nullptr, nullptr, ui, false}},
      {"Float", DR_OUT, DT_FLOAT32, nullptr, nullptr, ui, false});
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile), rows);
}

TEST(Numbercaption, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

// The test framework builds a new fixture for each test, so lists, default text and idle state do
// not carry over from one test to the next.
class Caption : public qx_test::HostTest {
 protected:
  // The first initialisation runs here, so a test body starts with lists of sixteen commas and
  // "default text", not with empty pins.
  void SetUp() override {
    m = &host.add(kFile, 0, qx::Parts::Both);
    gui().init(false);
  }
  qx::Gui& gui() { return m->gui(); }
  // Pass "," rather than "" for a list without content: an empty list makes the module ignore
  // notifications, and the label would keep its old text.
  void lists(const std::string& pre, const std::string& post, const std::string& decimals) {
    gui().set_text(kPre, pre);
    gui().set_text(kPost, post);
    gui().set_text(kDecimals, decimals);
  }
  // Both outputs must hold the same text.
  std::string label() {
    EXPECT_EQ(gui().text(kOutA), gui().text(kOutB));
    return gui().text(kOutA);
  }
  void show(int pin, float value) { gui().set_float(pin, value); }
  // The calls instance `g` made to the host since `mark` while handling the host's own call (the
  // handling of the echoes of its writes left out), as "NAME index".
  std::vector<std::string> calls_since(size_t mark, const qx::Instance& g) {
    const std::vector<qx::Call> all =
        host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(g.number()));
    std::vector<std::string> out;
    // Without this return, all[0] below would read from an empty vector.
    if (all.empty()) return out;
    // Calls made while an echo is handled are nested and so have a greater depth. The smallest
    // depth therefore marks the direct calls. During initialisation, for example, the write of pin
    // 22 is kept, but the writes of pins 3 and 4 that its echo causes are dropped.
    int top = all[0].depth;
    for (const qx::Call& c : all) top = std::min(top, c.depth);
    for (const qx::Call& c : all) {
      if (c.depth == top) out.push_back(c.name + " " + std::to_string(c.index));
    }
    return out;
  }
  qx::Instance* m = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(Caption, InitialiseFillsEmptyListsAndTheDefaultText) {
  for (int pin : {kPre, kPost, kDecimals}) EXPECT_EQ(gui().text(pin), kSixteenCommas) << pin;
  EXPECT_EQ(gui().text(kDefault), "default text");
  EXPECT_FALSE(gui().idle_on());

  // Texts that are there are kept; a reload (true) writes nothing at all.
  gui().set_text(kPre, "a,b");
  gui().set_text(kDefault, "rest");
  gui().init(false);
  EXPECT_EQ(gui().text(kPre), "a,b");
  EXPECT_EQ(gui().text(kDefault), "rest");
  // Emptied on purpose: a reload that filled empty lists would put the commas back here and be
  // noticed.
  gui().set_text(kPost, "");
  const size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  EXPECT_EQ(gui().text(kPost), "");
}

TEST_F(Caption, InitialiseWritesItsDefaultsInOrder) {
  // A second instance is needed because SetUp has already initialised the first one, whose pins
  // are no longer empty.
  qx::Instance& fresh = host.add(kFile, 0, qx::Parts::Both);
  const size_t mark = host.log().mark();
  fresh.gui().init(false);
  EXPECT_EQ(calls_since(mark, fresh),
            (Calls{"GUIHOST_SET_IDLE 0", "GUIHOST_GET_PIN_TEXT 0", "GUIHOST_SET_PIN_TEXT 0",
                   "GUIHOST_GET_PIN_TEXT 1", "GUIHOST_SET_PIN_TEXT 1", "GUIHOST_GET_PIN_TEXT 2",
                   "GUIHOST_SET_PIN_TEXT 2", "GUIHOST_GET_PIN_TEXT 22", "GUIHOST_SET_PIN_TEXT 22"}))
      << host.log().text(mark);
  // The echo of the default text is a change of "Default Text": with the lists filled by then,
  // it shows the default text on both outputs.
  EXPECT_EQ(qx_checks::TextWritesSince(host, fresh, mark),
            (qx_checks::TextWrites{{0, kSixteenCommas},
                                   {1, kSixteenCommas},
                                   {2, kSixteenCommas},
                                   {22, "default text"},
                                   {3, "default text"},
                                   {4, "default text"}}));
  EXPECT_FALSE(fresh.gui().idle_on());
}

TEST_F(Caption, HandlersReadAndWriteInTheirOrder) {
  lists("a", "b", "0");
  gui().set_int(kTimeOut, 2);
  // The common start of every notification checked below: the three lists, then the default text,
  // before the module looks at what changed.
  const Calls reads = {"GUIHOST_GET_PIN_TEXT 0", "GUIHOST_GET_PIN_TEXT 1", "GUIHOST_GET_PIN_TEXT 2",
                       "GUIHOST_GET_PIN_TEXT 22"};
  auto then = [&reads](const Calls& rest) {
    Calls all = reads;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  size_t mark = host.log().mark();
  // Pin 9 is the fourth value pin. Idle calls are switched on only after both outputs are written.
  show(kFirstValue + 3, 1.0f);
  EXPECT_EQ(calls_since(mark, *m), then({"GUIHOST_GET_PIN_VALUE 9", "GUIHOST_SET_PIN_TEXT 3",
                                         "GUIHOST_SET_PIN_TEXT 4", "GUIHOST_SET_IDLE 1"}));
  mark = host.log().mark();
  // Clear does not touch the idle state, so the count started by the value above keeps running.
  gui().set_int(kClear, 0);
  EXPECT_EQ(calls_since(mark, *m),
            then({"GUIHOST_GET_PIN_VALUE 5", "GUIHOST_SET_PIN_TEXT 3", "GUIHOST_SET_PIN_TEXT 4"}));
  mark = host.log().mark();
  gui().set_text(kDefault, "rest");
  EXPECT_EQ(calls_since(mark, *m), then({"GUIHOST_SET_PIN_TEXT 3", "GUIHOST_SET_PIN_TEXT 4"}));

  // Idle calls read "Time-Out" twice (the test, then the modulo step); the last one stops idle
  // calls before it reads and writes the default text.
  const Calls counting = {"GUIHOST_GET_PIN_VALUE 23", "GUIHOST_GET_PIN_VALUE 23"};
  // With a time-out of 2, the first two idle calls only count; the third one, below, writes.
  for (int call = 1; call <= 2; ++call) {
    mark = host.log().mark();
    ASSERT_EQ(gui().idle(1), 1);
    EXPECT_EQ(calls_since(mark, *m), counting) << call;
  }
  mark = host.log().mark();
  ASSERT_EQ(gui().idle(1), 1);
  Calls last = counting;
  for (const char* c : {"GUIHOST_SET_IDLE 0", "GUIHOST_GET_PIN_TEXT 22", "GUIHOST_SET_PIN_TEXT 3",
                        "GUIHOST_SET_PIN_TEXT 4"})
    last.push_back(c);
  EXPECT_EQ(calls_since(mark, *m), last);
  EXPECT_FALSE(gui().idle_on());

  // A time-out of 0 still lets a new value switch idle calls on. The first idle call then reads
  // the time-out once and stops, so the modulo step, and with it the second read, is not reached.
  gui().set_int(kTimeOut, 0);
  show(kFirstValue, 1.0f);
  mark = host.log().mark();
  ASSERT_EQ(gui().idle(1), 1);
  EXPECT_EQ(calls_since(mark, *m), (Calls{"GUIHOST_GET_PIN_VALUE 23", "GUIHOST_SET_IDLE 0"}));
}

struct LabelCase {
  const char* pre;
  const char* post;
  const char* decimals;
  int pin;
  float value;
  const char* label;
};

TEST_F(Caption, FormatsTheValueOfThePinThatChanged) {
  // Decimals are cut, not rounded: 2.999 with 1 decimal gives "2.9", and -0.25 with 0 gives "-0".
  // A count above 6 shows the six decimals that "%f" supplies, and a negative one removes the
  // number but keeps prefix and suffix, hence "<>". A missing or non-numeric count reads as 0.
  // Lists are looked up separately: pin 21 finds "16" as its prefix but has no suffix or decimals
  // element, so 4 shows as "164".
  const LabelCase cases[] = {
      {"Gain=,Pan=", "dB,%", "1,0", 6, 3.14159f, "Gain=3.1dB"},
      {"Gain=,Pan=", "dB,%", "1,0", 7, -0.25f, "Pan=-0%"},
      {"Gain=,Pan=", "dB,%", "1,0", 8, 12.5f, "12"},
      {",,", ",,", ",,", 6, 3.7f, "3"},
      {",,", ",,", ",,", 6, -0.5f, "-0"},
      {",", ",", "2", 6, 1.0f, "1.00"},
      {",", ",", "9", 6, 1.0f, "1.000000"},
      {",", ",", "6", 6, 1.0f, "1.000000"},
      {"<,", ">,", "-1", 6, 1.0f, "<>"},
      {",", ",", "x2", 6, 1.0f, "1"},
      {",", ",", " +3z", 6, 2.5f, "2.500"},
      {",", ",", "99999999999999999999", 6, 2.5f, "2.500000"},
      {",", ",", "1", 6, 2.999f, "2.9"},
      {",", ",", "0", 6, -3.7f, "-3"},
      {"a,b", "x,y", "0,0", 6, 1.0f, "a1x"},
      {"a,b", "x,y", "0,0", 7, 1.0f, "b1y"},
      {"a,b", "x,y", "0,0", 8, 1.0f, "1"},
      {",a", "b", "0", 6, 1.0f, "1b"},
      {",a", "b", "0,0", 7, 1.0f, "a1"},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", " ,", "0", 21, 4.0f, "164"},
      {" x , y", "  ", " 0", 6, 5.0f, " x 5  "},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(std::string(c.pre) + " | " + c.post + " | " + c.decimals);
    lists(c.pre, c.post, c.decimals);
    show(c.pin, c.value);
    EXPECT_EQ(label(), c.label);
  }
}

TEST_F(Caption, LongElementsShowOnlyTheirFirstHundredCharacters) {
  const std::string long_prefix(150, 'p');
  const std::string long_suffix = std::string(120, 's') + ",x";
  lists(long_prefix, long_suffix, "0");
  show(kFirstValue, 7.0f);
  EXPECT_EQ(label(), std::string(100, 'p') + "7" + std::string(100, 's'));
  // A list is seen only up to its 1023rd character: here the cut drops its second element.
  lists(std::string(1022, 'a') + ",b", ",", "0,0");
  // The 1022 letters and the comma fill the 1023 characters, so "b" is lost and the second value
  // pin gets an empty prefix.
  show(kFirstValue + 1, 1.0f);
  EXPECT_EQ(label(), "1");
  // One letter fewer makes "b" the 1023rd character, which is still read.
  lists(std::string(1021, 'a') + ",b", ",", "0,0");
  show(kFirstValue + 1, 1.0f);
  EXPECT_EQ(label(), "b1");
}

TEST_F(Caption, NonFiniteValuesUseThePlatformsText) {
  lists(",", ",", "1");
  for (float v : {INFINITY, -INFINITY, NAN}) {
    char expected[64];
    snprintf(expected, sizeof(expected), "%f", static_cast<double>(v));
    std::string text(expected);
    const size_t point = text.find('.');
    // Mirrors the module's cut for one decimal: the point and one character after it are kept. A
    // text without a point, such as "inf", stays whole.
    if (point != std::string::npos) text = text.substr(0, std::min(text.size(), point + 2));
    show(kFirstValue, v);
    EXPECT_EQ(label(), text);
  }
}

TEST_F(Caption, EveryNaNShowsAsNan) {
  // The text for a NaN has no decimal point, so the number of decimals must make no difference.
  for (const char* decimals : {"0", "2", "9"}) {
    lists(",", ",", decimals);
    for (const qx_checks::NanCase& c : qx_checks::NanCases()) {
      SCOPED_TRACE(c.name + ", decimals " + decimals);
      show(kFirstValue, c.value);
      EXPECT_EQ(label(), "nan");
    }
  }
}

TEST_F(Caption, ReadsTheListsThenTheDefaultTextOnEveryNotification) {
  lists("a", "b", "0");
  const size_t mark = host.log().mark();
  // The time-out is a good probe because changing it writes no label and starts no count, which
  // leaves only the common reads in the log.
  gui().set_int(kTimeOut, 5);
  std::vector<intptr_t> read;
  for (const qx::Call& c : host.log().since(mark, "GUIHOST_GET_PIN_TEXT")) read.push_back(c.index);
  EXPECT_EQ(read, (std::vector<intptr_t>{kPre, kPost, kDecimals, kDefault}));
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  EXPECT_FALSE(gui().idle_on());
}

TEST_F(Caption, AnEmptyListDisablesEveryNotification) {
  gui().set_text(kDefault, "fallback");
  lists("a", "b", "0");
  show(kFirstValue, 1.0f);
  // Shows that notifications work with filled lists, so the missing writes below can only come
  // from the emptied list.
  ASSERT_EQ(label(), "a1b");
  for (int empty : {kPre, kPost, kDecimals}) {
    SCOPED_TRACE(empty);
    lists("a", "b", "0");
    gui().set_text(empty, "");
    const size_t mark = host.log().mark();
    show(kFirstValue + 1, 2.0f);
    gui().set_int(kClear, 0);
    gui().set_text(kDefault, "other");
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
    // The first empty list ends the reading.
    for (const qx::Call& c : host.log().since(mark, "GUIHOST_GET_PIN_TEXT")) {
      // With the suffix list empty, for example, pins 0 and 1 may be read, but not pins 2 and 22.
      EXPECT_LE(c.index, empty);
    }
    gui().set_text(kDefault, "fallback");
  }
}

TEST_F(Caption, ClearAtZeroAndANewDefaultTextShowTheDefault) {
  lists("a", "b", "0");
  gui().set_int(kTimeOut, 3);
  show(kFirstValue, 1.0f);
  gui().set_text(kDefault, "rest");
  EXPECT_EQ(label(), "rest");
  show(kFirstValue, 2.0f);
  gui().set_int(kClear, 1);
  EXPECT_EQ(label(), "a2b");
  gui().set_int(kClear, 0);
  EXPECT_EQ(label(), "rest");
  // The count that was running goes on and ends with its own write.
  EXPECT_TRUE(gui().idle_on());
  // Both outputs are overwritten by hand, so finding "rest" again proves that the idle call wrote
  // it.
  gui().set_text(kOutA, "x");
  gui().set_text(kOutB, "x");
  // The result is the number of idle calls made before the module switched them off: three that
  // count and one that writes. Had Clear ended the count, it would not be 4.
  EXPECT_EQ(gui().idle(10), 4);
  EXPECT_EQ(label(), "rest");
}

TEST_F(Caption, DefaultTextIsCutToAHundredOrNinetyNine) {
  lists("a", "b", "0");
  gui().set_int(kTimeOut, 1);
  const std::string hundred(100, 'd');
  gui().set_text(kDefault, hundred);
  EXPECT_EQ(label(), hundred);
  gui().set_int(kClear, 0);
  EXPECT_EQ(label(), hundred);
  show(kFirstValue, 1.0f);
  // The time-out path has its own limit of 99 characters, while a notification shows up to 100.
  // With a time-out of 1 the second of these calls writes the text.
  gui().idle(5);
  EXPECT_EQ(label(), std::string(99, 'd'));
  gui().set_text(kDefault, std::string(150, 'e'));
  EXPECT_EQ(label(), std::string(100, 'e'));
}

TEST_F(Caption, TimeOutWritesTheDefaultOnIdleCallTimeOutPlusOne) {
  gui().set_text(kDefault, "rest");
  lists("a", "b", "0");
  // For a limit of 3, idle calls one to three leave "a1b" in place and the fourth writes "rest"
  // and stops.
  for (int32_t limit : {1, 3, 50}) {
    SCOPED_TRACE(limit);
    gui().set_int(kTimeOut, limit);
    show(kFirstValue, 1.0f);
    ASSERT_TRUE(gui().idle_on());
    EXPECT_EQ(gui().idle(limit), limit);
    EXPECT_EQ(label(), "a1b");
    EXPECT_EQ(gui().idle(1), 1);
    EXPECT_EQ(label(), "rest");
    EXPECT_FALSE(gui().idle_on());
  }
}

TEST_F(Caption, ANewValueRestartsTheCount) {
  gui().set_text(kDefault, "rest");
  lists("a", "b", "0");
  gui().set_int(kTimeOut, 3);
  show(kFirstValue, 1.0f);
  gui().idle(2);
  show(kFirstValue, 2.0f);  // on the third idle call's turn
  // Five idle calls have now run in total, more than the time-out of 3, yet nothing is written
  // because the second value set the count back to its start.
  EXPECT_EQ(gui().idle(3), 3);
  EXPECT_EQ(label(), "a2b");
  EXPECT_EQ(gui().idle(10), 1);
  EXPECT_EQ(label(), "rest");
}

TEST_F(Caption, TimeOutBelowOneStopsWithoutWriting) {
  lists("a", "b", "0");
  // The last value is the smallest 32-bit integer, written as a subtraction because 2147483648
  // does not fit in an int.
  for (int32_t limit : {0, -1, -2147483647 - 1}) {
    gui().set_int(kTimeOut, limit);
    show(kFirstValue, 1.0f);
    const size_t mark = host.log().mark();
    EXPECT_EQ(gui().idle(5), 1);
    EXPECT_FALSE(gui().idle_on());
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
    EXPECT_EQ(label(), "a1b");
  }
}

TEST_F(Caption, LoweringTheTimeOutEndsTheCountWithinTheNewLimit) {
  gui().set_text(kDefault, "rest");
  lists("a", "b", "0");
  gui().set_int(kTimeOut, 50);
  show(kFirstValue, 1.0f);
  gui().idle(10);
  gui().set_int(kTimeOut, 2);  // writes nothing; the count (10) is above the new limit
  EXPECT_EQ(label(), "a1b");
  const int calls = gui().idle(10);
  // Only an upper bound is checked: wherever the modulo step puts the old count of 10, a limit of
  // 2 leaves at most three calls to the write.
  EXPECT_LE(calls, 3);
  EXPECT_EQ(label(), "rest");
}

TEST_F(Caption, HugeTimeOutDoesNotOverflow) {
  lists("a", "b", "0");
  // The largest 32-bit value: adding one to it, as a count of time-out plus one calls suggests,
  // would overflow a signed int.
  gui().set_int(kTimeOut, 2147483647);
  show(kFirstValue, 1.0f);
  EXPECT_EQ(gui().idle(100), 100);
  EXPECT_EQ(label(), "a1b");
}

TEST_F(Caption, OwnOutputWritesHaveNoEffect) {
  lists("a", "b", "0");
  const size_t mark = host.log().mark();
  show(kFirstValue, 1.0f);
  // The two label writes, each echoed once by the host, and nothing more.
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 2u);
  // One notice is for the float itself and two are echoes of the label writes. A handled echo
  // would add further writes and notices.
  EXPECT_EQ(host.log().count(mark, "GUI_PIN_VALUE_CHANGE"), 3u);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_IDLE"), 1u);
}

TEST_F(Caption, ClosingDuringATimeOutStopsIdleWithoutTheFallback) {
  lists("a", "b", "0");
  gui().set_int(kTimeOut, 3);
  show(kFirstValue, 1.0f);
  const size_t mark = host.log().mark();
  gui().close();
  const std::vector<qx::Call> calls = host.log().since(mark, qx::Filter().only(qx::Dir::ToHost));
  // An assertion that ends the test, since calls[0] is read next. A single call also rules out a
  // write of the default text on closing.
  ASSERT_EQ(calls.size(), 1u) << host.log().text(mark);
  EXPECT_EQ(calls[0].name, "GUIHOST_SET_IDLE");
  EXPECT_EQ(calls[0].index, 0);
}

}  // namespace

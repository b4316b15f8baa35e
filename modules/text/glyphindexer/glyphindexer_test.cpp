/*
 * Runs the glyphindexer panel part in the test host and checks the number it writes for each
 * character of the text. Start() adds an instance, fixes its pin count and starts it; the tests
 * then change the text, the list or the mode, each of which recomputes the outputs at once.
 * Results are read from the pins, or from the logged value writes where their number and order
 * matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("glyphindexer");
enum Pin { kInputText = 0, kCharList = 1, kOutputMode = 2, kOut0 = 3 };
enum Mode { kValue = 0, kAnimationPosition = 1 };
using Writes = std::vector<std::pair<intptr_t, float>>;

TEST(Glyphindexer, EntryFactsAndPins) {
  qx_checks::ExpectSecondMakerEntry(kFile, "glyphindexer", "1.0", "glyphindexer module v1.0", 2230);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(
      host.add(kFile),
      {{"Input Text", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Char List", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
       {"Output Mode", DR_SETTING, DT_CHOICE, nullptr, "Value,Animation Position", ui, false},
       {"Output", DR_INPUT, DT_FLOAT32, nullptr, nullptr,
        ui | IO_HOST_BIT6 | IO_AUTO_REPEAT | IO_HOST_BIT2, false}});
}

TEST(Glyphindexer, DspPartIsThePanelStub) {
  qx_checks::ExpectPanelStub(kFile);
  qx_checks::ExpectStubOpenOrder(kFile, true);
}

class GlyphindexerGui : public qx_test::HostTest {
 protected:
  // Four "Output" pins in all by default (pin count 7): outputs 0 to 2 are pins 3 to 5.
  void Start(int32_t pin_count = 7) {
    m = &host.add(kFile);
    // The pin count decides how many outputs are computed: the pins from index 4 on are counted,
    // which leaves out one spare. A count of 7 gives 3 outputs. It is set before start() so that
    // the first computation already uses it.
    gui().set_pin_count(pin_count);
    m->start();
  }
  qx::Gui& gui() { return m->gui(); }
  // Filtering by instance number keeps the instances apart, since a test may call Start() more
  // than once on the same host.
  Writes OutputWrites(size_t mark) {
    Writes w;
    for (const qx::Call& c :
         host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_VALUE").of(m->number())))
      w.emplace_back(c.index, c.opt);
    return w;
  }
  std::vector<float> Outputs(int count) {
    std::vector<float> v;
    for (int i = 0; i < count; ++i) v.push_back(gui().float_value(kOut0 + i));
    return v;
  }
  qx::Instance* m = nullptr;
};

TEST_F(GlyphindexerGui, NewInstanceStartsEmptyInAnimationPositionMode) {
  Start();
  EXPECT_EQ(gui().text(kInputText), "");
  EXPECT_EQ(gui().text(kCharList), "");
  // Initialise(false) writes the member's starting mode to the pin, so a new instance shows 1 and
  // not 0.
  EXPECT_EQ(gui().int_value(kOutputMode), kAnimationPosition);
  EXPECT_FALSE(gui().idle_on());
}

// In scaled mode the position is divided by the list length less one. For "abc" that is 2, so
// "cab" at positions 2, 0, 1 gives 1, 0, 0.5, and a missing character gives -1 / 2 = -0.5. Outputs
// past the end of the text stay at the 0 they were cleared to, the same value as the list's first
// character.
TEST_F(GlyphindexerGui, PositionsInTheListByMode) {
  struct Case {
    const char* list;
    const char* text;
    int32_t mode;
    std::vector<float> out;
  } const cases[] = {
      {"abc", "cab", kValue, {2.0f, 0.0f, 1.0f}},
      {"abc", "cab", kAnimationPosition, {1.0f, 0.0f, 0.5f}},
      {"abc", "xa", kValue, {-1.0f, 0.0f, 0.0f}},
      {"abc", "xa", kAnimationPosition, {-0.5f, 0.0f, 0.0f}},
      {"abca", "a", kValue, {0.0f, 0.0f, 0.0f}},           // the first occurrence
      {"abc", "ABC", kValue, {-1.0f, -1.0f, -1.0f}},       // byte for byte
      {"", "ab", kValue, {-1.0f, -1.0f, 0.0f}},            // empty list
      {"", "ab", kAnimationPosition, {1.0f, 1.0f, 0.0f}},  // -1 / -1
      {"abcde", "edcba", kValue, {4.0f, 3.0f, 2.0f}},      // cut at the outputs
      {"abc", "", kValue, {0.0f, 0.0f, 0.0f}},
      {"x", "xy", kAnimationPosition, {0.0f, -1.0f, 0.0f}},  // one character: no span
      {"\xe9\xff", "\xff\xe9", kValue, {1.0f, 0.0f, 0.0f}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.text + " / " + std::to_string(c.mode));
    // Each of the three edits recomputes, so outputs are compared only after the last one, when
    // mode, list and text all belong to this case.
    gui().set_int(kOutputMode, c.mode);
    gui().set_text(kCharList, c.list);
    gui().set_text(kInputText, c.text);
    EXPECT_EQ(Outputs(3), c.out);
    EXPECT_EQ(gui().float_value(kOut0 + 3), 0.0f);  // the spare repeat is never written
  }
}

TEST_F(GlyphindexerGui, EveryChangeClearsTheOutputsThenWritesTheCharactersInOrder) {
  Start();
  gui().set_int(kOutputMode, kValue);
  gui().set_text(kCharList, "abc");
  // The order matters: "ba" from the first pass is still the text in the next two, so each pass
  // has two characters to write.
  for (int32_t pin : {kInputText, kCharList, kOutputMode}) {
    SCOPED_TRACE(pin);
    size_t mark = host.log().mark();
    if (pin == kInputText) gui().set_text(kInputText, "ba");
    if (pin == kCharList) gui().set_text(kCharList, "cab");
    // The mode already has this value, yet the notice alone causes a full recompute.
    if (pin == kOutputMode) gui().set_int(kOutputMode, kValue);
    const Writes w = OutputWrites(mark);
    // Three clearing writes and two characters. The writes notify the module in turn, and without
    // its guard those notices would enter the handler again.
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0], (std::pair<intptr_t, float>{kOut0, 0.0f}));
    EXPECT_EQ(w[1], (std::pair<intptr_t, float>{kOut0 + 1, 0.0f}));
    EXPECT_EQ(w[2], (std::pair<intptr_t, float>{kOut0 + 2, 0.0f}));
    // Just the pins are compared here, because the values depend on the list: "ba" gives 1, 0 with
    // "abc" and 2, 1 with "cab".
    EXPECT_EQ(w[3].first, kOut0);
    EXPECT_EQ(w[4].first, kOut0 + 1);
  }
  // A notice of an output is not an input change.
  const size_t mark = host.log().mark();
  gui().set_float(kOut0 + 1, 9.0f);
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
}

TEST_F(GlyphindexerGui, FourPinsOrFewerWriteNoOutput) {
  // With 4 pins the single "Output" is the spare one, and with 3 there is none, so no output is
  // left to clear or write.
  for (int32_t pins : {4, 3}) {
    Start(pins);
    gui().set_text(kCharList, "abc");
    const size_t mark = host.log().mark();
    gui().set_text(kInputText, "abc");
    EXPECT_TRUE(OutputWrites(mark).empty()) << pins;
  }
}

TEST_F(GlyphindexerGui, ReloadKeepsThePinsAndRecomputes) {
  Start();
  gui().set_int(kOutputMode, kValue);
  gui().set_text(kCharList, "abc");
  gui().set_text(kInputText, "cc");
  // The module ignores this edit, so the 5 stays until something recomputes; the 2 expected below
  // proves that the reload did.
  gui().set_float(kOut0, 5.0f);
  const size_t mark = host.log().mark();
  gui().init(true);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  EXPECT_EQ(Outputs(3), (std::vector<float>{2.0f, 2.0f, 0.0f}));
}

}  // namespace

/*
 * Checks the two-way list conversion by editing panel pins on a test host and reading the opposite
 * list pin. Setting a pin's text notifies the module, which reads both separators, converts the
 * edited list and writes the other one. That write raises a notification of its own, which the
 * module must ignore. Separators have to be set before the list, because changing one converts
 * nothing by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("separatorswap");
enum Pin { kListA = 0, kListB = 1, kSeparatorA = 2, kSeparatorB = 3 };

TEST(Separatorswap, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "separatorswap", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile),
                            {{"[a]SV", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"[b]SV", DR_OUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"[a]", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
                             {"[b]", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false}});
}

TEST(Separatorswap, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class SeparatorswapGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile, 0, qx::Parts::Both);
    gui().init(false);
  }
  qx::Gui& gui() { return m->gui(); }
  void separators(const std::string& a, const std::string& b) {
    gui().set_text(kSeparatorA, a);
    gui().set_text(kSeparatorB, b);
  }
  qx::Instance* m = nullptr;
};

TEST_F(SeparatorswapGui, InitialiseOnlyStopsIdleCalls) {
  qx_checks::ExpectInitialiseOnlyStopsIdle(host, *m);
}

// One edit and its outcome: the separators are set first, then the list goes to the given pin and
// the result is expected on the opposite one.
struct SwapCase {
  const char* a;  // "[a]"
  const char* b;  // "[b]"
  int pin;        // the list edited
  const char* list;
  const char* result;  // on the other list pin
};

TEST_F(SeparatorswapGui, ConvertsEachWayExactlyOnce) {
  const SwapCase cases[] = {
      {",", ";", kListA, "1,2,3", "1;2;3"},
      {",", ";", kListB, "4;5", "4,5"},
      {",", "", kListA, "1,2,3", "123"},  // an empty B drops the A separators
      {",", "", kListB, "7;8", "7;8"},    // and changes nothing the other way
      {"", ";", kListA, "1,2", "1,2"},
      {"", ";", kListB, "4;5;6", "4"},  // an empty A ends the text at the first B
      {"", ";", kListB, ";4", ""},
      {", ", "xyz", kListA, "1,2, 3", "1x2x 3"},  // only the first characters count
      {", ", "xyz", kListB, "1x2y", "1,2y"},
      {",", ",", kListA, "a,b", "a,b"},
      {",", ";", kListA, "", ""},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b + " " + c.list);
    separators(c.a, c.b);
    const int other = c.pin == kListA ? kListB : kListA;
    // This edit is converted too and overwrites the pin under test, so the mark is taken only
    // afterwards. The leftover "old" also proves that a write took place where the expected result
    // is empty.
    gui().set_text(other, "old");
    const size_t mark = host.log().mark();
    gui().set_text(c.pin, c.list);
    EXPECT_EQ(gui().text(other), c.result);
    // Without the echo guard the result would be converted back over its source: with an empty A,
    // "4;5;6" gives "4", and the return trip would replace the original by "4".
    EXPECT_EQ(gui().text(c.pin), c.list);  // the echo of the write is ignored
    const std::vector<qx::Call> writes = host.log().since(mark, "GUIHOST_SET_PIN_TEXT");
    // Exactly one write is allowed, and the assertion also protects the index below.
    ASSERT_EQ(writes.size(), 1u) << host.log().text(mark);
    EXPECT_EQ(writes[0].index, other);
  }
}

TEST_F(SeparatorswapGui, ASeparatorChangeWritesNothing) {
  separators(",", ";");
  gui().set_text(kListA, "1,2");
  for (int pin : {kSeparatorA, kSeparatorB}) {
    const size_t mark = host.log().mark();
    gui().set_text(pin, "|");
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u) << pin;
  }
  EXPECT_EQ(gui().text(kListB), "1;2");
  // The new separators apply from the next list change.
  gui().set_text(kListA, "1|2");
  // Both separators are "|" by now, so the bar is replaced by itself. The comma of the former pair
  // is ordinary text and stays in the next list.
  EXPECT_EQ(gui().text(kListB), "1|2");
  gui().set_text(kListA, "1,2");
  EXPECT_EQ(gui().text(kListB), "1,2");
}

TEST_F(SeparatorswapGui, ListsAreCutTo1023Characters) {
  separators(",", ";");
  // The cut comes before the conversion: 1023 of the 1100 commas are kept, and each becomes one
  // semicolon.
  gui().set_text(kListA, std::string(1100, ','));
  EXPECT_EQ(gui().text(kListB), std::string(1023, ';'));
  gui().set_text(kListB, std::string(1100, ';'));
  EXPECT_EQ(gui().text(kListA), std::string(1023, ','));
}

TEST_F(SeparatorswapGui, EchoReadsTheSeparatorsAndStops) {
  separators(",", ";");
  const size_t mark = host.log().mark();
  gui().set_text(kListA, "1,2");
  std::vector<std::string> calls;
  for (const qx::Call& c : host.log().since(mark, qx::Filter().only(qx::Dir::ToHost)))
    calls.push_back(c.name + " " + std::to_string(c.index));
  // The first four calls are the conversion: both separators, the source list, then the write. The
  // last two belong to the echo, which reads the separators before it reaches the guard and
  // returns. Moving the guard check ahead of those reads would shorten this list.
  EXPECT_EQ(calls, (std::vector<std::string>{"GUIHOST_GET_PIN_TEXT 2", "GUIHOST_GET_PIN_TEXT 3",
                                             "GUIHOST_GET_PIN_TEXT 0", "GUIHOST_SET_PIN_TEXT 1",
                                             "GUIHOST_GET_PIN_TEXT 2", "GUIHOST_GET_PIN_TEXT 3"}));
}

}  // namespace

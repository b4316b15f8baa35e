// The cases every directional text relay passes (wordrelay, wordgate). A test file defines
// the relay's name and fallback text and instantiates them:
//
//   INSTANTIATE_TEST_SUITE_P(Wordrelay, TextRelay, testing::Values(RelayKind{"wordrelay", ""}));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace text_relay_cases {

// Parameterised GoogleTest cases that drive a relay module through its GUI pins inside a test
// host, once for each RelayKind an including file supplies. The fixture fills the pins with the
// mode at 2, so a case starts with no pass made and no idle calls counted. A case then sets a mode
// and a source text, makes idle calls, and reads the receiving pin. Where the order or absence of
// module calls matters, it takes a log mark first and looks only at what was logged after it.
enum { kInput = 0, kOutput = 1, kMode = 2, kTimeOut = 3, kDefText = 4 };

// The relay's four pins as declared.
inline std::vector<qx_checks::PinRow> RelayPinRows() {
  const int32_t ui = IO_UI_COMMUNICATION;
  return {{"INPUT", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false},
          {"OUTPUT", DR_OUT, DT_STRING, nullptr, nullptr, ui, false},
          {"MODE", DR_INPUT, DT_CHOICE, nullptr, "Left 2 Right=0,Right 2 Left=1", ui, false},
          {"TIMEOUT", DR_INPUT, DT_INT32, nullptr, nullptr, ui, false}};
}

struct RelayKind {
  const char* name;
  const char* fallback;  // wordgate: set as "DEF TEXT" before each case
  // An initialiser that stops after the fallback, such as {"wordrelay", ""}, leaves this false,
  // and SetUp then never touches pin 4.
  bool has_def_text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RelayKind; failures then show the module's name.
inline void PrintTo(const RelayKind& k, std::ostream* os) { *os << k.name; }

class TextRelay : public qx_test::HostTest, public testing::WithParamInterface<RelayKind> {
 protected:
  void SetUp() override {
    m = &add(GetParam().name);
    m->start();
    gui().set_int(kMode, 2);  // no pass while the pins are filled
    if (GetParam().has_def_text) gui().set_text(kDefText, GetParam().fallback);
    gui().set_text(kInput, "in");
    gui().set_text(kOutput, "out");
    // Cases that set no time-out of their own count on this 3: two idle calls keep the passed text
    // and the third ends it.
    gui().set_int(kTimeOut, 3);
  }
  qx::Gui& gui() { return m->gui(); }
  std::string fallback() const { return GetParam().fallback; }
  // A pass in `mode` of `text` from its source pin; the idle calls are then on.
  void pass(int mode, const std::string& text) {
    // The mode goes first because the relay reads it when the text's notification arrives; in the
    // other order the text would be judged by the previous mode.
    gui().set_int(kMode, mode);
    gui().set_text(mode == 0 ? kInput : kOutput, text);
  }
  // Counts the module's own text writes since the mark; texts the test itself sets on a pin are
  // not among them.
  std::vector<qx::Call> texts_written(size_t mark) {
    return host.log().since(mark, qx::Filter("GUIHOST_SET_PIN_TEXT").of(m->number()));
  }
  qx::Instance* m = nullptr;
};

TEST_P(TextRelay, PassesInTheDirectionOfTheMode) {
  size_t mark = host.log().mark();
  pass(0, "left");
  EXPECT_EQ(gui().text(kOutput), "left");
  std::vector<qx::Call> calls =
      host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number()));
  // Must stop the case here: with fewer than two calls, size() - 2 would wrap round and index far
  // outside the vector.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2].name, "GUIHOST_SET_PIN_TEXT");
  EXPECT_EQ(calls[calls.size() - 2].index, kOutput);
  EXPECT_EQ(calls.back().name, "GUIHOST_SET_IDLE");
  EXPECT_EQ(calls.back().index, 1);
  EXPECT_EQ(gui().text(kInput), "left");  // the echo is not passed back

  pass(1, "right");
  EXPECT_EQ(gui().text(kInput), "right");
  EXPECT_EQ(gui().text(kOutput), "right");

  // Texts pass whole, however long.
  const std::string longer(3000, 'q');
  pass(0, longer);
  EXPECT_EQ(gui().text(kOutput), longer);
}

TEST_P(TextRelay, NothingPassesAgainstTheMode) {
  const struct {
    int mode;
    // The pin that receives a new text; in the first two rows it is the receiving side of the
    // mode, and modes 2 and -1 name no direction.
    int pin;
  } cases[] = {{0, kOutput}, {1, kInput}, {2, kInput}, {2, kOutput}, {-1, kInput}};
  for (const auto& c : cases) {
    gui().set_int(kMode, c.mode);
    const size_t mark = host.log().mark();
    gui().set_text(c.pin, "x");
    EXPECT_EQ(texts_written(mark).size(), 0u) << c.mode << " " << c.pin;
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_IDLE"), 0u);
  }
}

TEST_P(TextRelay, TheFallbackComesAtIdleCallTimeout) {
  for (int32_t timeout : {1, 5}) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "TIMEOUT " << timeout << " MODE " << mode);
      gui().set_int(kTimeOut, timeout);
      pass(mode, "passed");
      const int receiver = mode == 0 ? kOutput : kInput;
      // With a time-out of 5, four idle calls leave the text alone and the fifth writes the
      // fallback. With 1, this makes no call at all.
      EXPECT_EQ(gui().idle(timeout - 1), timeout - 1);
      EXPECT_EQ(gui().text(receiver), "passed");
      const size_t mark = host.log().mark();
      // Ten calls are offered but one is made, since the relay switches idle calls off when it
      // expires.
      EXPECT_EQ(gui().idle(10), 1);
      EXPECT_FALSE(gui().idle_on());
      EXPECT_EQ(gui().text(receiver), fallback());
      EXPECT_EQ(gui().text(mode == 0 ? kInput : kOutput), "passed");  // not passed back
      ASSERT_EQ(texts_written(mark).size(), 1u);
    }
  }
}

TEST_P(TextRelay, ATimeoutOfZeroOrLessKeepsThePassedText) {
  for (int32_t timeout : {0, -4}) {
    gui().set_int(kTimeOut, timeout);
    pass(0, "stays");
    const size_t mark = host.log().mark();
    EXPECT_EQ(gui().idle(10), 1);
    EXPECT_FALSE(gui().idle_on());
    EXPECT_EQ(texts_written(mark).size(), 0u);
    EXPECT_EQ(gui().text(kOutput), "stays");
  }
}

TEST_P(TextRelay, TheTimeoutAndModeAreReadAtEveryIdleCall) {
  gui().set_int(kTimeOut, 10);
  pass(0, "a");
  gui().idle(4);
  gui().set_int(kTimeOut, 2);  // below the count already reached
  // Four calls are already counted, so the next makes five, which is past the new limit of 2, and
  // expires at once.
  EXPECT_EQ(gui().idle(10), 1);
  EXPECT_EQ(gui().text(kOutput), fallback());

  gui().set_int(kTimeOut, 3);
  pass(0, "b");
  gui().idle(2);
  gui().set_int(kMode, 1);  // the fallback goes where the mode points at expiry
  gui().idle();
  EXPECT_EQ(gui().text(kInput), fallback());
  EXPECT_EQ(gui().text(kOutput), "b");

  pass(0, "c");
  gui().set_int(kMode, 2);
  const size_t mark = host.log().mark();
  // The third call still expires and ends the idle calls, but mode 2 names no receiver, so no text
  // is written.
  EXPECT_EQ(gui().idle(10), 3);
  EXPECT_EQ(texts_written(mark).size(), 0u);
  EXPECT_FALSE(gui().idle_on());
}

TEST_P(TextRelay, APassRestartsTheCount) {
  pass(0, "a");
  gui().idle(2);
  gui().set_text(kInput, "b");
  // Two calls were counted before "b"; had the pass not reset them, the first call here would be
  // the third and bring the fallback.
  EXPECT_EQ(gui().idle(2), 2);
  EXPECT_EQ(gui().text(kOutput), "b");
  EXPECT_EQ(gui().idle(10), 1);
  EXPECT_EQ(gui().text(kOutput), fallback());
}

TEST_P(TextRelay, InitialiseStopsTheCountAndWritesNothing) {
  pass(0, "a");
  // The first round meets a running count, the second finds idle calls already off.
  for (bool flag : {false, true}) {
    const size_t mark = host.log().mark();
    gui().init(flag);
    EXPECT_EQ(texts_written(mark).size(), 0u);
    EXPECT_FALSE(gui().idle_on());
  }
  EXPECT_EQ(gui().text(kOutput), "a");
}

TEST_P(TextRelay, EchoingEveryWriteChangesNothing) {
  gui().set_echo(qx::Echo::Always);
  // One idle call now reaches the expiry, so both kinds of write, the pass and the fallback, are
  // made under echo.
  gui().set_int(kTimeOut, 1);
  pass(1, "back");
  EXPECT_EQ(gui().text(kInput), "back");
  gui().idle();
  EXPECT_EQ(gui().text(kInput), fallback());
  EXPECT_EQ(gui().text(kOutput), "back");
}

}  // namespace text_relay_cases

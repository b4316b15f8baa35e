/*
 * Feeds step texts to the module's INPUT pin on a test host and compares the eight comma lists it
 * writes. The module ignores its first INPUT notification, so a test that needs decoding must
 * first use that one up. After that, a text of at least 17 characters rewrites all eight lists,
 * and a shorter one leaves them as they were. Counts of host calls since a mark tell an ignored
 * change from one that wrote the same text again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../common/step_text.h"
#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("stepdecoder");
constexpr int kInput = 0;

// `count` items "0.00,".
std::string zeros(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += "0.00,";
  return list;
}

TEST(Stepdecoder, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "stepdecoder", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  std::vector<qx_checks::PinRow> rows;
  for (const char* name :
       {"INPUT", "1-32", "33-64", "65-96", "97-128", "129-160", "161-192", "193-224", "225-256"})
    rows.push_back({name, DR_INPUT, DT_STRING, "1", nullptr, ui, false});
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile), rows);
}

TEST(Stepdecoder, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class StepdecoderGui : public qx_test::HostTest {
 protected:
  void SetUp() override {
    m = &host.add(kFile, 0, qx::Parts::Both);
    gui().init(false);
  }
  qx::Gui& gui() { return m->gui(); }
  // The first INPUT notification after creation is skipped; this one uses it up.
  void wake() { gui().set_text(kInput, "first"); }
  qx::Instance* m = nullptr;
};

TEST_F(StepdecoderGui, InitialiseWritesNothingAndKeepsIdleOff) {
  qx_checks::ExpectInitialiseOnlyStopsIdle(host, *m);
}

TEST_F(StepdecoderGui, TheFirstInputChangeIsSkippedAndTheSameTextThenDecoded) {
  const std::string text(kStepCount, '\x01');
  size_t mark = host.log().mark();
  gui().set_text(kInput, text);
  // The skipped notification returns before it reads the pin, so not even a read is logged.
  EXPECT_EQ(host.log().count(mark, "GUIHOST_GET_PIN_TEXT"), 0u);
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  // The output still holds its declared default, "1".
  EXPECT_EQ(gui().text(1), "1");

  // The host stores an unchanged text but still notifies.
  mark = host.log().mark();
  gui().set_text(kInput, text);
  std::vector<intptr_t> written;
  for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_TEXT"))
    written.push_back(c.index);
  // Each list is written once, in rising pin order.
  EXPECT_EQ(written, (std::vector<intptr_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  for (int g = 1; g <= 8; ++g) EXPECT_EQ(gui().text(g), zeros(32)) << g;
  // Every later change is decoded too.
  gui().set_text(kInput, std::string(kStepCount, '\x41'));
  for (int g = 1; g <= 8; ++g) EXPECT_EQ(gui().text(g).substr(0, 10), "0.50,0.50,") << g;
}

// Only an INPUT notification uses up the skip: changes of the output pins before it do not.
TEST_F(StepdecoderGui, OutputChangesDoNotUseUpTheSkip) {
  // The text is longer than the 17 character minimum, so its length cannot be the reason why
  // nothing is decoded.
  gui().set_text(3, "anything at all, longer than sixteen");
  const size_t mark = host.log().mark();
  gui().set_text(kInput, std::string(kStepCount, '\x80'));
  EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u);
  gui().set_text(kInput, std::string(kStepCount, '\x80'));
  EXPECT_EQ(gui().text(8).substr(0, 5), "1.00,");
}

TEST_F(StepdecoderGui, TextsOfSixteenCharactersOrFewerAreIgnored) {
  wake();
  // Puts decoded values on the outputs first, so that a wrongly accepted text of 01 bytes would
  // show as zeros.
  gui().set_text(kInput, std::string(kStepCount, '\x80'));
  const std::string full = gui().text(1);
  // 16 is the longest length that is ignored; the next test covers 17, the shortest one decoded.
  for (size_t length : {0u, 1u, 16u}) {
    const size_t mark = host.log().mark();
    gui().set_text(kInput, std::string(length, '\x01'));
    EXPECT_EQ(host.log().count(mark, "GUIHOST_SET_PIN_TEXT"), 0u) << length;
  }
  EXPECT_EQ(gui().text(1), full);
}

TEST_F(StepdecoderGui, AShortTextDecodesMissingStepsAsZero) {
  wake();
  gui().set_text(kInput, std::string(17, '\x80'));
  std::string first;
  for (int i = 0; i < 17; ++i) first += "1.00,";
  // The 17 characters fill the first items of pin 1, and the other 15 of its 32 are missing steps.
  // The remaining pins lie wholly past the end of the text, yet are still written with zeros.
  EXPECT_EQ(gui().text(1), first + zeros(15));
  for (int g = 2; g <= 8; ++g) EXPECT_EQ(gui().text(g), zeros(32)) << g;
}

TEST_F(StepdecoderGui, StepValuesAreCutAfterTwoDecimals) {
  struct StepCase {
    uint8_t step;
    const char* item;
  };
  const StepCase cases[] = {{1, "0.00,"},   {2, "0.00,"},   {64, "0.49,"},  {65, "0.50,"},
                            {127, "0.99,"}, {128, "1.00,"}, {129, "1.00,"}, {255, "2.00,"}};
  wake();
  for (const StepCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    std::string text(kStepCount, '\x01');
    // Index 33 is 32 + 1, the second step of the second group, so it appears on pin 2.
    text[33] = static_cast<char>(c.step);
    gui().set_text(kInput, text);
    const std::string list = gui().text(2);
    // 32 items of five characters each make 160. The second item therefore starts at offset 5.
    ASSERT_EQ(list.size(), 160u);
    EXPECT_EQ(list.substr(5, 5), c.item);
  }
}

TEST_F(StepdecoderGui, EachOutputShowsItsThirtyTwoSteps) {
  // A peakstepper step text: peak i / 255 for bin i.
  std::string text;
  for (int i = 0; i < kStepCount; ++i) text += static_cast<char>(qx_step_char(i / 255.0));
  text += std::string(100, '\x80');  // past step 256: never shown
  wake();
  gui().set_text(kInput, text);
  for (int g = 1; g <= 8; ++g) {
    SCOPED_TRACE(g);
    std::string expected;
    for (int k = 0; k < 32; ++k) {
      // The cast keeps bytes from 80 hex upwards positive where char is signed.
      const double v = qx_step_value(static_cast<uint8_t>(text[32 * (g - 1) + k]));
      char item[32];
      snprintf(item, sizeof(item), "%f", v);
      // The first four characters of the "%f" text are one digit, the point and two decimals, so
      // the value is cut and not rounded. This holds because step values have a single digit
      // before the point.
      expected += std::string(item).substr(0, 4) + ",";
    }
    EXPECT_EQ(gui().text(g), expected);
  }
}

TEST_F(StepdecoderGui, OnlyInputChangesAreActedOn) {
  wake();
  gui().set_text(kInput, std::string(kStepCount, '\x80'));
  for (int pin = 1; pin <= 8; ++pin) {
    const size_t mark = host.log().mark();
    gui().set_text(pin, "anything at all, longer than sixteen");
    // The index check comes before any host call, so neither reads nor writes may appear.
    EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost)), 0u) << pin;
  }
  for (int pin = 1; pin <= 8; ++pin)
    EXPECT_EQ(gui().text(pin), "anything at all, longer than sixteen");
}

}  // namespace

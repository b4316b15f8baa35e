/*
 * Drives the four linked text pins from a test host and compares the exact order of the module's
 * writes. A live change reaches the other pins in ascending order, while Initialise uses a
 * separate order for each winning pin, so the two paths expect different sequences. Each test
 * starts with one running instance, and several add more to the same host, which is why writes are
 * filtered by instance.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("wordrouter");

using qx_checks::TextWrites;
using Texts = std::array<std::string, 4>;

TEST(Wordrouter, EntryFacts) {
  qx_checks::ExpectSecondMakerEntry(kFile, "wordrouter", "2.0", "wordrouter module v2.0", 2190);
}

TEST(Wordrouter, DspPartDeclaresNoPinsAndSleeps) { qx_checks::ExpectPinlessStub(kFile, true); }

class WordrouterTest : public qx_test::HostTest {
 protected:
  void SetUp() override { m = &fresh(); }
  // Adds one more instance to the shared host and starts it, so its four pins exist on return.
  qx::Instance& fresh() {
    qx::Instance& i = host.add(kFile);
    i.start();
    return i;
  }
  TextWrites writes(const qx::Instance& i, size_t mark) const {
    return qx_checks::TextWritesSince(host, i, mark);
  }
  Texts texts(const qx::Instance& i) const {
    Texts t;
    for (int p = 0; p < 4; ++p) t[p] = i.gui().text(p);
    return t;
  }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

TEST_F(WordrouterTest, ANewInstanceAddsFourEmptyTextPinsAndWritesNothing) {
  // Taken before fresh(), so that the log window covers the start of the new instance.
  const size_t mark = host.log().mark();
  qx::Instance& i = fresh();
  const std::vector<qx::GuiPin>& pins = i.gui().pins();
  ASSERT_EQ(pins.size(), 4u);
  const struct {
    const char* name;
    int32_t direction;
  } expected[] = {{"Text In L", DR_INPUT},
                  {"Text Out L", DR_INPUT},
                  {"Text In R", DR_OUT},
                  {"Text Out R", DR_OUT}};
  for (size_t p = 0; p < 4; ++p) {
    EXPECT_EQ(pins[p].name, expected[p].name);
    EXPECT_EQ(pins[p].direction, expected[p].direction);
    EXPECT_EQ(pins[p].type, DT_STRING);
    EXPECT_TRUE(pins[p].added);
  }
  EXPECT_TRUE(writes(i, mark).empty());
  EXPECT_EQ(host.log().count(mark, qx::Filter("GUIHOST_SET_IDLE")), 0u);
}

// A change on one pin goes to the other three, in ascending order.
TEST_F(WordrouterTest, AChangeIsCopiedToTheOtherThree) {
  // The cases share one instance, and each text must differ from the one before, or the module's
  // guard would return early and write nothing. The empty text counts as a change here because
  // "caf\xE9" precedes it.
  const struct {
    int pin;
    const char* text;
    TextWrites want;
  } cases[] = {
      {0, "left", {{1, "left"}, {2, "left"}, {3, "left"}}},
      {2, "right", {{0, "right"}, {1, "right"}, {3, "right"}}},
      {1, "caf\xE9", {{0, "caf\xE9"}, {2, "caf\xE9"}, {3, "caf\xE9"}}},
      {3, "", {{0, ""}, {1, ""}, {2, ""}}},  // emptying one pin empties the others
      {3, "x", {{0, "x"}, {1, "x"}, {2, "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin);
    const size_t mark = host.log().mark();
    gui().set_text(c.pin, c.text);
    EXPECT_EQ(writes(*m, mark), c.want);  // the echoes of the writes copy nothing further
    EXPECT_EQ(texts(*m), (Texts{c.text, c.text, c.text, c.text}));
  }
}

TEST_F(WordrouterTest, TheSharedTextWrittenAgainWritesNothing) {
  gui().set_text(1, "same");
  const size_t mark = host.log().mark();
  // All four pins already hold "same" after the first change, so each repeat equals the remembered
  // text and stops at the guard.
  for (int p = 0; p < 4; ++p) gui().set_text(p, "same");
  EXPECT_TRUE(writes(*m, mark).empty());
}

TEST_F(WordrouterTest, TheGuardHoldsWhateverTheHostEchoes) {
  // The module stores the new text before it writes. With Always, each echo therefore finds an
  // equal text and ends there; with Off, no echo arrives and the three writes must be the same.
  for (qx::Echo e : {qx::Echo::Always, qx::Echo::Off}) {
    qx::Instance& i = fresh();
    i.gui().set_echo(e);
    const size_t mark = host.log().mark();
    i.gui().set_text(2, "echo");
    EXPECT_EQ(writes(i, mark), (TextWrites{{0, "echo"}, {1, "echo"}, {3, "echo"}}));
  }
}

// Initialise: the first pin in the order 0, 2, 1, 3 that holds a text wins.
TEST_F(WordrouterTest, AReloadSynchronisesFromTheFirstPinHoldingAText) {
  // The writes follow the row of the winning pin. With "one" on pin 1 and "three" on pin 3, pins 0
  // and 2 are empty, so pin 1 wins and writes 2, 3, 0, replacing "three". With no text at all
  // nothing is written.
  const struct {
    Texts loaded;
    TextWrites want;
  } cases[] = {
      {{"", "one", "", "three"}, {{2, "one"}, {3, "one"}, {0, "one"}}},
      {{"zero", "", "two", ""}, {{1, "zero"}, {3, "zero"}, {2, "zero"}}},
      {{"", "", "two", "three"}, {{1, "two"}, {3, "two"}, {0, "two"}}},
      {{"", "", "", "three"}, {{2, "three"}, {1, "three"}, {0, "three"}}},
      {{"", "", "", ""}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loaded[0] + "|" + c.loaded[1] + "|" + c.loaded[2] + "|" + c.loaded[3]);
    qx::Instance& i = fresh();
    // The texts must be placed without the module copying them; a normal change would make all
    // four pins equal before Initialise runs.
    for (int p = 0; p < 4; ++p) i.gui().load_text(p, c.loaded[p]);
    const size_t mark = host.log().mark();
    i.gui().init(true);
    EXPECT_EQ(writes(i, mark), c.want);
    EXPECT_EQ(i.gui().pins().size(), 4u);  // no pins added again
    EXPECT_EQ(host.log().count(mark, qx::Filter("GUIHOST_ADD_PIN").of(i.number())), 0u);
  }
}

TEST_F(WordrouterTest, InitialiseForgetsTheLastText) {
  gui().set_text(0, "kept");
  const size_t mark = host.log().mark();
  gui().init(true);  // the shared text differs from the emptied guard: written again
  // The order 1, 3, 2 belongs to Initialise with pin 0 winning; a change on pin 0 would write 1,
  // 2, 3.
  EXPECT_EQ(writes(*m, mark), (TextWrites{{1, "kept"}, {3, "kept"}, {2, "kept"}}));
}

}  // namespace

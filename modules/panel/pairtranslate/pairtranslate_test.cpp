#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"
#include "qx_test_support.h"

namespace {

const std::string kFile = qx_test::module_path("pairtranslate");
const char kModes[] = "L->R,L<-R,L<->R,L->R w/FB,L<-R w/FB,L<->R w/FB";
const char kDirections[] = "A->B,A<-B,A<->B";

enum { kMode = 0, kL = 1, kR = 2, kDirection = 3, kConv1 = 4, kConv2 = 5 };

using Writes = qx_checks::FloatWrites;

TEST(Pairtranslate, EntryFacts) {
  qx_checks::ExpectThirdMakerEntry(kFile, "MWR GuiFloat2GuiFloat", nullptr);
  qx_checks::ExpectThirdMakerAbout(
      kFile, "MWR GuiFloat To GuiFloat - v1.1.0", true,
      "Converts floats to floats, dependant on choices made in the parameters.\n\nYou can enter "
      "your own 'translation' pairs in the 'Conversions 1' and 'Conversions 2' fields. The format "
      "is 'integer=integer,integer=integer', etc. For example, you could put "
      "'3.4=7.2,4.3=2.0,6.9=1.1,9.5=8.9' to give people headaches. If no value is noted, then the "
      "integer will be translated to '0.0'.\n\nThere is no functional difference between "
      "'Conversions 1' and 'Conversions 2'; both hold approximately 1000 characters. Both lists "
      "are joined together internally to make one list.\n\n'Interpret Direction' selects how "
      "the integers will be translated.\n\nParameter changes reflect in the output immediately.");
}

TEST(Pairtranslate, DspPartDeclaresNoPinsAndSleeps) { qx_checks::ExpectPinlessStub(kFile, false); }

class PairtranslateGui : public qx_test::HostTest {
 protected:
  void SetUp() override { m = &fresh(); }

  qx::Instance& fresh() {
    qx::Instance& i = host.add(kFile);
    i.start();
    return i;
  }
  Writes writes(const qx::Instance& i, size_t mark) const {
    return qx_checks::FloatWritesSince(host, i, mark);
  }
  // Settings as the user edits them; no side is set yet on a fresh instance.
  void configure(qx::Instance& i, const std::string& conv1, const std::string& conv2, int direction,
                 int mode) {
    i.gui().set_text(kConv1, conv1);
    i.gui().set_text(kConv2, conv2);
    i.gui().set_int(kDirection, direction);
    i.gui().set_int(kMode, mode);
  }
  qx::Gui& gui() { return m->gui(); }
  qx::Instance* m = nullptr;
};

TEST_F(PairtranslateGui, InitialiseAddsSixPinsAndWritesTheirDefaults) {
  const std::vector<qx::GuiPin>& pins = gui().pins();
  ASSERT_EQ(pins.size(), 6u);
  const struct {
    const char* name;
    int32_t type, direction;
  } expected[] = {
      {"Passing Mode", DT_CHOICE, DR_SETTING}, {"Float", DT_FLOAT32, DR_INPUT},
      {"Float", DT_FLOAT32, DR_OUT},           {"Interpret Direction", DT_CHOICE, DR_INPUT},
      {"Conversions 1", DT_STRING, DR_INPUT},  {"Conversions 2", DT_STRING, DR_INPUT}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(pins[i].name, expected[i].name) << i;
    EXPECT_EQ(pins[i].type, expected[i].type) << i;
    EXPECT_EQ(pins[i].direction, expected[i].direction) << i;
    EXPECT_TRUE(pins[i].added) << i;
  }
  EXPECT_EQ(gui().extra_text(kMode), kModes);
  EXPECT_EQ(gui().extra_text(kDirection), kDirections);

  // A second instance, to read its whole initialise from the log.
  const size_t mark = host.log().mark();
  qx::Instance& other = fresh();
  std::vector<std::string> calls;
  for (const qx::Call& c : host.log().since(
           mark, qx::Filter().only(qx::Dir::ToHost).only(qx::Side::Gui).of(other.number()))) {
    if (c.name == "GUIHOST_ADD_PIN") continue;
    std::string line = c.name + " " + std::to_string(c.index);
    if (c.name == "GUIHOST_SET_EXTRA_DATA") line += " " + std::to_string(c.value) + " " + c.text;
    calls.push_back(line);
  }
  // Echoes of the default writes are ignored: no write follows one.
  const std::vector<std::string> want = {
      "GUIHOST_SET_PIN_VALUE 0",
      "GUIHOST_SET_PIN_VALUE 1",
      "GUIHOST_SET_PIN_VALUE 2",
      "GUIHOST_SET_PIN_VALUE 3",
      "GUIHOST_SET_PIN_TEXT 4",
      "GUIHOST_SET_PIN_TEXT 5",
      std::string("GUIHOST_SET_EXTRA_DATA 0 1000 ") + kModes,
      std::string("GUIHOST_SET_EXTRA_DATA 3 1000 ") + kDirections,
      "GUIHOST_GET_PIN_VALUE 0",
      "GUIHOST_GET_PIN_VALUE 3",
      "GUIHOST_GET_PIN_TEXT 5",
      "GUIHOST_GET_PIN_TEXT 4"};
  EXPECT_EQ(calls, want);
}

TEST_F(PairtranslateGui, ReloadAddsNoPinsWritesNoValueAndSetsTheListsAgain) {
  configure(*m, "1=2", "", 0, 0);
  gui().set_extra(kMode, std::string("x"));
  const size_t mark = host.log().mark();
  gui().init(true);
  const qx::Filter mine = qx::Filter().only(qx::Dir::ToHost).of(m->number());
  size_t extras = 0;
  for (const qx::Call& c : host.log().since(mark, mine)) {
    EXPECT_NE(c.name, "GUIHOST_ADD_PIN");
    EXPECT_NE(c.name, "GUIHOST_SET_PIN_VALUE");
    EXPECT_NE(c.name, "GUIHOST_SET_PIN_TEXT");
    if (c.name == "GUIHOST_SET_EXTRA_DATA") {
      EXPECT_EQ(c.value, 1000);
      ++extras;
    }
  }
  EXPECT_EQ(extras, 2u);
  EXPECT_EQ(gui().pins().size(), 6u);
  EXPECT_EQ(gui().extra_text(kMode), kModes);
  // The reload parsed the kept conversions and kept the settings, but no side is set.
  gui().set_int(kMode, 0);
  EXPECT_TRUE(writes(*m, mark).empty());
  gui().set_float(kL, 1.0f);
  EXPECT_EQ(gui().float_value(kR), 2.0f);
}

// Lookups in the joined pair list, through an L change with "L->R".
TEST_F(PairtranslateGui, PairListLookups) {
  const struct {
    const char* conv1;
    const char* conv2;
    int direction;
    float left;
    float right;  // what R receives
  } cases[] = {
      {"3.4=7.2,4.3=2.0", "", 0, 3.4f, 7.2f},  // the trailing comma of the join adds no pair
      {"3.4=7.2,4.3=2.0", "", 0, 4.3f, 2.0f},
      {"3.4=7.2,4.3=2.0", "", 0, 5.0f, 5.0f},  // no pair: unchanged
      {"", "0=5", 0, 0.0f, 0.0f},              // the leading comma makes (0, 0) the first pair
      {"", "0=5", 0, 5.0f, 5.0f},
      {"5", "", 0, 5.0f, 0.0f},           // an item without "=" is (5, 0)
      {"=5,0=9", "", 0, 0.0f, 0.0f},      // "=5" is (0, 0)
      {"3=4=5", "", 0, 3.0f, 4.0f},       // the first "=" splits
      {"1=2", "3=4", 0, 3.0f, 4.0f},      // both lists are joined
      {"1=2,,7=8", "", 0, 0.0f, 0.0f},    // an empty item is (0, 0)
      {" 1.5 = 2.5", "", 0, 1.5f, 2.5f},  // leading blanks skipped, longest number prefix
      {"abc=7", "", 0, 0.0f, 7.0f},       // no number reads as 0
      {"1=-x", "", 0, 1.0f, 0.0f},        // +0, also after a sign
      {"1=-0", "", 0, 1.0f, -0.0f},       // a negative zero is a number
      {"1e39=3", "", 0, INFINITY, 3.0f},  // past the float range: an infinity
      {"1=2,1=3", "", 0, 1.0f, 2.0f},     // the first match wins
      {"1=2,2=3", "", 1, 3.0f, 2.0f},     // A<-B: among the right values
      {"1=2,2=3", "", 1, 1.0f, 1.0f},
      {"1=2,2=3", "", 2, 2.0f, 1.0f},  // A<->B: the right value of pair 1 matches first
      {"1=2,2=3", "", 2, 1.0f, 2.0f},
      {"1=2,2=3", "", 2, 3.0f, 2.0f},
      {"", "", 0, 6.5f, 6.5f},  // only (0, 0): other values pass
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.conv1) + " | " + c.conv2 + " dir " + std::to_string(c.direction) +
                 " L " + std::to_string(c.left));
    qx::Instance& i = fresh();
    configure(i, c.conv1, c.conv2, c.direction, 0);
    const size_t mark = host.log().mark();
    i.gui().set_float(kL, c.left);
    EXPECT_EQ(writes(i, mark), (Writes{{kR, c.right}}));
    EXPECT_EQ(i.gui().float_value(kR), c.right);
    EXPECT_EQ(std::signbit(i.gui().float_value(kR)), std::signbit(c.right));
  }
}

TEST_F(PairtranslateGui, NaNMatchesNoPairAndPassesOnce) {
  configure(*m, "0=1", "", 2, 2);
  const size_t mark = host.log().mark();
  gui().set_float(kL, NAN);
  const Writes w = writes(*m, mark);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].first, kR);
  EXPECT_TRUE(std::isnan(gui().float_value(kR)));
}

// The writes of a pass by passing mode, with "1=10" looked up both ways: an L change to 1
// translates to 10, an R change to 10 translates to 1.
TEST_F(PairtranslateGui, PassingModes) {
  const struct {
    int mode;
    Writes after_left;
    Writes after_right;
  } cases[] = {
      {0, {{kR, 10}}, {}},
      {1, {}, {{kL, 1}}},
      {2, {{kR, 10}}, {{kL, 1}}},
      {3, {{kL, 10}, {kR, 10}}, {{kR, 1}}},
      {4, {{kL, 10}}, {{kR, 1}, {kL, 1}}},
      {5, {{kL, 10}, {kR, 10}}, {{kR, 1}, {kL, 1}}},
      {6, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    for (bool left : {true, false}) {
      qx::Instance& i = fresh();
      i.gui().set_echo(qx::Echo::Always);  // the guard holds whatever the host echoes
      configure(i, "1=10", "", 2, c.mode);
      const size_t mark = host.log().mark();
      if (left) {
        i.gui().set_float(kL, 1.0f);
        EXPECT_EQ(writes(i, mark), c.after_left) << "L";
      } else {
        i.gui().set_float(kR, 10.0f);
        EXPECT_EQ(writes(i, mark), c.after_right) << "R";
      }
    }
  }
}

TEST_F(PairtranslateGui, SettingsWriteNothingUntilASideChanged) {
  const size_t mark = host.log().mark();
  configure(*m, "1=2", "3=4", 1, 2);
  gui().set_int(kMode, 5);
  EXPECT_TRUE(writes(*m, mark).empty());
}

TEST_F(PairtranslateGui, EveryNoticeRerunsThePassOfTheLastSide) {
  configure(*m, "3.4=7.2", "", 0, 1);
  size_t mark = host.log().mark();
  gui().set_float(kL, 3.4f);  // "L<-R" after an L change: nothing
  EXPECT_TRUE(writes(*m, mark).empty());
  mark = host.log().mark();
  gui().set_int(kMode, 0);  // "L->R" now: L's translation goes to R at once
  EXPECT_EQ(writes(*m, mark), (Writes{{kR, 7.2f}}));

  gui().set_int(kMode, 2);
  gui().set_float(kR, 2.0f);  // R is now the last side
  mark = host.log().mark();
  gui().set_text(kConv2, "2=9");  // new pairs re-run R's pass: A->B finds 2 among the left values
  EXPECT_EQ(writes(*m, mark), (Writes{{kL, 9.0f}}));
  mark = host.log().mark();
  gui().set_int(kDirection, 1);  // A<-B: 2 is no right value
  EXPECT_EQ(writes(*m, mark), (Writes{{kL, 2.0f}}));
  mark = host.log().mark();
  gui().notify(7);  // a pin it does not have still re-runs the pass
  EXPECT_EQ(writes(*m, mark), (Writes{{kL, 2.0f}}));
}

TEST_F(PairtranslateGui, OwnWritesAreNeverActedOn) {
  configure(*m, "1=2,2=3,3=4", "", 0, 5);
  const size_t mark = host.log().mark();
  gui().set_float(kL, 1.0f);  // L, then R; without the guard the echo of L would chain on
  EXPECT_EQ(writes(*m, mark), (Writes{{kL, 2.0f}, {kR, 2.0f}}));
  EXPECT_EQ(host.log().count(mark, qx::Filter("GUI_PIN_VALUE_CHANGE").of(m->number())), 3u);
}

TEST_F(PairtranslateGui, ConnectionsChangeNothing) {
  configure(*m, "1=2", "", 0, 0);
  gui().set_float(kL, 1.0f);
  const size_t mark = host.log().mark();
  for (int p = 0; p < 6; ++p) {
    gui().connect(p);
    gui().disconnect(p);
  }
  EXPECT_EQ(host.log().count(mark, qx::Filter().only(qx::Dir::ToHost).of(m->number())), 0u);
  EXPECT_FALSE(gui().idle_on());
}

}  // namespace

/*
 * Checks a panel module that keeps a comma list on pin 0 and 32 text pins, numbered 1 to 32, in
 * step in both directions. The fixture adds the module and each test then calls init() itself,
 * because the flag decides whether an empty list is filled. A test edits one side through the
 * host, then reads the pins back or compares the text writes logged after a mark. The test's own
 * edits do not appear among those writes, so the log shows just what the module sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"
#include "qx_test_fixture.h"

namespace {

const std::string kFile = qx_test::module_path("fieldsplit");
constexpr int kArray = 0;
// Each comma closes one of 32 empty fields, so this text ends in a comma, while a numbered_list()
// does not.
const std::string kCommas32(32, ',');

using Texts = std::vector<std::string>;

// "<prefix>1,<prefix>2,...": n fields without a trailing comma.
std::string numbered_list(const std::string& prefix, int n) {
  std::string list;
  for (int k = 1; k <= n; ++k) list += (k > 1 ? "," : "") + prefix + std::to_string(k);
  return list;
}

TEST(Fieldsplit, EntryFactsAndPins) {
  qx_checks::ExpectFirstMakerEntry(kFile, "fieldsplit", nullptr, true);
  const int32_t ui = IO_UI_COMMUNICATION;
  std::vector<qx_checks::PinRow> rows = {{"Array", DR_OUT, DT_STRING, nullptr, nullptr, ui, false}};
  for (int k = 1; k <= 32; ++k) {
    rows.push_back({"Text", DR_INPUT, DT_STRING, nullptr, nullptr, ui, false});
  }
  qx::Host host;
  qx_checks::ExpectPinTable(host.add(kFile), rows);
}

TEST(Fieldsplit, DspPartIsThePanelStub) { qx_checks::ExpectPanelStub(kFile); }

class FieldsplitGui : public qx_test::HostTest {
 protected:
  void SetUp() override { m = &add("fieldsplit"); }
  qx::Gui& gui() { return m->gui(); }
  // Entry k - 1 holds the text of pin k, so texts()[0] is the first field.
  Texts texts() {
    Texts t;
    for (int k = 1; k <= 32; ++k) t.push_back(gui().text(k));
    return t;
  }
  // The (pin, text) writes since `mark`, as "pin:text".
  Texts writes(size_t mark) {
    Texts out;
    for (const qx::Call& c : host.log().since(mark, "GUIHOST_SET_PIN_TEXT")) {
      out.push_back(std::to_string(c.index) + ":" + c.text);
    }
    return out;
  }
  qx::Instance* m = nullptr;
};

TEST_F(FieldsplitGui, InitialiseFillsAnEmptyArrayWithThirtyTwoEmptyFields) {
  gui().init(true);  // a reload sets nothing
  EXPECT_EQ(gui().text(kArray), "");
  size_t mark = host.log().mark();
  gui().init(false);
  EXPECT_EQ(gui().text(kArray), kCommas32);
  EXPECT_EQ(texts(), Texts(32, ""));
  // The commas go out openly; their echo writes the 32 empty fields, whose echoes are ignored.
  Texts want = {"0:" + kCommas32};
  for (int k = 1; k <= 32; ++k) want.push_back(std::to_string(k) + ":");
  EXPECT_EQ(writes(mark), want);
  EXPECT_FALSE(gui().idle_on());

  // The mark comes after this edit, so the writes that split "a,b" are not counted against the
  // init() below.
  gui().set_text(kArray, "a,b");
  mark = host.log().mark();
  gui().init(false);  // "Array" holds a list: nothing is written
  EXPECT_TRUE(writes(mark).empty());
}

TEST_F(FieldsplitGui, AListWritesItsFieldsToTheTextPins) {
  gui().init(false);
  std::string long_field(300, 'L');
  struct Case {
    std::string list;
    Texts first;     // Texts 1, 2, ...
    // "a,b,c," writes pins 1 to 4, the fourth empty, and pins 5 to 32 keep "o"; "a,b,c" empties
    // pins 4 to 32.
    bool rest_kept;  // the Texts after `first` keep "o", else they are emptied
  } const cases[] = {
      {"a,b,c", {"a", "b", "c"}, false},
      {"a,b,c,", {"a", "b", "c", ""}, true},
      {"5,x", {"5", "x"}, false},
      {",,y", {"", "", "y"}, false},
      {"z", {"z"}, false},
      {long_field + ",b", {std::string(255, 'L'), "b"}, false},
      // The list is read up to its 1023rd character: the second field is cut to "bb".
      {std::string(1020, 'a') + ",bbbb", {std::string(255, 'a'), "bb"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.substr(0, 20));
    // With "o" in all 32 Texts, a pin that was emptied can be told from one that was left alone.
    gui().set_text(kArray, numbered_list("o", 32));
    for (int k = 1; k <= 32; ++k) gui().set_text(k, "o");  // field updates: all "o" again
    gui().set_text(kArray, c.list);
    Texts want = c.first;
    want.resize(32, c.rest_kept ? "o" : "");
    EXPECT_EQ(texts(), want);
    EXPECT_EQ(gui().text(kArray), c.list);  // the guarded writes' echoes change nothing
  }
}

TEST_F(FieldsplitGui, TextPinsAreWrittenInOrderEachUnderTheGuard) {
  gui().init(false);
  const size_t mark = host.log().mark();
  gui().set_text(kArray, "a,b");
  Texts want = {"1:a", "2:b"};
  // These pins are already empty after init(false) and are written all the same.
  for (int k = 3; k <= 32; ++k) want.push_back(std::to_string(k) + ":");
  EXPECT_EQ(writes(mark), want);
}

TEST_F(FieldsplitGui, AListOfFortyFieldsFillsThirtyTwoTexts) {
  gui().init(false);
  gui().set_text(kArray, numbered_list("f", 40));
  Texts want;
  for (int k = 1; k <= 32; ++k) want.push_back("f" + std::to_string(k));
  EXPECT_EQ(texts(), want);
}

TEST_F(FieldsplitGui, EmptyingTheArrayWritesThirtyTwoCommasAndEmptiesTheTexts) {
  gui().init(false);
  // The Texts need contents first, or the clearing below could not be seen.
  gui().set_text(kArray, numbered_list("o", 32));
  gui().set_text(kArray, "");
  EXPECT_EQ(gui().text(kArray), kCommas32);
  EXPECT_EQ(texts(), Texts(32, ""));
}

// Field k begins after k - 1 commas, and missing ones are added. "a" with pin 4 gets three commas,
// then "d" and a closing comma; "a,b" with pin 32 needs 31 and has one, so 30 are added before
// "z". Field 32 gets no closing comma and drops what follows it, such as "f33".
TEST_F(FieldsplitGui, ATextReplacesItsField) {
  gui().init(false);
  std::string fields33 = numbered_list("f", 33);
  const struct {
    std::string list;
    int pin;
    std::string text;
    std::string result;
  } cases[] = {
      {"a,b,c", 2, "x", "a,x,c"},
      {"a,b,c", 3, "y", "a,b,y,"},  // the last field gains a comma
      {"a,b,c", 1, "", ",b,c"},
      {"a,b,c", 4, "d", "a,b,c,d,"},
      {fields33, 32, "z", numbered_list("f", 31) + ",z"},  // field 32 ends the list
      {kCommas32, 32, "z", std::string(31, ',') + "z"},
      {kCommas32, 1, "w", "w" + kCommas32},
      // Fewer than k - 1 commas: empty fields up to field k.
      {"a", 4, "d", "a,,,d,"},
      {"a,b", 32, "z", "a,b" + std::string(30, ',') + "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.substr(0, 20) + " / " + std::to_string(c.pin));
    gui().set_text(kArray, c.list);
    gui().set_text(c.pin, c.text);
    EXPECT_EQ(gui().text(kArray), c.result);
    EXPECT_EQ(gui().text(c.pin), c.text);
  }
}

TEST_F(FieldsplitGui, AFieldUpdateWritesTheTextAgainThenTheArrayBothGuarded) {
  gui().init(false);
  gui().set_text(kArray, "a,b,c");
  const size_t mark = host.log().mark();
  gui().set_text(2, "x");
  // The new list is not split again: that would show up here as further writes to the text pins.
  EXPECT_EQ(writes(mark), (Texts{"2:x", "0:a,x,c"}));
  EXPECT_EQ(texts()[0], "a");
  EXPECT_EQ(texts()[2], "c");
}

TEST_F(FieldsplitGui, AFieldUpdateOnAnEmptyArrayStartsFromThirtyTwoEmptyFields) {
  gui().init(true);  // "Array" stays empty
  const size_t mark = host.log().mark();
  gui().set_text(5, "q");
  // The list has 31 commas before and after the edit: 4 in front of field 5 and 27 behind it. That
  // is 32 fields without a final comma, one comma fewer than init(false) writes.
  const std::string result = std::string(4, ',') + "q" + std::string(27, ',');
  EXPECT_EQ(gui().text(kArray), result);
  EXPECT_EQ(writes(mark), (Texts{"0:" + std::string(31, ','), "5:q", "0:" + result}));
  EXPECT_EQ(gui().text(1), "");
}

TEST_F(FieldsplitGui, LongTextsAreCutAt1023Characters) {
  gui().init(false);
  gui().set_text(3, std::string(1100, 't'));
  EXPECT_EQ(gui().text(3), std::string(1023, 't'));
  // The limit counts the whole list: two commas leave room for 1021 of the 1023 characters that
  // the Text itself keeps.
  EXPECT_EQ(gui().text(kArray), ",," + std::string(1021, 't'));
}

}  // namespace

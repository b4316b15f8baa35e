// What the tests of the two selectors (wordselector, numberselector) share: their pin table and
// how an instance is placed.
#pragma once

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"

namespace qx_checks {

// The output, "Choice", "Right to Left" and the repeated input, output and input of `type`.
inline std::vector<PinRow> SelectorPins(const char* out, const char* in, int32_t type) {
  const int32_t ui = IO_UI_COMMUNICATION;
  return {{out, DR_OUT, type, nullptr, nullptr, ui, false},
          {"Choice", DR_INPUT, DT_CHOICE, nullptr, nullptr, ui | IO_HOST_BIT11, false},
          {"Right to Left", DR_INPUT, DT_BOOLEAN, nullptr, nullptr, ui, false},
          {in, DR_INPUT, type, nullptr, nullptr, ui | IO_HOST_BIT6 | IO_AUTO_REPEAT | IO_HOST_BIT2,
           false}};
}

// A selector with `pin_count` GUI pins (8: five repeated inputs, of which inputs 0 to 3 are pins
// 3 to 6), opened and initialised as a new instance.
inline qx::Instance& StartSelector(qx::Host& host, const std::string& path, int32_t pin_count) {
  qx::Instance& m = host.add(path);
  m.gui().set_pin_count(pin_count);
  m.start();
  return m;
}

// A restored instance: a new object, initialised with flag true, finds the state a saved one left
// (the choice, "Right to Left", the extra text of "Choice"). A stored numbered list, whoever
// wrote it and for whatever count, is the module's own and follows the input count; any other
// text is the user's list and stays.
inline void ExpectReloadedChoiceLists(const std::string& path) {
  const std::string long_list = [] {  // longer than the 1023 bytes the module reads
    std::string l = "0";
    for (int i = 1; i < 400; ++i) l += "," + std::to_string(i);
    return l;
  }();
  struct Case {
    std::string stored;
    int32_t pin_count;
    std::string list;  // after the reload; empty: the stored text stays
  } const cases[] = {
      {"0,1,2,3", 9, "0,1,2,3,4"},  // saved with four inputs, reloaded with five
      {"0,1,2,3", 6, "0,1"},
      {"0,1,2,3", 8, "0,1,2,3"},
      {"0", 8, "0,1,2,3"},  // a user list of the numbered form is that list
      {"0,1", 4, "0"},
      {long_list, 8, "0,1,2,3"},
      {long_list.substr(0, 1023), 7, "0,1,2"},  // cut where the module's read cuts
      {"0,1,3", 8, ""},
      {"1,2,3", 8, ""},
      {"0,1,2,", 8, ""},
      {"0,1,2,3,4,5,6,7,8,9,1", 8, ""},  // the start of a numbered list, not cut by the read
      {"0,01", 8, ""},
      {" 0", 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 40) + " / " + std::to_string(c.pin_count));
    qx::Host host;
    qx::Instance& m = host.add(path);
    qx::Gui& gui = m.gui();
    gui.set_pin_count(c.pin_count);
    gui.load_text(1, "1");  // "Choice"
    gui.set_extra(1, c.stored);
    m.dsp().open();
    gui.init(true);
    const std::string expected = c.list.empty() ? c.stored : c.list;
    EXPECT_EQ(gui.extra_text(1), expected);
    EXPECT_EQ(gui.int_value(1), 1);

    // A later count change is followed at the next notice, or the user's list stays.
    gui.set_pin_count(c.pin_count + 2);
    gui.set_bool(2, false);  // "Right to Left"
    std::string grown = "0";
    for (int i = 1; i < c.pin_count - 2; ++i) grown += "," + std::to_string(i);
    EXPECT_EQ(gui.extra_text(1), c.list.empty() ? c.stored : grown);
    EXPECT_TRUE(host.ok());
  }
}

}  // namespace qx_checks

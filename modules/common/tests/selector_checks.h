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

}  // namespace qx_checks

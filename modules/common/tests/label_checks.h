// Checks of the label deliverables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_checks.h"
#include "qx_host.h"

namespace qx_checks {

// A label's pin table: its own leading rows, sixteen value pins of one row, "Default Text" and
// "Time-Out", all of them panel pins.
inline std::vector<PinRow> LabelPinRows(std::vector<PinRow> head, const PinRow& value) {
  for (int i = 0; i < 16; ++i) head.push_back(value);
  head.push_back(
      {"Default Text", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION, false});
  head.push_back({"Time-Out", DR_INPUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION, false});
  return head;
}

}  // namespace qx_checks

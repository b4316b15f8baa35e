// Cutting the decimals of a "%f" text, as the labels and list readers show numbers.
#pragma once

#include <string>

#include "qx_text.h"

// A "%f" text cut after `decimals` decimals: the "." goes too for 0 (or fewer), all six stay for
// 6 or more. Digits are only dropped, never rounded again. A text without "." is returned whole.
inline std::string qx_cut_decimals(const std::string& text, int decimals) {
  const size_t point = text.find('.');
  if (point == std::string::npos) return text;
  if (decimals <= 0) return qx_substr(text, 0, point);
  return qx_substr(text, 0, point + 1 + static_cast<size_t>(decimals));  // stops at the end
}

// Texts typed into a float pin, as the host reads them, natively and in the Windows build alike:
// strtod's longest number prefix after leading blanks, and +0 for a text that holds no number,
// whatever sign stands before it. A negative zero typed as a number keeps its sign. The checks
// compare with SameFloat.
#pragma once

#include <math.h>

#include <vector>

#include "number_text_cases.h"

namespace qx_checks {

struct TypedNumberCase {
  const char* typed;
  float value;       // the pin's value, a zero's sign included
  const char* text;  // its "%f" text, as the pin and a joined list show it
};

inline const std::vector<TypedNumberCase>& TypedNumberCases() {
  static const std::vector<TypedNumberCase> cases = {
      // No number: +0, also after a sign.
      {"-x", 0.0f, "0.000000"},
      {"- 5", 0.0f, "0.000000"},
      {"-.e", 0.0f, "0.000000"},
      {"-", 0.0f, "0.000000"},
      {"+", 0.0f, "0.000000"},
      {" -", 0.0f, "0.000000"},
      {"--1", 0.0f, "0.000000"},
      {"-+1", 0.0f, "0.000000"},
      {"-e5", 0.0f, "0.000000"},
      {"x", 0.0f, "0.000000"},
      {"", 0.0f, "0.000000"},
      // A negative zero is a number, also one that underflows.
      {"-0", -0.0f, "-0.000000"},
      {"-0.0", -0.0f, "-0.000000"},
      {"-.0x", -0.0f, "-0.000000"},
      {"-1e-400", -0.0f, "-0.000000"},
      {"1e-400", 0.0f, "0.000000"},
      // Numbers and the prefix of one.
      {"5", 5.0f, "5.000000"},
      {" -2.5e1x", -25.0f, "-25.000000"},
      {"-0x1p3", -8.0f, "-8.000000"},
      {"-inf", -INFINITY, "-inf"},
      {"1e400", INFINITY, "inf"},
  };
  return cases;
}

}  // namespace qx_checks

// How a field of a list text reads as a number, natively and in the Windows module files alike:
// strtod's reading (leading blanks, signs, exponents, hexadecimal, infinities, NaN, values out of
// range), and +0 for a field that holds no number, whatever sign stands before it.
#pragma once

#include <float.h>
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace qx_checks {

struct NumberTextCase {
  const char* field;  // no comma; at most 15 characters
  float value;        // as a 32-bit float; a NaN stands for any NaN of its sign
};

inline const std::vector<NumberTextCase>& NumberTextCases() {
  static const std::vector<NumberTextCase> cases = {
      // No number: +0, also after a sign.
      {"--1", 0.0f},
      {"-x", 0.0f},
      {"- 1", 0.0f},
      {"-.", 0.0f},
      {"-e5", 0.0f},
      {"-", 0.0f},
      {"-+1", 0.0f},
      {" -", 0.0f},
      {"+", 0.0f},
      {"+x", 0.0f},
      {"abc", 0.0f},
      {".", 0.0f},
      {"e5", 0.0f},
      {"", 0.0f},
      // A negative zero is a number and keeps its sign, also one that underflows.
      {"-0", -0.0f},
      {"-0.0", -0.0f},
      {"-.0", -0.0f},
      {"-0e5", -0.0f},
      {"-00", -0.0f},
      {"-0x", -0.0f},  // "-0" is read, the "x" is not
      {"-1e-400", -0.0f},
      {"1e-400", 0.0f},
      // Blanks, signs, exponents, prefixes.
      {" -3", -3.0f},
      {"\t12", 12.0f},
      {"\n5", 5.0f},
      {"  +.5e0", 0.5f},
      {"1e", 1.0f},
      {"1.5e-", 1.5f},
      {"5.", 5.0f},
      {".5", 0.5f},
      {"1e5x", 1e5f},
      {"1d5", 1.0f},
      {"0.1", 0.1f},
      // Hexadecimal.
      {"0x1p3", 8.0f},
      {"-0x1p3", -8.0f},
      {"0X10", 16.0f},
      {"0x.8p1", 1.0f},
      {"0x", 0.0f},
      // Infinities, NaN and values beyond the range.
      {"inf", INFINITY},
      {"-inf", -INFINITY},
      {"infinity", INFINITY},
      {"INF", INFINITY},
      {"nan", NAN},
      {"-nan", -NAN},
      {"NaN", NAN},
      {"1e400", INFINITY},
      {"-1e400", -INFINITY},
      {"1e39", INFINITY},
      {"3.4028235e38", FLT_MAX},
  };
  return cases;
}

// The table in comma texts of at most `per_text` fields, every field closed by a comma.
struct NumberTextChunk {
  std::string text;
  std::vector<NumberTextCase> cases;
};

inline std::vector<NumberTextChunk> NumberTextChunks(size_t per_text) {
  std::vector<NumberTextChunk> chunks;
  for (const NumberTextCase& c : NumberTextCases()) {
    if (chunks.empty() || chunks.back().cases.size() == per_text) chunks.emplace_back();
    chunks.back().text += std::string(c.field) + ",";
    chunks.back().cases.push_back(c);
  }
  return chunks;
}

// The same float, a zero's sign included; any two NaNs of one sign match.
inline ::testing::AssertionResult SameFloat(float got, float want) {
  const bool same = isnan(want) ? isnan(got) && signbit(got) == signbit(want)
                                : got == want && signbit(got) == signbit(want);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << (signbit(got) ? "-" : "+") << fabsf(got)
                                       << ", want " << (signbit(want) ? "-" : "+") << fabsf(want);
}

// The field as the texts of a failed check show it, blanks spelled out.
inline std::string ShownField(const char* field) {
  std::string shown = "\"";
  for (const char* p = field; *p != '\0'; ++p) {
    shown += *p == '\t' ? std::string("\\t") : *p == '\n' ? std::string("\\n") : std::string(1, *p);
  }
  return shown + "\"";
}

}  // namespace qx_checks

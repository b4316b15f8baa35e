// Numbers in list texts: reading a field with atof's meaning, writing a value with "%f", and the
// narrowing to a 32-bit float that both need, each defined for every input.
#pragma once

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <string_view>

// `v` as a 32-bit float, rounded to nearest as the processor does: values beyond the float range
// give the largest float or an infinity instead of an undefined conversion; NaN stays NaN.
inline float qx_to_float(double v) {
  // Half a unit in the last place above FLT_MAX: from here on the nearest float is infinite.
  constexpr double kOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
  if (v >= kOverflow) return INFINITY;
  if (v <= -kOverflow) return -INFINITY;
  if (v > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (v < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(v);
}

// strtod's reading of `text`: leading blanks, then the longest number prefix; a number out of
// range reads as an infinity (or a zero when it is too small). A text that holds no number reads
// as +0, whatever sign stands before the rest: the target's C runtime answers -0 after a lone
// "-" where others answer 0, so the sign is not left to it.
inline double qx_read_number(const char* text) {
  char* end = nullptr;
  const double v = strtod(text, &end);
  return end != text ? v : 0.0;
}

// atof of the first `Limit` characters of `field` (all of it when shorter); an empty or
// non-numeric field reads as 0. qx_read_number stands in for atof, which is undefined for a
// number out of range.
template <size_t Limit>
double qx_atof_cut(std::string_view field) {
  char text[Limit + 1];
  const size_t n = field.size() < Limit ? field.size() : Limit;
  field.copy(text, n);
  text[n] = '\0';
  return qx_read_number(text);
}

// The "%f" text of `v` (six decimals; "inf" and "-inf" as the C library writes them). Every NaN
// is "nan", whatever its sign: the Windows runtime writes "nan" where others write "-nan" for a
// NaN with the sign bit set, as the processor's default NaN (inf * 0) has it.
inline std::string qx_percent_f(double v) {
  if (isnan(v)) return std::string("nan");
  char text[512];  // the longest "%f" text of a double has 317 characters
  snprintf(text, sizeof(text), "%f", v);
  return std::string(text);
}

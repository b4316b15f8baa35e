#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "internal.h"
#include "qx_platform.h"

namespace qx {

int32_t parse_int(const std::string& s) {
  errno = 0;
  // Reading stops at the first character that is no digit, so "12abc" gives 12 and a text without
  // a number gives 0.
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A text that holds no number is +0, whatever sign stands before the rest: the sign is not left to
// the C runtime, which answers -0 after a lone "-" in the Windows build and +0 natively.
float parse_float(const std::string& s) {
  const char* text = s.c_str();
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  return end != text ? to_float(v) : 0.0f;
}

int32_t to_int(double v) {
  if (std::isnan(v)) return 0;
  // The limits are tested before the cast, because casting a double outside the int32_t range is
  // undefined. Values inside it are cut toward zero, so -2.7 gives -2.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float to_float(double v) {
  if (std::isnan(v)) return std::nanf("");
  // Half a unit in the last place above FLT_MAX: from here on the nearest float is infinite;
  // below it the nearest is FLT_MAX, so "3.4028235e+38", the largest float's text, reads back.
  constexpr double kOverflow = static_cast<double>(FLT_MAX) + 0x1p103;
  if (v >= kOverflow) return INFINITY;
  if (v <= -kOverflow) return -INFINITY;
  if (v > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (v < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(v);
}

std::string format_int(int32_t v) { return std::to_string(v); }

// Every NaN is "nan": C runtimes differ on whether a NaN with the sign bit set prints as "-nan".
std::string format_float(float v) {
  if (std::isnan(v)) return "nan";
  char buf[64];
  snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
  return buf;
}

namespace {

// A "%e" text ("-d.ddde-XX") laid out as "%g" lays out a value with `layout_digits` of precision:
// fixed for exponents from -4 to below that precision, otherwise d.ddde+XX; trailing zeros
// dropped; the exponent has two digits or more (some C runtimes write three for "%e").
std::string g_layout(const char* e_form, int layout_digits) {
  const char* p = e_form;
  std::string sign;
  if (*p == '-') {
    sign = "-";
    ++p;
  }
  std::string mantissa;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exp = *p == 'e' ? std::atoi(p + 1) : 0;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int n = static_cast<int>(mantissa.size());
  if (exp < -4 || exp >= layout_digits) {
    std::string s = sign + mantissa.substr(0, 1);
    if (n > 1) s += "." + mantissa.substr(1);
    const int mag = exp < 0 ? -exp : exp;
    return s + (exp < 0 ? "e-" : "e+") + (mag < 10 ? "0" : "") + std::to_string(mag);
  }
  if (exp < 0) return sign + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + mantissa;
  if (n <= exp + 1) return sign + mantissa + std::string(static_cast<size_t>(exp + 1 - n), '0');
  return sign + mantissa.substr(0, static_cast<size_t>(exp + 1)) + "." +
         mantissa.substr(static_cast<size_t>(exp + 1));
}

// Whether a text of `digits` significant digits next to the "%e" text `e_form` (one unit of
// its last digit up or down) reads back as `v`; if so, e_form becomes that text.
bool decimal_neighbour_reads_back(char* e_form, int digits, float v) {
  const char* e = std::strchr(e_form, 'e');
  if (e == nullptr) return false;
  int mantissa = 0;  // at most nine digits
  for (const char* p = e_form; p < e; ++p)
    if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
  const int exp = std::atoi(e + 1) - (digits - 1);
  for (const int step : {1, -1}) {
    char text[48];
    std::snprintf(text, sizeof text, "%s%de%d", v < 0 ? "-" : "", mantissa + step, exp);
    if (std::strtof(text, nullptr) != v) continue;
    // The same digits in the "%e" form (a decimal of nine digits or fewer survives the double).
    std::snprintf(e_form, 48, "%.*e", digits - 1, std::strtod(text, nullptr));
    return true;
  }
  return false;
}

}  // namespace

std::string float_text(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // Nine significant digits tell every float apart; fewer do for most, and for subnormals, whose
  // precision is lower, as few as one. The layout is that of "%.6g" (or more digits when needed),
  // so 100 prints as "100", not "1e+02".
  // At a power of two the floats below lie closer than those above, so the nearest text of a
  // length may read back as the float below while its neighbour above reads back as v: that
  // neighbour is tried too.
  char b[48];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(b, sizeof b, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(b, nullptr) == v) break;
    if (decimal_neighbour_reads_back(b, digits, v)) break;
  }
  if (digits == 9) std::snprintf(b, sizeof b, "%.8e", static_cast<double>(v));
  return g_layout(b, digits < 6 ? 6 : digits);
}

namespace {

// One conversion of the platform's (qxp_WideToAnsi or qxp_AnsiToWide): the length asked first,
// then the text converted with room for the NUL the platform always writes.
template <typename To, typename From, typename Convert>
std::basic_string<To> convert(const std::basic_string<From>& s, Convert platform) {
  if (s.empty()) return {};
  if (s.size() > static_cast<size_t>(INT32_MAX - 1))
    throw std::length_error("a text too long to convert");
  const int32_t n = static_cast<int32_t>(s.size());
  const int32_t needed = platform(s.data(), n, nullptr, 0);
  // INT32_MAX is refused because needed + 1 below would overflow.
  if (needed <= 0 || needed == INT32_MAX) return {};
  std::basic_string<To> out(static_cast<size_t>(needed) + 1, To{});
  const int32_t written = platform(s.data(), n, &out[0], needed + 1);
  // Cuts the spare unit off again, or empties the text when the second call fails.
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

}  // namespace

std::u16string widen(const std::string& s) { return convert<char16_t>(s, qxp_AnsiToWide); }

std::string narrow(const std::u16string& s) { return convert<char>(s, qxp_WideToAnsi); }

bool is_text_type(int32_t t) {
  // Lists the types that are not text, so an unknown type counts as text.
  return t != DT_CHOICE && t != DT_BOOLEAN && t != DT_FSAMPLE && t != DT_FLOAT32 && t != DT_INT32;
}

}  // namespace qx

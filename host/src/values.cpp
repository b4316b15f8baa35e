/*
 * Converts between numbers and texts and between 8-bit and 16-bit texts. Numbers out of range are
 * clamped or become infinite instead of failing, and parse_float gets this by passing its double
 * through to_float. Both text directions share one template that takes the platform call as a
 * parameter.
 */
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

float parse_float(const std::string& s) { return to_float(std::strtod(s.c_str(), nullptr)); }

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
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

std::string format_int(int32_t v) { return std::to_string(v); }

std::string format_float(float v) {
  char buf[64];
  snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
  return buf;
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

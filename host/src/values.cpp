#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "internal.h"

namespace qx {

int32_t parse_int(const std::string& s) {
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float parse_float(const std::string& s) { return to_float(std::strtod(s.c_str(), nullptr)); }

int32_t to_int(double v) {
  if (std::isnan(v)) return 0;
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

std::u16string widen(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (unsigned char c : s) out += static_cast<char16_t>(c);
  return out;
}

std::string narrow(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s) out += c <= 0xFF ? static_cast<char>(c) : '?';
  return out;
}

bool is_text_type(int32_t t) {
  return t != DT_CHOICE && t != DT_BOOLEAN && t != DT_FSAMPLE && t != DT_FLOAT32 && t != DT_INT32;
}

}  // namespace qx

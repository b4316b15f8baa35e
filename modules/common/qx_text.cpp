/*
 * Parses integers through a clamped 64-bit running value, and turns a wide host answer into a
 * narrow string that ends at its first NUL.
 */
#include "qx_text.h"

#include <limits.h>
#include <string.h>

#include "qx_platform.h"

int qx_atoi(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;  // saturates before it can overflow
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // The cap is 2147483648, one past INT_MAX, so that "-2147483648" still comes out exact.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string qx_ansi_answer(qx_wchar* wide, int32_t units) {
  wide[units - 1] = 0;
  std::string narrow(static_cast<size_t>(units), '\0');
  qxp_WideToAnsi(wide, -1, &narrow[0], units);  // leaves the text NUL-terminated
  // Drops the padding, so that size() counts only the text.
  narrow.resize(strlen(narrow.c_str()));
  return narrow;
}

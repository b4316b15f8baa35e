// Small text helpers shared by the modules.
#pragma once

#include <string>

// atoi as the C library's: leading blanks, an optional sign, digits up to the first other
// character; 0 for an empty or non-numeric text. Out-of-range values saturate at the int range
// instead of overflowing.
int qx_atoi(const char* text);
inline int qx_atoi(const std::string& text) { return qx_atoi(text.c_str()); }

// The first `limit` characters of `text`.
inline std::string qx_cut(const std::string& text, size_t limit) {
  return text.size() > limit ? text.substr(0, limit) : text;
}

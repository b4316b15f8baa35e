// Small text helpers shared by the modules.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "qx_types.h"

// atoi as the C library's: leading blanks, an optional sign, digits up to the first other
// character; 0 for an empty or non-numeric text. Out-of-range values saturate at the int range
// instead of overflowing.
int qx_atoi(const char* text);
inline int qx_atoi(const std::string& text) { return qx_atoi(text.c_str()); }

// text.substr(pos, count) that never throws: from a position at or past the end the empty text.
// Module code takes parts of texts only through these, whatever their positions derive from.
inline std::string qx_substr(const std::string& text, size_t pos,
                             size_t count = std::string::npos) {
  return pos < text.size() ? text.substr(pos, count) : std::string();
}
inline std::string_view qx_substr(std::string_view text, size_t pos,
                                  size_t count = std::string_view::npos) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view();
}

// The first `limit` characters of `text`.
inline std::string qx_cut(const std::string& text, size_t limit) {
  return text.size() > limit ? qx_substr(text, 0, limit) : text;
}

// A wide text the host answered into `wide`, a buffer of `units` 16-bit units (1 or more), in the
// system code page: the last unit ends the answer whatever the host wrote, and the text is at
// most `units` - 1 bytes.
std::string qx_ansi_answer(qx_wchar* wide, int32_t units);

/*
 * Turns byte and 16-bit strings into pure ASCII literals, one unit at a time. Both quoted()
 * overloads go through quote_unit(). json_string() has its own loop because JSON knows no \x
 * escape.
 */
#include "qxhost_text.h"

#include <cstdio>

namespace qxhost {

namespace {

std::string hex(const char* form, unsigned v) {
  char b[12];
  std::snprintf(b, sizeof b, form, v);
  return b;
}

// One unit of a quoted text: printable ASCII as is, other bytes \xNN, wider units \uXXXX.
void quote_unit(std::string& out, unsigned c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (c >= 0x20 && c <= 0x7E)
    out += static_cast<char>(c);
  else if (c <= 0xFF)
    out += hex("\\x%02X", c);
  else
    out += hex("\\u%04X", c);
}

}  // namespace

std::string quoted(const std::string& s) {
  std::string out = "\"";
  // Taken as unsigned char because plain char may be signed: byte 0xE9 would otherwise widen to
  // 0xFFFFFFE9 and miss the \xE9 form.
  for (unsigned char c : s) quote_unit(out, c);
  return out + "\"";
}

std::string quoted(const std::u16string& s) {
  std::string out = "\"";
  for (char16_t c : s) quote_unit(out, c);
  return out + "\"";
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else {
      out += hex("\\u%04X", c);
    }
  }
  return out + "\"";
}

}  // namespace qxhost

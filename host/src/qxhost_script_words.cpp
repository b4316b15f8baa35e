/*
 * Splits a line in one pass with a single index, which the escape reader moves forward as well.
 * Every unit is added to the 8-bit and the 16-bit form together, so both have the same length. A
 * bad quote or escape throws, and then no words are returned at all.
 */
#include "qxhost_script_words.h"

namespace qxhost::script {

namespace {

unsigned hex_digits(const std::string& line, size_t& i, int count) {
  unsigned v = 0;
  for (int k = 0; k < count; ++k, ++i) {
    // Past the end of the line this reads as NUL, which is no hex digit, so a cut-off escape
    // throws. For "41" the value goes 4, then 4 * 16 + 1 = 65.
    char c = i < line.size() ? line[i] : '\0';
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) throw ScriptError("bad escape: expected " + std::to_string(count) + " hex digits");
    v = v * 16 + static_cast<unsigned>(d);
  }
  return v;
}

}  // namespace

std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    auto add = [&t](unsigned unit) {
      t.wide += static_cast<char16_t>(unit);
      // A unit that does not fit in 8 bits leaves '?' in text, and the flag tells that only wide
      // holds the real value.
      if (unit > 0xFF) t.wide_only = true;
      t.text += static_cast<char>(unit > 0xFF ? '?' : unit);
    };
    if (c != '"') {
      // Quotes, backslashes and '#' inside an unquoted word are ordinary characters, so a#b is one
      // word.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        add(static_cast<unsigned char>(line[i++]));
      out.push_back(std::move(t));
      continue;
    }
    ++i;
    for (;;) {
      if (i >= line.size()) throw ScriptError("unterminated quoted text");
      c = line[i++];
      if (c == '"') break;
      if (c != '\\') {
        add(static_cast<unsigned char>(c));
        continue;
      }
      char e = i < line.size() ? line[i++] : '\0';
      switch (e) {
        case 'n':
          add('\n');
          break;
        case 't':
          add('\t');
          break;
        case 'r':
          add('\r');
          break;
        case '"':
          add('"');
          break;
        case '\\':
          add('\\');
          break;
        case 'x':
          add(hex_digits(line, i, 2));
          break;
        case 'u':
          add(hex_digits(line, i, 4));
          break;
        default:
          throw ScriptError(std::string("unknown escape \\") + e);
      }
    }
    if (i < line.size() && line[i] != ' ' && line[i] != '\t')
      throw ScriptError("a quoted text must be followed by a blank");
    // Reached for "" as well, so an empty quoted text still counts as a word.
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace qxhost::script

/*
 * Reads a command's words through one cursor that only moves forward. token() and take() are the
 * steps that advance it; text() adds the 8-bit check to token(), and the typed readers convert
 * what text() returns. A missing, malformed or out-of-range word throws ScriptError with the
 * caller's name for the value, so a handler can read all its words, call done() and only then act.
 */
#include "qxhost_script_args.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "qx_host.h"
#include "qxhost_text.h"

namespace qxhost::script {

// Does not advance, and returns a static empty string at the end so that the reference stays
// valid.
const std::string& Args::peek() const {
  static const std::string none;
  return more() ? t_[i_].text : none;
}

bool Args::take(const char* keyword) {
  if (more() && t_[i_].text == keyword) {
    ++i_;
    return true;
  }
  // The cursor has not moved, so the caller can try another keyword or read the word as a value.
  return false;
}

const Token& Args::token(const char* what) {
  if (!more()) throw ScriptError(std::string("missing ") + what);
  return t_[i_++];
}

const std::string& Args::text(const char* what) {
  const Token& t = token(what);
  if (t.wide_only) throw ScriptError(std::string(what) + ": \\u above 00FF in an 8-bit text");
  return t.text;
}

// Both bounds are inclusive. The base is chosen here rather than by strtoll, so "010" is 10 and
// not octal 8, while "0x10" is 16. A bare "0x" is read as decimal, stops at the x and is refused.
int64_t Args::integer(const char* what, int64_t lo, int64_t hi) {
  const std::string& s = text(what);
  errno = 0;
  char* end = nullptr;
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  long long v = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
  // An empty word leaves end at its NUL and would pass as 0 without the first test; strtoll also
  // skips leading blanks.
  if (s.empty() || *end != '\0' || s[0] == ' ')
    throw ScriptError(what + std::string(": not an integer: ") + quoted(s));
  // On overflow strtoll returns the nearest long long, which a wide range could accept, hence the
  // ERANGE test.
  if (errno == ERANGE || v < lo || v > hi)
    throw ScriptError(what + std::string(": ") + s + " is out of range " + std::to_string(lo) +
                      ".." + std::to_string(hi));
  return v;
}

float Args::number(const char* what) {
  const std::string& s = text(what);
  errno = 0;
  char* end = nullptr;
  // Rounded to float straight from the text, so that every float a print shows reads back as
  // itself; only a text that rounds beyond the largest float overflows.
  const float v = std::strtof(s.c_str(), &end);
  if (s.empty() || *end != '\0' || s[0] == ' ')
    throw ScriptError(what + std::string(": not a number: ") + quoted(s));
  // "inf" gives infinity without ERANGE and passes; "1e40" gives both and is refused; "1e-50" may
  // set ERANGE but is not infinite, so it passes.
  if (std::isinf(v) && errno == ERANGE)
    throw ScriptError(what + std::string(": ") + s + " is beyond the float range");
  return v;
}

bool Args::flag(const char* what) {
  const std::string& s = text(what);
  if (s == "true" || s == "1" || s == "on") return true;
  if (s == "false" || s == "0" || s == "off") return false;
  throw ScriptError(what + std::string(": expected true or false, got ") + quoted(s));
}

// The position follows the order of `words`, which callers switch on or cast to an enum, so
// reordering a list changes its meaning.
size_t Args::choice(const char* what, const std::vector<const char*>& words) {
  const std::string& s = text(what);
  size_t k = 0;
  std::string all;
  for (const char* w : words) {
    if (s == w) return k;
    all += (k++ ? "|" : "") + std::string(w);
  }
  throw ScriptError(what + std::string(": expected ") + all + ", got " + quoted(s));
}

// Only peeks until a name matches; the comma expressions then consume the word and yield the
// constant. Any other word goes to int32(), which accepts the number or reports the error.
int32_t Args::state() {
  const std::string& s = peek();
  for (int32_t st = ST_STATIC; st <= ST_STREAMING; ++st)
    if (s == qx::state_name(st)) return text("state"), st;
  if (s == "static") return text("state"), ST_STATIC;
  if (s == "one-change") return text("state"), ST_ONE_CHANGE;
  if (s == "streaming") return text("state"), ST_STREAMING;
  return int32("state", ST_STATIC, ST_STREAMING);
}

void Args::done() const {
  if (more()) throw ScriptError("unexpected " + quoted(t_[i_].text));
}

// The first character cannot be a digit, which lets the process command tell an instance from a
// sample count. The casts matter because isalpha() and isalnum() are undefined for negative char
// values.
bool is_name(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

}  // namespace qxhost::script

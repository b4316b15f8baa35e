// The words of one command, read left to right: texts, integers, floats, flags and keywords, each
// checked against its range before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qxhost_script_words.h"

namespace qxhost::script {

class Args {
 public:
  explicit Args(const std::vector<Token>& t) : t_(t) {}
  bool more() const { return i_ < t_.size(); }
  // The next word, "" when none is left.
  const std::string& peek() const;
  // Consumes the next word when it is `keyword`.
  bool take(const char* keyword);
  const Token& token(const char* what);
  // An 8-bit text.
  const std::string& text(const char* what);
  // Decimal, or hexadecimal with 0x.
  int64_t integer(const char* what, int64_t lo, int64_t hi);
  int32_t int32(const char* what, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
    return static_cast<int32_t>(integer(what, lo, hi));
  }
  // A float; "nan", "inf" and "-inf" are allowed, finite values beyond the float range are not.
  float number(const char* what);
  bool flag(const char* what);
  // One of `words`; returns its position.
  size_t choice(const char* what, const std::vector<const char*>& words);
  // A stream state: ST_... , static, one-change, streaming or 0-2.
  int32_t state();
  void done() const;
  // `x`, once no word is left: for commands whose last word names what they act on.
  template <typename T>
  T& last(T& x) const {
    done();
    return x;
  }

 private:
  const std::vector<Token>& t_;
  size_t i_ = 0;
};

// A word that can name an instance or a loaded file: a letter or _, then letters, digits, _ - .
bool is_name(const std::string& s);

}  // namespace qxhost::script

// The word reader of the scenario language: one line becomes its words.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace qxhost::script {

// A fault of the script itself; the runner reports it with the line it came from.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Token {
  std::string text;     // 8-bit form (units above 0xFF make `wide_only` true)
  std::u16string wide;  // 16-bit form
  bool wide_only = false;
};

// Words split at blanks; "quoted texts" with \n \t \r \" \\ \xNN \uXXXX escapes; '#' at the start
// of a word begins a comment. Throws ScriptError on a bad quote or escape.
std::vector<Token> tokenize(const std::string& line);

}  // namespace qxhost::script

// qxhost run: the scenario language. One command a line (the commands are listed in the README):
// qxhost_script_words.cpp splits a line into words, qxhost_script_args.cpp reads them as texts
// and numbers, qxhost_script_session.cpp looks the command up in the groups of
// qxhost_script_commands.h. Every number is checked against its range before use, and every
// refusal of the host library is a script error that names the line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "qxhost_commands.h"
#include "qxhost_context.h"
#include "qxhost_script_plan.h"
#include "qxhost_script_session.h"

namespace qxhost {

namespace {

// The script's lines, split into words before the run (or why a line does not split).
struct Lines {
  std::vector<std::vector<script::Token>> words;
  std::vector<std::string> errors;
};

int run_lines(const Lines& lines, const std::string& label, const std::string& module_dir) {
  script::Plan plan(lines.words);
  script::Session s(module_dir);
  int status = 0;
  for (size_t i = 0; i < lines.words.size(); ++i) {
    const std::string where = label + ":" + std::to_string(i + 1);
    doing().where = where;
    try {
      if (!lines.errors[i].empty()) throw script::ScriptError(lines.errors[i]);
      s.execute(lines.words[i]);
      plan.after(i, s);
    } catch (const std::bad_alloc&) {
      s.show_faults();
      std::fflush(stdout);
      std::fprintf(stderr, "qxhost: %s: out of memory\n", where.c_str());
      status = 1;
    } catch (const std::exception& e) {
      s.show_faults();
      std::fflush(stdout);
      std::fprintf(stderr, "qxhost: %s: %s\n", where.c_str(), e.what());
      status = 1;
    }
    if (status) break;
    s.show_faults();
    std::fflush(stdout);
  }
  doing().where = label + ": at the end";
  if (status == 0 && s.faulted()) {
    std::fprintf(stderr, "qxhost: %s: the host found faults (shown as \"fault:\" lines)\n",
                 label.c_str());
    status = 1;
  }
  return status;
}

}  // namespace

int run_script(const std::string& script, const std::string& module_dir) {
  std::ifstream file;
  const bool from_stdin = script == "-";
  if (!from_stdin) {
    file.open(script, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "qxhost: %s: cannot open the script\n", script.c_str());
      return 1;
    }
  }
  std::istream& in = from_stdin ? std::cin : file;
  const std::string label = from_stdin ? "<stdin>" : script;
  try {
    // The whole script first: what its later lines print decides what the run must keep.
    Lines lines;
    std::string text;
    while (std::getline(in, text)) {
      if (!text.empty() && text.back() == '\r') text.pop_back();
      lines.words.emplace_back();
      lines.errors.emplace_back();
      try {
        lines.words.back() = script::tokenize(text);
      } catch (const script::ScriptError& e) {
        lines.errors.back() = e.what();
      }
    }
    return run_lines(lines, label, module_dir);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fprintf(stderr, "qxhost: %s: out of memory\n", label.c_str());
    return 1;
  }
}

}  // namespace qxhost

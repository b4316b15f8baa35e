// qxhost run: the scenario language. One command a line (the commands are listed in the README):
// qxhost_script_words.cpp splits a line into words, qxhost_script_args.cpp reads them as texts
// and numbers, qxhost_script_session.cpp looks the command up in the groups of
// qxhost_script_commands.h. Every number is checked against its range before use, and every
// refusal of the host library is a script error that names the line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "qxhost_commands.h"
#include "qxhost_context.h"
#include "qxhost_script_session.h"

namespace qxhost {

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
  script::Session s(module_dir);
  std::string line;
  int number = 0;
  int status = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = label + ":" + std::to_string(number);
    doing().where = where;
    try {
      s.execute(script::tokenize(line));
    } catch (const std::exception& e) {
      s.show_faults();
      std::fflush(stdout);
      std::fprintf(stderr, "qxhost: %s: %s\n", where.c_str(), e.what());
      status = 1;
      break;
    }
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

}  // namespace qxhost

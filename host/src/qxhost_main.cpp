// qxhost: inspects module files and runs scripted sessions with them.
//
//   qxhost info [--json] FILE.qxm...        every module type of every file
//   qxhost run [--modules DIR] SCRIPT|-     a scenario (see the README)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qxhost_commands.h"
#include "qxhost_context.h"
#include "qxhost_platform.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: qxhost info [--json] FILE.qxm...\n"
               "       qxhost run [--modules DIR] SCRIPT   (SCRIPT \"-\": standard input)\n");
  return 2;
}

// Where bare module names are looked up: $QX_MODULE_DIR, else qxm/ beside the program's bin/.
std::string default_module_dir() {
  const char* env = std::getenv("QX_MODULE_DIR");
  if (env && *env) return env;
  const std::string bin = qxhost::program_dir();
  return bin.empty() ? std::string() : bin + "/../qxm";
}

}  // namespace

int main(int argc, char** argv) {
  qxhost::setup_output();
  qxhost::install_crash_report(qxhost::describe_crash);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "info") {
    bool json = false;
    if (!args.empty() && args[0] == "--json") {
      json = true;
      args.erase(args.begin());
    }
    if (args.empty()) return usage();
    return qxhost::info(args, json);
  }
  if (command == "run") {
    std::string modules = default_module_dir();
    if (args.size() >= 2 && args[0] == "--modules") {
      modules = args[1];
      args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 1) return usage();
    return qxhost::run_script(args[0], modules);
  }
  return usage();
}

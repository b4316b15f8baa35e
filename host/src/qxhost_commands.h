// The qxhost program's two commands. Each returns the program's exit status.
#pragma once

#include <string>
#include <vector>

namespace qxhost {

// Describes every module type of every file, as a table or (json) as one JSON document.
int info(const std::vector<std::string>& files, bool json);

// Runs the scenario in `script` ("-": standard input). Bare module names in `load` and `new` are
// looked up as <module_dir>/<name>.qxm.
int run_script(const std::string& script, const std::string& module_dir);

}  // namespace qxhost

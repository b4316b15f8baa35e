// Helpers for tests that drive module files through the host.
#pragma once

#include <string>

namespace qx_test {

// $QX_MODULE_DIR/<name>.qxm, or the build's module folder when the variable is not set.
std::string module_path(const std::string& name);

}  // namespace qx_test

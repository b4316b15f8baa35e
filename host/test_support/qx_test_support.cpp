/*
 * Builds a module file's path from an environment variable, or from the compiled-in folder when
 * that is unset or empty.
 */
#include "qx_test_support.h"

#include <cstdlib>

#ifndef QX_DEFAULT_MODULE_DIR
#define QX_DEFAULT_MODULE_DIR "."
#endif

namespace qx_test {

std::string module_path(const std::string& name) {
  const char* dir = std::getenv("QX_MODULE_DIR");
  std::string d = dir && *dir ? dir : QX_DEFAULT_MODULE_DIR;
  return d + "/" + name + ".qxm";
}

}  // namespace qx_test

// The deliverables a sweep runs over (every module file the build makes), one test instance each,
// named after its file.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "qx_deliverable_list.h"

namespace qx_sweep {

inline const char* const kFiles[] = {QX_DELIVERABLE_NAMES};

// The file name with every character other than a letter or digit as '_', as test names need.
inline std::string FileTestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace qx_sweep

// One instance of the parameterised suite `Suite` for every deliverable.
#define QX_SWEEP_EVERY_DELIVERABLE(Suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(EveryDeliverable, Suite, ::testing::ValuesIn(qx_sweep::kFiles), \
                           qx_sweep::FileTestName)

// The deliverables a sweep runs over (every module file the build makes), one test instance each,
// named after its file, and the module types of a file that have the part a sweep drives.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "qx_deliverable_list.h"
#include "qx_host.h"

namespace qx_sweep {

inline const char* const kFiles[] = {QX_DELIVERABLE_NAMES};

// The file name with every character other than a letter or digit as '_', as test names need.
inline std::string FileTestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// visit(type, instance) for every module type of the file at `path` that has the part (`dsp`:
// the DSP part, else the GUI part); the instance, of that part alone, lives in a probe host.
template <class Visit>
void ForEveryType(const std::string& path, bool dsp, Visit visit) {
  qx::Host probe;
  const std::vector<qx::TypeInfo> types = probe.load(path).types();
  ASSERT_FALSE(types.empty());
  for (const qx::TypeInfo& t : types) {
    qx::Instance& m = probe.add(path, t.index, dsp ? qx::Parts::DspOnly : qx::Parts::GuiOnly);
    if (!(dsp ? m.dsp().exists() : m.gui().exists())) continue;
    SCOPED_TRACE("type " + std::to_string(t.index) + " (" + t.name + ")");
    visit(t.index, m);
  }
}

}  // namespace qx_sweep

// One instance of the parameterised suite `Suite` for every deliverable.
#define QX_SWEEP_EVERY_DELIVERABLE(Suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(EveryDeliverable, Suite, ::testing::ValuesIn(qx_sweep::kFiles), \
                           qx_sweep::FileTestName)

// Access to the fixture module rawprobe.qxm: its path and the journal of what it received.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "qx_host.h"
#include "qx_test_fixture.h"
#include "src/dynlib.h"

namespace probe {

enum Type { kProbe = 0, kBadMagic = 1, kBadVersion = 2, kSparse = 3 };

// DSP pin ids of type 0: declared pins 0..5 are ids 0..5, panel pin 6 has none, then
// "Shared" 6, "Report" 7, "Out" 8 (repeating).
enum DspPin { kIn = 0, kGain, kCount, kFlag, kMode, kName, kShared, kReport, kOut };
// GUI pin indexes of type 0 are the declared indexes; "Added" (added in Initialise) is 10.
enum GuiPin { gIn = 0, gGain, gCount, gFlag, gMode, gName, gPanel, gShared, gReport, gOut, gAdded };

inline std::string path() { return qx_test::module_path("rawprobe"); }

// Lines the fixture noted since the last call (the journal is emptied).
inline std::vector<std::string> journal() {
  std::string err;
  static void* h = qx::dynlib::open(path(), err);
  using Fn = int32_t (*)(char*, int32_t);
  static Fn fn = h ? reinterpret_cast<Fn>(qx::dynlib::symbol(h, "rawprobe_journal")) : nullptr;
  std::vector<std::string> out;
  if (!fn) return {"(no journal: " + err + ")"};
  std::vector<char> buf(1 << 20);
  fn(buf.data(), static_cast<int32_t>(buf.size()));
  std::istringstream in(buf.data());
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Journal lines that start with `prefix`.
inline std::vector<std::string> journal(const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : journal())
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  return out;
}

class Test : public qx_test::HostTest {
 protected:
  void SetUp() override { journal(); }
  qx::Instance& probe(qx::Parts parts = qx::Parts::Both) { return host.add(path(), kProbe, parts); }
  void dsp_cmd(qx::Instance& m, const char* line) { m.dsp().notify(0, 0, const_cast<char*>(line)); }
  void gui_cmd(qx::Instance& m, const char* line) {
    m.gui().message(0, 0, const_cast<char*>(line));
  }
};

}  // namespace probe

// One run of a scenario: the host, the instances and names the script made, and what the prints
// have shown so far. The commands work on it through the lookups below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "qx_host.h"
#include "qxhost_script_args.h"

namespace qxhost::script {

// Limits that keep a script from asking for more than a test session needs.
constexpr int64_t kMaxSamples = 10'000'000;  // per process command
constexpr int32_t kMaxBlock = 65536;
constexpr int32_t kMaxIdle = 1'000'000;
constexpr size_t kMaxList = 65536;  // values in one list or rand sequence

class Session {
 public:
  explicit Session(std::string module_dir);
  // The host closes the parts still open: calls into modules that a crash report must still see.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One command line; throws ScriptError (or the host's error) when it cannot be carried out.
  void execute(const std::vector<Token>& words);
  // Faults the host found since the last call, as output lines.
  void show_faults();
  bool faulted() const { return faulted_ || !host_->ok(); }

  // For the commands.
  qx::Host& host() { return *host_; }
  // The path of a file word: a `load` alias, a path, or a bare name in the module folder.
  std::string resolve(const std::string& file) const;
  // The instance the next word names; it becomes current().
  qx::Instance& inst(Args& a);
  qx::Gui& gui(Args& a);  // the same, which must have a GUI part, still open
  qx::Dsp& dsp(Args& a);  // the same, which must have a DSP part, still open
  // The parts of the instance current() names, checked as gui() and dsp() check them. A command
  // that drives a part, or reads the module's memory, needs it open; what the host recorded of a
  // part (the texts it sent, the GUI pins) stays readable after its close.
  enum class Closed { Refused, Allowed };
  qx::Gui& gui_part(Closed c = Closed::Refused);
  qx::Dsp& dsp_part(Closed c = Closed::Refused);
  // The name of the instance the command names.
  const std::string& current() const { return current_; }

  struct Seen {  // records already forgotten, per kind
    size_t states = 0, texts = 0, sleeps = 0, midi = 0;
  };
  std::map<std::string, std::string> files;  // load alias -> path
  std::map<std::string, qx::Instance*> insts;
  std::set<std::string> gui_only;  // placed with `gui`: the DSP part that read the pins is gone
  std::map<std::string, Seen> seen;
  std::map<std::string, size_t> marks;
  size_t last_mark = 0;

 private:
  std::unique_ptr<qx::Host> host_;
  std::string module_dir_;
  std::string current_;
  bool faulted_ = false;
};

// The GUI pin index or DSP pin id the next word names, checked against the part.
int32_t gui_pin(Args& a, const qx::Gui& g);
int32_t dsp_pin(Args& a, const qx::Dsp& d);

}  // namespace qxhost::script

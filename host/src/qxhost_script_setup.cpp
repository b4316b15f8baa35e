// Placing modules and bringing their parts up and down.
#include <cmath>
#include <string>

#include "qxhost_context.h"
#include "qxhost_script_commands.h"
#include "qxhost_text.h"

namespace qxhost::script {

namespace {

void load(Session& s, Args& a) {
  const std::string& file = a.text("file");
  std::string alias = file;
  if (a.take("as")) alias = a.text("name");
  a.done();
  // With no usable alias, `mods/synth.qxm` is cut to `synth`. The result is not put through
  // is_name() again.
  if (!is_name(alias)) {
    // A path loads under its file name without folder and extension.
    size_t slash = alias.find_last_of("/\\");
    alias = alias.substr(slash == std::string::npos ? 0 : slash + 1);
    if (alias.size() > 4 && alias.compare(alias.size() - 4, 4, ".qxm") == 0)
      alias.resize(alias.size() - 4);
  }
  // Resolves the word as written, not the alias. The alias is stored only after load() returns, so
  // a load that throws adds none.
  const std::string path = s.resolve(file);
  doing().file = path;
  s.host().load(path);
  s.files[alias] = path;
}

void place(Session& s, Args& a) {
  const std::string name = a.text("instance name");
  // print() reads `log` and `clock` as its own words, so an instance with such a name could not be
  // printed.
  if (!is_name(name) || name == "log" || name == "clock")
    throw ScriptError(quoted(name) +
                      " cannot name an instance (letters, digits, _ - . ; not log or clock)");
  if (s.insts.count(name)) throw ScriptError("instance " + quoted(name) + " exists already");
  const std::string path = s.resolve(a.text("file"));
  // -1 stands for "no `pins` word", which keeps `pins 0` a real request.
  int32_t type = 0, pins = -1;
  qx::Parts parts = qx::Parts::Both;
  // The options may come in any order, and a repeated one replaces the earlier. The cast for the
  // parts relies on qx::Parts counting in the order both, dsp, gui.
  while (a.more()) {
    if (a.take("type"))
      type = a.int32("type", 0, qx::Library::kMaxTypes);
    else if (a.take("pins"))
      pins = a.int32("pin count", 0, qx::Host::kMaxPins);
    else
      parts = static_cast<qx::Parts>(a.choice("parts", {"both", "dsp", "gui"}));
  }
  doing().file = path;
  qx::Instance& m = s.host().add(path, type, parts);
  // Registered only once add() has returned, so a failed placement leaves the name free.
  s.insts[name] = &m;
  if (parts == qx::Parts::GuiOnly) s.gui_only.insert(name);
  if (pins >= 0) {
    // Works on `m` directly: current() is not set here, so dsp_part() and gui_part() would check
    // another instance. A closed DSP part is skipped, not refused.
    if (m.dsp().exists() && !m.dsp().closed()) m.dsp().set_pin_count(pins);
    if (m.gui().exists()) m.gui().set_pin_count(pins);
  }
}

void pins(Session& s, Args& a) {
  s.inst(a);
  size_t part = a.choice("part", {"dsp", "gui"});
  int32_t n = a.int32("pin count", 0, qx::Host::kMaxPins);
  a.done();
  if (part == 0)
    s.dsp_part().set_pin_count(n);
  else
    s.gui_part().set_pin_count(n);
}

void rate(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  float hz = a.number("sample rate");
  a.done();
  // Written as a negated `>` so that NaN, which fails every ordered comparison, is refused too.
  if (!(hz > 0.0f) || std::isinf(hz)) throw ScriptError("sample rate must be above 0");
  d.set_sample_rate(hz);
}

void block(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  int32_t n = a.int32("block size", 1, kMaxBlock);
  a.done();
  d.set_block_size(n);
}

void open(Session& s, Args& a) { a.last(s.dsp(a)).open(); }

void init(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  bool flag = a.more() ? a.flag("flag") : false;
  a.done();
  g.init(flag);
}

// Every part the instance has must still be open: a closed part cannot start again.
void start(Session& s, Args& a) {
  qx::Instance& m = a.last(s.inst(a));
  // Both checks come before start(), so one closed part stops the command before anything starts.
  // The DSP check is skipped for an instance placed with `gui`, as dsp_part() would refuse it.
  if (m.dsp().exists() && !s.gui_only.count(s.current())) s.dsp_part();
  if (m.gui().exists()) s.gui_part();
  m.start();
}

// A part named must be there and open; without one, the parts still open close, and an instance
// with none left open is refused as a second close of a part is.
void close(Session& s, Args& a) {
  qx::Instance& m = s.inst(a);
  size_t part = a.more() ? a.choice("part", {"dsp", "gui"}) + 1 : 0;
  a.done();
  if (part == 1) return s.dsp_part().close();
  if (part == 2) return s.gui_part().close();
  // Without a named part, a part already closed is passed over, and the GUI part closes before the
  // DSP part.
  const bool gui_open = m.gui().exists() && !m.gui().closed();
  const bool dsp_open = m.dsp().exists() && !m.dsp().closed();
  if (!gui_open && !dsp_open) throw ScriptError(s.current() + " has no part left open");
  if (gui_open) m.gui().close();
  if (dsp_open) m.dsp().close();
}

// `new` runs place(), since a function cannot bear a C++ keyword as its name.
const Command kTable[] = {
    {"load", load}, {"new", place}, {"pins", pins},   {"rate", rate},   {"block", block},
    {"open", open}, {"init", init}, {"start", start}, {"close", close},
};

}  // namespace

extern const CommandGroup kSetupCommands = group(kTable);

}  // namespace qxhost::script

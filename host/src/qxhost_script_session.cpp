/*
 * Carries out a scenario's command lines against one host. execute() finds the verb in the command
 * groups and passes the remaining words to its function, which comes back here for its lookups.
 * inst() reads a name and stores it in current_; gui_part() and dsp_part() then check that
 * instance's part, so inst() has to run before them. Lookups that fail throw ScriptError.
 */
#include "qxhost_script_session.h"

#include <cstdio>

#include "qxhost_context.h"
#include "qxhost_script_commands.h"
#include "qxhost_text.h"

namespace qxhost::script {

Session::Session(std::string module_dir) : host_(new qx::Host), module_dir_(std::move(module_dir)) {
  doing().host = host_.get();
}

Session::~Session() {
  // The host goes first, so doing() still points at it during the closes its destruction makes.
  host_.reset();
  doing().host = nullptr;
}

void Session::execute(const std::vector<Token>& words) {
  // A blank line has no words and does nothing.
  if (words.empty()) return;
  Args a(words);
  const std::string verb = a.text("command");
  // The first match wins, so a verb listed in two groups runs from the earlier one.
  for (const CommandGroup* g : {&kSetupCommands, &kGuiCommands, &kDspCommands, &kHostCommands,
                                &kPlatformCommands, &kPrintCommands})
    for (size_t i = 0; i < g->count; ++i)
      if (verb == g->commands[i].verb) return g->commands[i].run(*this, a);
  throw ScriptError("unknown command " + quoted(verb));
}

void Session::show_faults() {
  // Taken from the host once shown, so faults that recur block after block do not pile up.
  for (const std::string& f : host_->take_faults()) {
    std::printf("fault: %s\n", f.c_str());
    faulted_ = true;
  }
}

// Aliases come first and hide a module of the same name. With the folder `mods`, `synth` becomes
// `mods/synth.qxm`, while `a/synth` and `synth.qxm` are returned unchanged.
std::string Session::resolve(const std::string& file) const {
  auto it = files.find(file);
  if (it != files.end()) return it->second;
  if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
      (file.size() > 4 && file.compare(file.size() - 4, 4, ".qxm") == 0))
    return file;
  if (module_dir_.empty())
    throw ScriptError("no module folder to find " + quoted(file) + " in (use --modules)");
  return module_dir_ + "/" + file + ".qxm";
}

qx::Instance& Session::inst(Args& a) {
  const std::string& name = a.text("instance");
  auto it = insts.find(name);
  if (it == insts.end()) throw ScriptError("no instance named " + quoted(name));
  // Set only after the name is found, so a failed lookup leaves the previous instance current.
  current_ = name;
  return *it->second;
}

qx::Gui& Session::gui(Args& a) {
  inst(a);
  return gui_part();
}

qx::Dsp& Session::dsp(Args& a) {
  inst(a);
  return dsp_part();
}

namespace {
template <typename Part>
Part& checked(Part& p, bool exists, const std::string& name, const char* kind, Session::Closed c) {
  if (!exists) throw ScriptError(name + " has no " + kind + " part");
  if (p.closed() && c == Session::Closed::Refused)
    throw ScriptError(name + " has its " + kind + " part closed");
  return p;
}
}  // namespace

qx::Gui& Session::gui_part(Closed c) {
  // at() throws std::out_of_range, not ScriptError, if no inst() has set current_ yet.
  qx::Gui& g = insts.at(current_)->gui();
  return checked(g, g.exists(), current_, "GUI", c);
}

qx::Dsp& Session::dsp_part(Closed c) {
  qx::Dsp& d = insts.at(current_)->dsp();
  // An instance placed with `gui` counts as having no DSP part, even where the host still holds
  // one.
  return checked(d, d.exists() && !gui_only.count(current_), current_, "DSP", c);
}

int32_t gui_pin(Args& a, const qx::Gui& g) {
  // The lower bound of 0 matters for the cast below, which would turn -1 into a huge index.
  const int32_t pin = a.int32("GUI pin", 0, qx::Host::kMaxPins * 2);
  if (static_cast<size_t>(pin) >= g.pins().size())
    throw ScriptError("no GUI pin " + std::to_string(pin) + " (the part has " +
                      std::to_string(g.pins().size()) + ")");
  return pin;
}

int32_t dsp_pin(Args& a, const qx::Dsp& d) {
  const int32_t id = a.int32("DSP pin id", 0, qx::Host::kMaxPins);
  if (!d.pin(id))
    throw ScriptError("no DSP pin " + std::to_string(id) + " (the part has " +
                      std::to_string(d.pin_count()) + ")");
  return id;
}

NoticeWords::NoticeWords(Args& a) {
  value = a.int32("value");
  index = a.int32("index");
  has_text = a.more();
  if (has_text) text = a.text("text");
  a.done();
}

}  // namespace qxhost::script

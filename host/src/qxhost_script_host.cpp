// Processing, the host's session-wide settings, log marks and raw dispatch calls.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qxhost_script_commands.h"

namespace qxhost::script {

namespace {

void process(Session& s, Args& a) {
  qx::Dsp* d = nullptr;
  // A first word that starts with a digit is the sample count: "process 480" runs the whole host,
  // "process x 480" one DSP part. The cast is needed because isdigit is undefined for negative
  // char values.
  if (a.more() && !std::isdigit(static_cast<unsigned char>(a.peek()[0]))) d = &s.dsp(a);
  const uint32_t n = static_cast<uint32_t>(a.integer("samples", 0, kMaxSamples));
  // 0 means that no block size was given; a script cannot ask for it, since the word is checked
  // from 1 up.
  uint32_t block = 0;
  if (a.take("block")) block = static_cast<uint32_t>(a.integer("block", 1, kMaxBlock));
  a.done();
  if (d)
    d->run(n, block);
  else
    s.host().run(n, block);
}

void call(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  int32_t offset = a.int32("offset", 0, kMaxBlock), count = a.int32("count", 0, kMaxBlock);
  a.done();
  d.process_call(offset, count);
}

void sleepers(Session& s, Args& a) {
  bool on = a.flag("on or off");
  a.done();
  s.host().set_process_sleepers(on);
}

void pump(Session& s, Args& a) {
  a.done();
  s.host().pump();
}

void clones(Session& s, Args& a) {
  std::vector<qx::Instance*> group;
  while (a.more()) group.push_back(&s.inst(a));
  // The loop above accepts an empty line, so the need for at least one instance is checked here.
  if (group.empty()) throw ScriptError("missing instance");
  s.host().clone_group(group);
}

// What the DSP part sent stays readable after its close, and so can be put behind.
void forget(Session& s, Args& a) {
  // Called for its effect: it makes the named instance the current one, which dsp_part() and
  // current() below rely on.
  s.inst(a);
  qx::Dsp& d = s.dsp_part(Session::Closed::Allowed);
  a.done();
  s.seen[s.current()] =
      Session::Seen{d.statuses().size(), d.texts().size(), d.sleeps().size(), d.midi().size()};
  d.clear_outputs();
}

void mark(Session& s, Args& a) {
  std::string name = a.more() ? a.text("mark name") : std::string();
  a.done();
  // Set with or without a name. A name used again moves to the new position.
  s.last_mark = s.host().log().mark();
  if (!name.empty()) s.marks[name] = s.last_mark;
}

void dispatch(Session& s, Args& a) {
  s.inst(a);
  size_t part = a.choice("part", {"dsp", "gui"});
  int32_t op = a.int32("opcode");
  // The optional words are read by position, so giving opt means giving index and value first.
  intptr_t index = a.more() ? a.int32("index") : 0;
  intptr_t value = a.more() ? a.int32("value") : 0;
  float opt = a.more() ? a.number("opt") : 0.0f;
  a.done();
  // Only the chosen part is fetched, so the other one need not exist. The pointer argument is
  // always null.
  const intptr_t r = part == 0 ? s.dsp_part().dispatch(op, index, value, nullptr, opt)
                               : s.gui_part().dispatch(op, index, value, nullptr, opt);
  // intptr_t differs in width between platforms, hence the cast to match %lld.
  std::printf("%s %s %s = %lld\n", s.current().c_str(), part == 0 ? "dsp" : "gui",
              (part == 0 ? qx::dsp_dispatch_name(op) : qx::gui_dispatch_name(op)).c_str(),
              static_cast<long long>(r));
}

const Command kTable[] = {
    {"process", process}, {"call", call},     {"sleepers", sleepers}, {"pump", pump},
    {"clones", clones},   {"forget", forget}, {"mark", mark},         {"dispatch", dispatch},
};

}  // namespace

extern const CommandGroup kHostCommands = group(kTable);

}  // namespace qxhost::script

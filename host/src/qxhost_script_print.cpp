// print: the facts a scenario shows, one line each. `print log` and `print clock` are the host's;
// every other form names an instance and is one row of the form table below.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qxhost_script_commands.h"
#include "qxhost_text.h"

namespace qxhost::script {

namespace {

// The instance a print form shows.
struct Shown {
  // The references point at a local of print() and at entries of the session, so a Shown is good
  // only for the one call it is built for.
  const std::string& name;
  qx::Instance& m;
  Session::Seen& seen;  // what `forget` put behind
  const char* n() const { return name.c_str(); }
};

// One GUI pin's facts: what 0 (all that apply), 1 value, 2 text, 3 extra.
void print_gui_pin(const std::string& name, const qx::Gui& g, int32_t pin, int what) {
  // The index is not checked here: gui() passes one that gui_pin() accepted, pins() one below the
  // pin count.
  const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
  const std::string head = name + " gui " + std::to_string(pin);
  // A pin that is neither float nor int has no value line, so asking for `value` on it prints
  // nothing.
  if ((what == 0 || what == 1) && (p.is_float() || p.is_int()))
    std::printf("%s value %s\n", head.c_str(),
                p.is_float() ? qx::float_text(p.fvalue).c_str() : std::to_string(p.ivalue).c_str());
  if (what == 0 || what == 2) std::printf("%s text %s\n", head.c_str(), quoted(p.text).c_str());
  // An empty extra is left out when everything is shown, but prints as "" when asked for by name.
  if ((what == 0 && !p.extra.empty()) || what == 3)
    std::printf("%s extra %s\n", head.c_str(), quoted(p.extra).c_str());
}

void gui(Shown& x, Args& a) {
  const int32_t pin = gui_pin(a, x.m.gui());
  // choice() counts from 0; the added 1 keeps 0 free for "no fact named". So `print a gui 3 text`
  // gives 1 + 1 = 2.
  int part = a.more() ? static_cast<int>(a.choice("pin fact", {"value", "text", "extra"})) + 1 : 0;
  a.done();
  print_gui_pin(x.name, x.m.gui(), pin, part);
}

void pins(Shown& x, Args& a) {
  a.done();
  for (size_t p = 0; p < x.m.gui().pins().size(); ++p)
    print_gui_pin(x.name, x.m.gui(), static_cast<int32_t>(p), 0);
}

void dsp(Shown& x, Args& a) {
  const qx::Dsp& d = x.m.dsp();
  const int32_t id = dsp_pin(a, d);
  a.done();
  // dsp_pin() has already thrown if pin(id) is null, so the pointer needs no test here.
  const int32_t type = d.pin(id)->type;
  if (type == DT_FSAMPLE)
    throw ScriptError("DSP pin " + std::to_string(id) + " is an audio pin: use print output");
  // Types that no branch names fall through to text, the same split that qx::is_text_type() makes.
  if (type == DT_FLOAT32)
    std::printf("%s dsp %d value %s\n", x.n(), id, qx::float_text(d.read_float(id)).c_str());
  else if (type == DT_INT32 || type == DT_BOOLEAN || type == DT_CHOICE)
    std::printf("%s dsp %d value %d\n", x.n(), id,
                type == DT_CHOICE ? d.read_choice(id) : d.read_int(id));
  else
    std::printf("%s dsp %d text %s\n", x.n(), id, quoted(d.read_text(id)).c_str());
}

// The records of one kind that the DSP part sent since `forget` last put some behind, one line
// each, or "INST KIND none".
template <typename Record, typename Line>
void since_forget(const Shown& x, Args& a, const char* kind, const std::vector<Record>& all,
                  size_t seen, Line line) {
  // `seen` is an index into `all`: with 5 records and seen at 3, records 3 and 4 print. It must
  // not exceed the size, or neither a record nor `none` would appear; Plan::after() therefore
  // zeroes it when it stops keeping a kind.
  a.done();
  if (seen == all.size()) std::printf("%s %s none\n", x.n(), kind);
  for (size_t i = seen; i < all.size(); ++i) line(all[i]);
}

void states(Shown& x, Args& a) {
  since_forget(x, a, "states", x.m.dsp().statuses(), x.seen.states, [&](const qx::PinStatus& r) {
    std::printf("%s state %d %s @%u\n", x.n(), r.pin, qx::state_name(r.state).c_str(), r.clock);
  });
}

void texts(Shown& x, Args& a) {
  since_forget(x, a, "texts", x.m.dsp().texts(), x.seen.texts, [&](const qx::OutputText& r) {
    std::printf("%s text %d %s @%u\n", x.n(), r.pin, quoted(r.text).c_str(), r.clock);
  });
}

void sleeps(Shown& x, Args& a) {
  since_forget(x, a, "sleeps", x.m.dsp().sleeps(), x.seen.sleeps,
               [&](uint32_t clock) { std::printf("%s sleep @%u\n", x.n(), clock); });
}

void midi(Shown& x, Args& a) {
  since_forget(x, a, "midi", x.m.dsp().midi(), x.seen.midi, [&](const qx::Midi& r) {
    // The cast gives %X the unsigned value it needs; the width pads to eight digits, so 0x403C90
    // shows as 0x00403C90.
    std::printf("%s midi %d 0x%08X @%u\n", x.n(), r.pin, static_cast<uint32_t>(r.message), r.clock);
  });
}

void output(Shown& x, Args& a) {
  const qx::Dsp& d = x.m.dsp();
  const int32_t id = dsp_pin(a, d);
  const std::vector<float>& s = d.output(id);
  const size_t from = a.more() ? static_cast<size_t>(a.integer("first sample", 0, kMaxSamples)) : 0;
  const bool counted = a.more();
  size_t count = counted ? static_cast<size_t>(a.integer("sample count", 0, kMaxSamples)) : 0;
  a.done();
  // The first test must come before the subtraction, which would wrap around if `from` lay past
  // the end. With 10 samples, `8 3` is refused, while `10` alone passes and prints the heading
  // with no samples.
  if (from > s.size() || (counted && count > s.size() - from))
    throw ScriptError("output " + std::to_string(id) + " has " + std::to_string(s.size()) +
                      " samples");
  if (!counted) count = s.size() - from;
  std::string line =
      x.name + " output " + std::to_string(id) + " from " + std::to_string(from) + ":";
  for (size_t i = from; i < from + count; ++i) line += " " + qx::float_text(s[i]);
  std::printf("%s\n", line.c_str());
}

void idle(Shown& x, Args& a) {
  a.done();
  std::printf("%s idle %s\n", x.n(), x.m.gui().idle_on() ? "on" : "off");
}

void asleep(Shown& x, Args& a) {
  a.done();
  std::printf("%s asleep %s\n", x.n(), x.m.dsp().asleep() ? "yes" : "no");
}

// The part a form reads, which the instance must have. What the host recorded stays readable
// after the part's close; a member lives in the module, which is gone once its part closed.
enum class Part { Gui, Dsp, DspMember };

struct Form {
  const char* word;
  Part part;
  void (*run)(Shown& x, Args& a);
};

// print() offers these words in table order and uses the chosen index to pick the row, so a new
// form needs only a row here. A form that shows a new kind of record also needs an entry in Plan's
// kRecordForms, or its records are not kept.
const Form kForms[] = {
    {"gui", Part::Gui, gui},       {"pins", Part::Gui, pins},     {"dsp", Part::DspMember, dsp},
    {"states", Part::Dsp, states}, {"texts", Part::Dsp, texts},   {"sleeps", Part::Dsp, sleeps},
    {"midi", Part::Dsp, midi},     {"output", Part::Dsp, output}, {"idle", Part::Gui, idle},
    {"asleep", Part::Dsp, asleep},
};

// Starts at the last mark set, or at 0 when there is none; if several marks are named, the last
// one wins. Plan's constructor reads the same words ahead of the run, so a filter word added here
// must be added there too: it would otherwise pass for an unknown mark, and the log this print
// needs could be dropped.
void print_log(Session& s, Args& a) {
  size_t from = s.last_mark;
  qx::Filter f;
  while (a.more()) {
    if (a.take("name")) {
      f.name = a.text("call name");
    } else if (a.take("inst")) {
      f.of(s.inst(a).number());
    } else {
      const std::string& mark = a.text("mark");
      auto it = s.marks.find(mark);
      if (it == s.marks.end()) throw ScriptError("no mark named " + quoted(mark));
      from = it->second;
    }
  }
  std::vector<std::string> lines = s.host().log().lines(from, f);
  if (lines.empty()) std::printf("log: no calls\n");
  for (const std::string& l : lines) std::printf("%s\n", l.c_str());
}

// `log` and `clock` are taken before an instance is looked up, which is why place() refuses them
// as instance names.
void print(Session& s, Args& a) {
  if (a.take("log")) return print_log(s, a);
  if (a.take("clock")) {
    a.done();
    std::printf("clock %u\n", s.host().clock());
    return;
  }
  qx::Instance& m = s.inst(a);
  // A copy, because current() refers to a string that the next inst() overwrites.
  const std::string name = s.current();
  std::vector<const char*> words;
  for (const Form& f : kForms) words.push_back(f.word);
  const Form& form = kForms[a.choice("what", words)];
  using Closed = Session::Closed;
  // Called only for their checks; the returned part is not used. dsp_part() also refuses an
  // instance placed with `gui`, even for forms that may read a closed part.
  if (form.part == Part::Gui)
    s.gui_part(Closed::Allowed);
  else
    s.dsp_part(form.part == Part::Dsp ? Closed::Allowed : Closed::Refused);
  // seen[name] creates an entry of zeros when the instance has none yet, so its records are shown
  // from the first.
  Shown shown{name, m, s.seen[name]};
  form.run(shown, a);
}

const Command kTable[] = {{"print", print}};

}  // namespace

// A const at namespace scope is private to its source file unless declared extern, and
// Session::execute() reads this one from another file.
extern const CommandGroup kPrintCommands = group(kTable);

}  // namespace qxhost::script

// What a user and the host do to a GUI part: edits, notices, panel events, callback answers.
#include <cstdint>
#include <string>

#include "qxhost_script_commands.h"

namespace qxhost::script {

namespace {

// The setters of one way of writing a GUI pin: a user's edit or a patch load.
struct PinSetters {
  void (qx::Gui::*text)(int32_t pin, const std::string& v);
  void (qx::Gui::*number)(int32_t pin, float v);
  void (qx::Gui::*integer)(int32_t pin, int32_t v);
};

// PIN, then `extra TEXT`, `text TEXT`, or a value typed by the pin; a text pin takes the word as
// its text ("edit x 0 text" sets the text "text"). An extra text is stored either way.
void write_pin(Session& s, Args& a, const PinSetters& set) {
  qx::Gui& g = s.gui(a);
  const int32_t pin = gui_pin(a, g);
  const qx::GuiPin& p = g.pins()[static_cast<size_t>(pin)];
  if (a.take("extra")) {
    std::u16string v = a.token("extra text").wide;
    a.done();
    g.set_extra(pin, v);
  } else if (a.take("text") && a.more()) {
    std::string v = a.text("text");
    a.done();
    (g.*set.text)(pin, v);
  } else if (p.is_float()) {
    float v = a.number("value");
    a.done();
    (g.*set.number)(pin, v);
  } else if (p.type == DT_BOOLEAN) {
    bool v = a.flag("value");
    a.done();
    (g.*set.integer)(pin, v ? 1 : 0);
  } else if (p.is_int()) {
    int32_t v = a.int32("value");
    a.done();
    (g.*set.integer)(pin, v);
  } else {
    std::string v = a.more() ? a.text("text") : std::string("text");
    a.done();
    (g.*set.text)(pin, v);
  }
}

// A user edit: stored, then GUI_PIN_VALUE_CHANGE.
void edit(Session& s, Args& a) {
  write_pin(s, a, {&qx::Gui::set_text, &qx::Gui::set_float, &qx::Gui::set_int});
}

// What loading a patch stores: no notice, nothing carried to the DSP part. `init INST true`
// afterwards is the reload of a restored instance.
void stored(Session& s, Args& a) {
  write_pin(s, a, {&qx::Gui::load_text, &qx::Gui::load_float, &qx::Gui::load_int});
}

void echo(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  size_t e = a.choice("echo rule", {"normal", "always", "onchange", "off"});
  a.done();
  g.set_echo(static_cast<qx::Echo>(e));
}

void idle(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  int32_t n = a.more() ? a.int32("idle calls", 0, kMaxIdle) : 1;
  a.done();
  g.idle(n);
}

// notify, connect and disconnect pass unknown pins on, as a host may.
int32_t any_pin(Args& a) {
  int32_t pin = a.int32("GUI pin");
  a.done();
  return pin;
}

void notify(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  g.notify(any_pin(a));
}

void connect(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  g.connect(any_pin(a));
}

void disconnect(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  g.disconnect(any_pin(a));
}

void message(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  NoticeWords w(a);
  g.message(w.value, w.index, w.ptr());
}

void mouse(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  size_t how = a.choice("mouse action", {"down", "up", "move"});
  int32_t x = a.int32("x"), y = a.int32("y");
  uint32_t flags = a.more() ? static_cast<uint32_t>(a.integer("flags", 0, UINT32_MAX)) : 0;
  a.done();
  if (how == 0)
    g.mouse_down(x, y, flags);
  else if (how == 1)
    g.mouse_up(x, y, flags);
  else
    g.mouse_move(x, y, flags);
}

void paint(Session& s, Args& a) { a.last(s.gui(a)).paint(); }

void window(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  size_t how = a.choice("window action", {"open", "close"});
  a.done();
  if (how == 0)
    g.window_open();
  else
    g.window_close();
}

void findfile(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  const Token& t = a.token("answer");
  a.done();
  if (t.text == "default" && !t.wide_only)
    g.clear_find_file();
  else
    g.set_find_file(t.wide);
}

void query25(Session& s, Args& a) {
  qx::Gui& g = s.gui(a);
  int32_t v = a.int32("answer");
  a.done();
  g.set_query25(v);
}

const Command kTable[] = {
    {"edit", edit},
    {"stored", stored},
    {"echo", echo},
    {"idle", idle},
    {"notify", notify},
    {"connect", connect},
    {"disconnect", disconnect},
    {"message", message},
    {"mouse", mouse},
    {"paint", paint},
    {"window", window},
    {"findfile", findfile},
    {"query25", query25},
};

}  // namespace

extern const CommandGroup kGuiCommands = group(kTable);

}  // namespace qxhost::script

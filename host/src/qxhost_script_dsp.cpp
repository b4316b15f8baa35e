// What reaches a DSP part: audio inputs, values, stream states, events, the host's answers.
#include <cstdint>
#include <string>
#include <vector>

#include "qxhost_script_commands.h"

namespace qxhost::script {

namespace {

// Sends one value to a DSP pin, read and set according to the type of the pin. All words are read
// and checked before the pin is touched, so a refused line changes nothing.
void value(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  const int32_t id = dsp_pin(a, d);
  const int32_t type = d.pin(id)->type;
  if (type == DT_FSAMPLE)
    throw ScriptError("DSP pin " + std::to_string(id) + " is an audio pin: use input");
  // The word "text" forces a text onto a numeric pin: "value x 0 text 0.5" sends the text "0.5" to
  // a float pin, while "value x 0 0.5" sends the number. Types outside the four listed are read as
  // text without the keyword.
  const bool as_text = (a.take("text") && a.more()) || (type != DT_FLOAT32 && type != DT_INT32 &&
                                                        type != DT_BOOLEAN && type != DT_CHOICE);
  std::string text;
  float f = 0.0f;
  int32_t i = 0;
  if (as_text)
    text = a.text("text");
  else if (type == DT_FLOAT32)
    f = a.number("value");
  else if (type == DT_BOOLEAN)
    i = a.flag("value");
  else
    i = a.int32("value");
  // Left out, the state is one-change.
  const int32_t state = a.more() ? a.state() : ST_ONE_CHANGE;
  a.done();
  if (as_text)
    d.set_text(id, text, state);
  else if (type == DT_FLOAT32)
    d.set_float(id, f, state);
  else if (type == DT_BOOLEAN)
    d.set_bool(id, i != 0, state);
  else if (type == DT_CHOICE)
    d.set_choice(id, i, state);
  else
    d.set_int(id, i, state);
}

void input(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  const int32_t id = dsp_pin(a, d);
  // choice() returns the position in this list, so the case numbers below follow its order.
  switch (a.choice("signal", {"const", "list", "ramp"})) {
    case 0: {
      float v = a.number("value");
      a.done();
      d.set_input(id, qx::constant(v));
      break;
    }
    case 1: {
      std::vector<float> samples;
      // The list takes every word that is left, so no done() is needed. It may be empty.
      while (a.more()) {
        // Checked before adding: exactly kMaxList samples pass and the next one is refused.
        if (samples.size() >= kMaxList)
          throw ScriptError("more than " + std::to_string(kMaxList) + " samples");
        samples.push_back(a.number("sample"));
      }
      d.set_input(id, qx::samples(std::move(samples)));
      break;
    }
    default: {
      float start = a.number("start");
      float step = a.number("step");
      a.done();
      d.set_input(id, qx::ramp(start, step));
    }
  }
}

void state(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  int32_t id = dsp_pin(a, d);
  int32_t st = a.state();
  // With "at" the clock may be anything in the unsigned 32-bit range; without it, the overload
  // that takes no clock is used.
  if (a.take("at")) {
    uint32_t clock = static_cast<uint32_t>(a.integer("clock", 0, UINT32_MAX));
    a.done();
    d.set_state(id, st, clock);
  } else {
    a.done();
    d.set_state(id, st);
  }
}

void event(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  QxEvent e{};
  // The default stamp is the host's clock now; a closing "at" replaces it, so "event x midi 1 2 0
  // at 480" is stamped 480.
  e.time_stamp = s.host().clock();
  const std::string& k = a.peek();
  // peek() does not consume, so a named kind is taken off by a.text() in the comma expression;
  // otherwise the integer that follows would be read from the kind's own word. Other kinds are
  // given as a number.
  e.event_kind = k == "pin-status" ? (a.text("kind"), EVT_PIN_STATUS)
                 : k == "midi"     ? (a.text("kind"), EVT_MIDI)
                                   : a.int32("event kind");
  e.int_value1 = a.int32("int_value1");
  e.int_value2 = a.int32("int_value2");
  // Only 0 to INT32_MAX is accepted, although the field is as wide as a pointer.
  e.ptr_value = static_cast<intptr_t>(a.integer("ptr_value", 0, INT32_MAX));
  if (a.take("at")) e.time_stamp = static_cast<uint32_t>(a.integer("clock", 0, UINT32_MAX));
  a.done();
  d.queue_event(e);
}

// The GUI pin must be one the instance has when the route is laid (pins only ever grow), and the
// GUI part still open: a wire to nowhere would lose the texts without a word.
void route(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  int32_t id = dsp_pin(a, d);
  // -1 stands for no route. With "none" the GUI part is not asked for, so a route can be taken
  // away without one.
  int32_t to = -1;
  if (!a.take("none")) to = gui_pin(a, s.gui_part());
  a.done();
  d.route_text(id, to);
}

void connected(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  int32_t id = dsp_pin(a, d);
  int32_t answer = a.int32("answer");
  a.done();
  d.set_connected(id, answer);
}

void dspnotify(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  // The words own the text that ptr() points into, so they must live until notify() has returned.
  NoticeWords w(a);
  d.notify(w.value, w.index, w.ptr());
}

void resume(Session& s, Args& a) {
  qx::Dsp& d = s.dsp(a);
  int32_t index = a.more() ? a.int32("index") : 0;
  a.done();
  d.resume(index);
}

const Command kTable[] = {
    {"value", value}, {"input", input},         {"state", state},         {"event", event},
    {"route", route}, {"connected", connected}, {"dspnotify", dspnotify}, {"resume", resume},
};

}  // namespace

// group() takes the row count from the array type and keeps a pointer to the table, so a new
// command needs only its handler and a row.
extern const CommandGroup kDspCommands = group(kTable);

}  // namespace qxhost::script

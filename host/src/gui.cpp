#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "internal.h"

namespace qx {

namespace {
std::string part_name(const Instance& i) { return "gui" + std::to_string(i.number()); }
}  // namespace

Gui::Gui(Instance& owner) : owner_(owner) {}
Gui::~Gui() = default;

bool Gui::exists() const { return made_; }

void Gui::need_part(const char* what) const {
  if (closed_) throw std::logic_error(part_name(owner_) + ": " + what + ": GUI part closed");
  if (!exists()) throw std::logic_error(part_name(owner_) + ": " + what + ": no GUI part");
}

// Sets number and text together: the text is written back from the parsed number, so both agree
// from the start. A DT_BOOLEAN default that parses to 5 is held as 1, with the text of 1.
void Gui::seed_pin(GuiPin& p, const std::string& d) {
  if (p.is_float()) {
    p.fvalue = parse_float(d);
    p.text = format_float(p.fvalue);
  } else if (p.is_int()) {
    p.ivalue = parse_int(d);
    if (p.type == DT_BOOLEAN) p.ivalue = p.ivalue != 0;
    p.text = format_int(p.ivalue);
  } else {
    p.text = d;
  }
}

void Gui::seed(const std::vector<PinInfo>& declared) {
  pins_.clear();
  for (const auto& d : declared) {
    GuiPin p;
    p.type = d.type;
    p.direction = d.direction;
    p.flags = d.flags;
    p.name = d.name;
    p.declared = d.index;
    seed_pin(p, d.default_text);
    if (d.type == DT_CHOICE) p.extra = widen(d.type_extra);
    pins_.push_back(std::move(p));
  }
  declared_count_ = static_cast<int32_t>(pins_.size());
  notifying_.assign(pins_.size(), 0);
}

// Repeats the last declared pin until there are n. With 3 declared pins and no others, n = 5 makes
// pins 3 and 4 from the definition of pin 2. Nothing is removed when n is smaller than the table.
void Gui::grow_to(int32_t n) {
  if (declared_count_ == 0) return;
  const std::vector<PinInfo>& decl = owner_.pins_;
  const PinInfo& last = decl[static_cast<size_t>(declared_count_ - 1)];
  while (static_cast<int32_t>(pins_.size()) < n) {
    GuiPin p;
    p.type = last.type;
    p.direction = last.direction;
    p.flags = last.flags;
    p.name = last.name;
    seed_pin(p, last.default_text);
    if (last.type == DT_CHOICE) p.extra = widen(last.type_extra);
    pins_.push_back(std::move(p));
  }
  notifying_.resize(pins_.size(), 0);
}

// Takes the full intptr_t so that an index from the module is checked before it is narrowed. The
// pointer is good only until pins_ grows, through add_pin or grow_to.
GuiPin* Gui::find(intptr_t pin) {
  if (pin < 0 || static_cast<size_t>(pin) >= pins_.size()) return nullptr;
  return &pins_[static_cast<size_t>(pin)];
}

const GuiPin* Gui::find(intptr_t pin) const { return const_cast<Gui*>(this)->find(pin); }

GuiPin& Gui::pin_at(int32_t pin, const char* what) {
  GuiPin* p = find(pin);
  if (!p)
    throw std::out_of_range(part_name(owner_) + ": " + what + ": no GUI pin " +
                            std::to_string(pin));
  return *p;
}

// The answer may be lower than the table: after set_pin_count(2) on five pins the module is told
// 2, while find still reaches pins 2 to 4.
int32_t Gui::pin_count() const {
  return count_answer_ >= 0 ? count_answer_ : static_cast<int32_t>(pins_.size());
}

void Gui::set_pin_count(int32_t n) {
  if (n < 0) throw std::invalid_argument("set_pin_count: negative");
  count_answer_ = n;
  grow_to(n);
}

int32_t Gui::added_pins() const {
  return static_cast<int32_t>(
      std::count_if(pins_.begin(), pins_.end(), [](const GuiPin& p) { return p.added; }));
}

// A repeated init asks for the same pins again. While type and direction match the recorded order,
// the earlier pin is handed back with its value kept: if the first init added pins 4 and 5, the
// second gets 4 and 5 instead of new ones.
int32_t Gui::add_pin(int32_t type, int32_t direction, const std::string& name) {
  if (in_init_ && replay_ < added_order_.size()) {
    GuiPin& p = pins_[static_cast<size_t>(added_order_[replay_])];
    if (p.type == type && p.direction == direction) {
      p.name = name;
      return added_order_[replay_++];
    }
  }
  GuiPin p;
  p.type = type;
  p.direction = direction;
  p.flags = IO_UI_COMMUNICATION;
  p.name = name;
  p.added = true;
  seed_pin(p, std::string());
  pins_.push_back(std::move(p));
  notifying_.push_back(0);
  int32_t at = static_cast<int32_t>(pins_.size()) - 1;
  if (in_init_) {
    // A pin added in place of an earlier one that no longer matches takes its place in the order.
    if (replay_ < added_order_.size()) added_order_.resize(replay_);
    // After the cut above, replay_ equals the length of the order, so the push and the increment
    // keep it at the end and the next add in this init appends too. Pins cut from the order keep
    // their place in pins_, so no index shifts.
    added_order_.push_back(at);
    ++replay_;
  } else {
    added_order_.push_back(at);
  }
  return at;
}

// --- storing ---------------------------------------------------------------------------------

void Gui::store_text(int32_t pin, const std::string& t, Origin o) {
  GuiPin* p = find(pin);
  if (!p) return;
  bool changed;
  if (p->is_float()) {
    float v = parse_float(t);
    changed = std::memcmp(&v, &p->fvalue, 4) != 0;
    p->fvalue = v;
    p->text = format_float(v);
  } else if (p->is_int()) {
    int32_t v = parse_int(t);
    if (p->type == DT_BOOLEAN) v = v != 0;
    changed = v != p->ivalue;
    p->ivalue = v;
    p->text = format_int(v);
  } else {
    changed = t != p->text;
    if (changed) p->text = t;
  }
  // Comes last because it may call into the module, which can read this pin and must find the new
  // value. The module may also add pins, so p is not to be used after it.
  after_store(pin, changed, o);
}

void Gui::store_int(int32_t pin, int32_t v, Origin o) {
  GuiPin* p = find(pin);
  if (!p) return;
  bool changed;
  if (p->is_float()) {
    float f = static_cast<float>(v);
    changed = std::memcmp(&f, &p->fvalue, 4) != 0;
    p->fvalue = f;
    p->text = format_float(f);
  } else if (p->is_int()) {
    if (p->type == DT_BOOLEAN) v = v != 0;
    changed = v != p->ivalue;
    p->ivalue = v;
    p->text = format_int(v);
  } else {
    std::string t = format_int(v);
    changed = t != p->text;
    p->text = t;
  }
  after_store(pin, changed, o);
}

void Gui::store_float(int32_t pin, float v, Origin o) {
  GuiPin* p = find(pin);
  if (!p) return;
  bool changed;
  if (p->is_float()) {
    changed = std::memcmp(&v, &p->fvalue, 4) != 0;  // bit-wise: NaN stays comparable
    p->fvalue = v;
    p->text = format_float(v);
  } else if (p->is_int()) {
    int32_t i = p->type == DT_BOOLEAN ? (v != 0.0f) : to_int(v);
    changed = i != p->ivalue;
    p->ivalue = i;
    p->text = format_int(i);
  } else {
    std::string t = format_float(v);
    changed = t != p->text;
    p->text = t;
  }
  after_store(pin, changed, o);
}

// Loaded values stop here. Carried ones came from the DSP side and are not sent back there, but
// the module is still notified. Only the module's own writes are subject to echo_; a user write is
// notified even when the value is unchanged.
void Gui::after_store(int32_t pin, bool changed, Origin o) {
  if (o == Origin::Loaded) return;
  if (o != Origin::Carried) carry_to_dsp(pin);
  bool echo = true;
  if (o == Origin::Module) {
    switch (echo_) {
      case Echo::Normal:
        // An unchanged write is echoed too, except while the module is already being notified of
        // this pin. A module that answers the notification by writing the same value back
        // therefore ends the exchange instead of looping.
        echo = changed || notifying_[static_cast<size_t>(pin)] == 0;
        break;
      case Echo::Always:
        echo = true;
        break;
      case Echo::OnChange:
        echo = changed;
        break;
      case Echo::Off:
        echo = false;
        break;
    }
  }
  if (echo) send_notify(pin);
}

// A GUI write of a pin that the DSP part shares goes to the DSP member at the next processing.
void Gui::carry_to_dsp(int32_t pin) {
  const GuiPin& g = pins_[static_cast<size_t>(pin)];
  if (g.declared < 0 || (g.flags & IO_UI_COMMUNICATION) == 0 || (g.flags & IO_ALSO_DSP) == 0 ||
      g.direction == DR_OUT)
    return;
  Dsp& d = owner_.dsp_;
  if (!d.exists() || d.closed_) return;
  int32_t id = d.id_of(g.declared);
  if (id < 0) return;
  Dsp::Write w;
  w.ivalue = g.ivalue;
  w.fvalue = g.fvalue;
  w.text = g.text;
  if (g.is_float()) w.ivalue = to_int(g.fvalue);
  d.queue_value(id, std::move(w), ST_ONE_CHANGE);
}

void Gui::send_notify(int32_t pin) {
  Host& h = owner_.host_;
  if (closed_ || !exists()) return;
  // Each level is a pin written from inside a notification. At the limit the notification is
  // dropped while the stored value stays, and cur_entry_ names the callback whose log entry gets
  // the note.
  if (notify_depth_ >= Host::kMaxNotifyDepth) {
    if (cur_entry_ != SIZE_MAX) h.log_.at(cur_entry_).note = "depth limit";
    // One fault for each runaway: the flag is cleared only when the outermost notification
    // returns.
    if (!runaway_reported_) {
      runaway_reported_ = true;
      h.fault(part_name(owner_) + ": runaway pin notifications: GUI_PIN_VALUE_CHANGE nested " +
              std::to_string(Host::kMaxNotifyDepth) + " deep (pin " + std::to_string(pin) + ")");
    }
    return;
  }
  ++notify_depth_;
  ++notifying_[static_cast<size_t>(pin)];
  dispatch(GUI_PIN_VALUE_CHANGE, pin, 0, nullptr, 0.0f);
  if (static_cast<size_t>(pin) < notifying_.size()) --notifying_[static_cast<size_t>(pin)];
  if (--notify_depth_ == 0) runaway_reported_ = false;
}

// --- test-facing ------------------------------------------------------------------------------

intptr_t Gui::dispatch(int32_t opcode, intptr_t index, intptr_t value, void* ptr, float opt) {
  need_part("dispatch");
  Host& h = owner_.host_;
  size_t e = h.log_.begin_five(Dir::ToModule, Side::Gui, Kind::Dispatch, owner_.number_, opcode,
                               gui_dispatch_name, index, value, ptr, opt, h.clock_);
  intptr_t r = call_module(record_->dispatcher_entry, record_, opcode, index, value, ptr, opt);
  h.log_.end(e, r);
  if (opcode == GUI_CLOSE) {
    closed_ = true;
    idle_on_ = false;
    record_ = nullptr;
    ctx_.reset();
  }
  h.after_module_call();
  return r;
}

void Gui::init(bool flag) {
  need_part("init");
  in_init_ = true;
  replay_ = 0;
  dispatch(GUI_INITIALISE, flag ? 1 : 0, 0, nullptr, 0.0f);
  in_init_ = false;
}

void Gui::close() {
  need_part("close");
  dispatch(GUI_CLOSE, 0, 0, nullptr, 0.0f);
}

int Gui::idle(int n) {
  need_part("idle");
  int calls = 0;
  // The conditions are tested before each call because the module can switch idling off from
  // inside GUI_IDLE. If it does so in the third of ten calls, the result is 3.
  for (int i = 0; i < n && idle_on_ && !closed_; ++i) {
    dispatch(GUI_IDLE, 0, 0, nullptr, 0.0f);
    ++calls;
  }
  return calls;
}

intptr_t Gui::notify(int32_t pin) {
  need_part("notify");
  // An index without a pin still goes to the module, but directly, since send_notify would use it
  // to index notifying_. A known pin yields 0 whatever the module returned.
  if (!find(pin)) return dispatch(GUI_PIN_VALUE_CHANGE, pin, 0, nullptr, 0.0f);
  send_notify(pin);
  return 0;
}

intptr_t Gui::connect(int32_t pin) { return dispatch(GUI_NEW_CONNECTION, pin, 0, nullptr, 0.0f); }
intptr_t Gui::disconnect(int32_t pin) { return dispatch(GUI_DISCONNECT, pin, 0, nullptr, 0.0f); }
intptr_t Gui::message(int32_t value, int32_t index, void* ptr) {
  return dispatch(GUI_MODULE_MSG, index, value, ptr, 0.0f);
}
intptr_t Gui::paint(void* wnd) { return dispatch(GUI_PAINT, 0, 0, wnd, 0.0f); }

namespace {
// Carries the 32 flag bits unchanged in the float argument. A plain conversion would turn 1 into
// 1.0f, whose bits are 0x3F800000.
float flag_bits(uint32_t flags) {
  float f;
  std::memcpy(&f, &flags, 4);
  return f;
}
}  // namespace

intptr_t Gui::mouse_down(int32_t x, int32_t y, uint32_t flags, void* wnd) {
  return dispatch(GUI_LBUTTON_DOWN, x, y, wnd, flag_bits(flags));
}
intptr_t Gui::mouse_up(int32_t x, int32_t y, uint32_t flags, void* wnd) {
  return dispatch(GUI_LBUTTON_UP, x, y, wnd, flag_bits(flags));
}
intptr_t Gui::mouse_move(int32_t x, int32_t y, uint32_t flags, void* wnd) {
  return dispatch(GUI_MOUSE_MOVE, x, y, wnd, flag_bits(flags));
}
intptr_t Gui::window_open(void* wnd) { return dispatch(GUI_WINDOW_OPEN, 0, 0, wnd, 0.0f); }
intptr_t Gui::window_close(void* wnd) { return dispatch(GUI_WINDOW_CLOSE, 0, 0, wnd, 0.0f); }

void Gui::writable(int32_t pin, const char* what) {
  need_part(what);
  pin_at(pin, what);
}
void Gui::set_int(int32_t pin, int32_t v) {
  writable(pin, "set_int");
  store_int(pin, v, Origin::User);
}
void Gui::set_float(int32_t pin, float v) {
  writable(pin, "set_float");
  store_float(pin, v, Origin::User);
}
void Gui::set_bool(int32_t pin, bool v) { set_int(pin, v ? 1 : 0); }
void Gui::set_text(int32_t pin, const std::string& v) {
  writable(pin, "set_text");
  store_text(pin, v, Origin::User);
}
void Gui::load_text(int32_t pin, const std::string& v) {
  writable(pin, "load_text");
  store_text(pin, v, Origin::Loaded);
}
void Gui::load_int(int32_t pin, int32_t v) {
  writable(pin, "load_int");
  store_int(pin, v, Origin::Loaded);
}
void Gui::load_float(int32_t pin, float v) {
  writable(pin, "load_float");
  store_float(pin, v, Origin::Loaded);
}
void Gui::set_extra(int32_t pin, const std::u16string& v) { pin_at(pin, "set_extra").extra = v; }
void Gui::set_extra(int32_t pin, const std::string& v) { set_extra(pin, widen(v)); }

int32_t Gui::int_value(int32_t pin) const {
  const GuiPin* p = find(pin);
  if (!p) return 0;
  if (p->is_float()) return to_int(p->fvalue);
  return p->is_int() ? p->ivalue : parse_int(p->text);
}
float Gui::float_value(int32_t pin) const {
  const GuiPin* p = find(pin);
  if (!p) return 0.0f;
  if (p->is_float()) return p->fvalue;
  return p->is_int() ? static_cast<float>(p->ivalue) : parse_float(p->text);
}
bool Gui::bool_value(int32_t pin) const { return int_value(pin) != 0; }
std::string Gui::text(int32_t pin) const {
  const GuiPin* p = find(pin);
  return p ? p->text : std::string();
}
std::u16string Gui::extra(int32_t pin) const {
  const GuiPin* p = find(pin);
  return p ? p->extra : std::u16string();
}
std::string Gui::extra_text(int32_t pin) const { return narrow(extra(pin)); }

void Gui::set_find_file(const std::u16string& answer) {
  // The flag sets an empty answer apart from no answer; without it the module gets back the name
  // it passed.
  find_file_set_ = true;
  find_file_ = answer;
}
void Gui::clear_find_file() {
  find_file_set_ = false;
  find_file_.clear();
}

}  // namespace qx

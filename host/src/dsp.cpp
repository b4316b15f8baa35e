/*
 * Drives the DSP part of a module: lays out its pins, opens it, feeds it audio and delivers
 * time-stamped events between stretches of processing. Pin count, sample rate and block size must
 * be set before open(), and run() and process_call() need an open part. Until then the value
 * setters only fill the pin table, which open() writes to the module's members; afterwards they
 * queue an event with the value attached, and call_event() writes the value just before the module
 * sees the event. Calls into the module go through dispatch(), call_process() or call_event(),
 * which log them and may find on return that MOD_CLOSE has set closed_, so the loops test it.
 * collect_shared() takes changed output values the other way, to the GUI part.
 */
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "internal.h"

namespace qx {

namespace {

constexpr int kMaxEventsPerStop = 100000;  // deliveries at one position before it is a fault

std::string part_name(const Instance& i) { return "dsp" + std::to_string(i.number()); }

}  // namespace

float Signal::at(uint32_t t) const {
  switch (form) {
    case Constant:
      return value;
    case Ramp:
      // Computed from t each time, in double, so no rounding error builds up over a long run:
      // start 1, step 0.5 gives 3 at t = 4.
      return to_float(static_cast<double>(value) + static_cast<double>(step) * t);
    case Samples:
      if (samples.empty()) return 0.0f;
      // Past its end the signal holds its last sample: with three samples, t = 5 gives the third.
      return t < samples.size() ? samples[t] : samples.back();
  }
  return 0.0f;
}

Signal constant(float v) {
  Signal s;
  s.form = Signal::Constant;
  s.value = v;
  return s;
}

Signal samples(std::vector<float> v) {
  Signal s;
  s.form = Signal::Samples;
  s.samples = std::move(v);
  return s;
}

Signal ramp(float start, float step) {
  Signal s;
  s.form = Signal::Ramp;
  s.value = start;
  s.step = step;
  return s;
}

Dsp::Dsp(Instance& owner) : owner_(owner) {}
Dsp::~Dsp() = default;

bool Dsp::exists() const { return made_; }

void Dsp::need_part(const char* what) const {
  // Tested first because made_ stays set after MOD_CLOSE; a closed part is then told apart from
  // one that was never made.
  if (closed_) throw std::logic_error(part_name(owner_) + ": " + what + ": DSP part closed");
  if (!exists()) throw std::logic_error(part_name(owner_) + ": " + what + ": no DSP part");
}

void Dsp::need_open(const char* what) const {
  need_part(what);
  if (!open_) throw std::logic_error(part_name(owner_) + ": " + what + " before open");
}

Dsp::Pin& Dsp::pin_at(int32_t id, const char* what) {
  if (id < 0 || static_cast<size_t>(id) >= pins_.size())
    throw std::out_of_range(part_name(owner_) + ": " + what + ": no DSP pin " + std::to_string(id));
  return pins_[static_cast<size_t>(id)];
}

const Dsp::Pin& Dsp::pin_at(int32_t id, const char* what) const {
  // The non-const overload only looks the pin up, so casting const away here changes nothing.
  return const_cast<Dsp*>(this)->pin_at(id, what);
}

void Dsp::set_pin_count(int32_t n) {
  need_part("set_pin_count");
  if (open_) throw std::logic_error(part_name(owner_) + ": set_pin_count after open");
  if (n < 0) throw std::invalid_argument("set_pin_count: negative");
  pin_count_ = n;
  // Makes the count stick: build_pins() then no longer counts the qualifying pins itself, even
  // when n is 0.
  pin_count_set_ = true;
  // Builds the whole table anew from the declared defaults, so values, states, signals and routes
  // set earlier are lost. Set the count before them.
  build_pins();
}

void Dsp::set_sample_rate(float rate) {
  if (open_) throw std::logic_error(part_name(owner_) + ": set_sample_rate after open");
  // Only kept here; open() sends it to the module.
  sample_rate_ = rate;
}

void Dsp::set_block_size(int32_t samples) {
  if (open_) throw std::logic_error(part_name(owner_) + ": set_block_size after open");
  if (samples <= 0) throw std::invalid_argument("set_block_size: must be positive");
  // Sizes the audio buffers in open() and is the upper limit for the blocks of run() and
  // process_call().
  block_size_ = samples;
}

// DSP pin ids as the module's open makes them: qualifying pins in declared order until the host
// count is reached, then repeats of the last pin handled when it qualifies and repeats.
void Dsp::build_pins() {
  const std::vector<PinInfo>& decl = owner_.pins_;
  if (!pin_count_set_) {
    pin_count_ = 0;
    for (const auto& p : decl) pin_count_ += p.qualifies() ? 1 : 0;
  }
  std::vector<Pin> pins(static_cast<size_t>(pin_count_));
  size_t i = 0;
  int32_t c = 0;
  auto init = [&](Pin& p, const PinInfo& d, bool bound) {
    p.declared = d.index;
    p.type = d.type;
    p.direction = d.direction;
    // A repeat has no member: it holds a value and gets events, but apply() writes nothing to the
    // module for it and the read functions give 0 or empty text.
    p.member = bound ? d.variable_ptr : nullptr;
    p.state = d.type == DT_FSAMPLE ? ST_STATIC : ST_ONE_CHANGE;
    if (is_text_type(d.type)) {
      p.text = d.default_text;
    } else if (d.type == DT_FLOAT32) {
      p.fvalue = parse_float(d.default_text);
    } else if (d.type != DT_FSAMPLE) {
      p.ivalue = parse_int(d.default_text);
      // Reduced to 0 or 1, as the setters do for a boolean pin.
      if (d.type == DT_BOOLEAN) p.ivalue = p.ivalue != 0;
    }
  };
  for (; i < decl.size(); ++i) {
    // Stops before looking at the next declared pin, so i - 1 is the last one handled, whether it
    // qualified or not.
    if (c >= pin_count_) break;
    if (decl[i].qualifies()) init(pins[static_cast<size_t>(c++)], decl[i], true);
  }
  if (i > 0) {
    const PinInfo& last = decl[i - 1];
    // With declared pins A and B, both qualifying, B marked IO_AUTO_REPEAT and a count of 4, the
    // ids are A, B, B, B. A panel-only pin declared after B would be the last one handled, and
    // then nothing repeats.
    if (last.qualifies() && (last.flags & IO_AUTO_REPEAT))
      while (c < pin_count_) init(pins[static_cast<size_t>(c++)], last, false);
  }
  // Ids beyond what the module declares: pin() answers null for them and open() queues no status
  // event.
  for (; c < pin_count_; ++c) pins[static_cast<size_t>(c)].declared = -1;
  pins_ = std::move(pins);
}

int32_t Dsp::declared_of(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= pins_.size()) return -1;
  return pins_[static_cast<size_t>(id)].declared;
}

int32_t Dsp::id_of(int32_t declared) const {
  // Finds the lowest id, which is the bound pin and not one of its repeats; text_route() relies on
  // that.
  for (size_t i = 0; i < pins_.size(); ++i)
    if (pins_[i].declared == declared) return static_cast<int32_t>(i);
  return -1;
}

const PinInfo* Dsp::pin(int32_t id) const {
  int32_t d = declared_of(id);
  return d < 0 ? nullptr : &owner_.pins_[static_cast<size_t>(d)];
}

// While a process or event call runs, HOST_SAMPLE_CLOCK answers its clock; calls nest.
class ClockScope {
 public:
  ClockScope(Host& h, uint32_t clock)
      : h_(h), saved_in_(h.in_dsp_call_), saved_clock_(h.answer_clock_) {
    h.in_dsp_call_ = true;
    h.answer_clock_ = clock;
  }
  // Puts back what the outer call had, also when the module call is left by an exception.
  ~ClockScope() {
    h_.in_dsp_call_ = saved_in_;
    h_.answer_clock_ = saved_clock_;
  }

 private:
  Host& h_;
  bool saved_in_;
  uint32_t saved_clock_;
};

uint32_t Dsp::clock_answer() const {
  const Host& h = owner_.host_;
  // For a process piece at offset 40 of a block starting at 128 the answer is 168, while clock_
  // itself stays at 128 until the block is done.
  return h.in_dsp_call_ ? h.answer_clock_ : h.clock_;
}

intptr_t Dsp::dispatch(int32_t opcode, intptr_t index, intptr_t value, void* ptr, float opt) {
  need_part("dispatch");
  Host& h = owner_.host_;
  // Entered before the call, so that callbacks the module makes during it are logged after it and
  // one level deeper.
  size_t e = h.log_.begin_five(Dir::ToModule, Side::Dsp, Kind::Dispatch, owner_.number_, opcode,
                               dsp_dispatch_name, index, value, ptr, opt, clock_answer());
  intptr_t r = call_module(record_->dispatcher_entry, record_, opcode, index, value, ptr, opt);
  // An address is no stable thing to show.
  h.log_.end(e, opcode == MOD_GET_PROCESS_INFO ? (r != 0) : r);
  // Handled here and not in close(), so a MOD_CLOSE sent straight through dispatch() has the same
  // effect. The record and the members are gone from now on: need_part() throws, and the
  // processing loops end on closed_.
  if (opcode == MOD_CLOSE) {
    closed_ = true;
    open_ = false;
    record_ = nullptr;
    ctx_.reset();
  }
  h.after_module_call();
  return r;
}

void Dsp::open() {
  need_part("open");
  if (open_) throw std::logic_error(part_name(owner_) + ": opened twice");
  // Every id gets an equal stretch of samples_, audio pin or not: with a block size of 64, id 2
  // starts at sample 160. Pins keep raw pointers into samples_, so it must not be resized after
  // this.
  const size_t stride = static_cast<size_t>(block_size_) + 16;
  samples_.assign(stride * pins_.size(), 0.0f);
  for (size_t id = 0; id < pins_.size(); ++id) {
    if (pins_[id].type == DT_FSAMPLE) pins_[id].buffer = samples_.data() + stride * id;
  }
  // Done before the first dispatch, so the module finds its audio pointers in place when it opens.
  point_members();
  for (size_t id = 0; id < pins_.size(); ++id) {
    const Pin& p = pins_[id];
    // Output members are the module's to write, audio members were just set by point_members(),
    // and a repeat has no member.
    if (p.direction == DR_OUT || p.type == DT_FSAMPLE || !p.member) continue;
    Write w;
    w.present = true;
    w.id = static_cast<int32_t>(id);
    w.ivalue = p.ivalue;
    w.fvalue = p.fvalue;
    w.text = p.text;
    apply(w);
  }
  // Rate and block size go ahead of MOD_OPEN, so the module knows both while it opens.
  dispatch(MOD_SET_SAMPLE_RATE, 0, 0, nullptr, sample_rate_);
  dispatch(MOD_SET_BLOCK_SIZE, 0, block_size_, nullptr, 0.0f);
  dispatch(MOD_OPEN, 0, 0, nullptr, 0.0f);
  // A MOD_CLOSE dispatched while these calls ran leaves no members to read, so neither snapshots
  // nor events may follow.
  if (closed_) return;
  open_ = true;
  // The starting point for collect_shared(), which carries only values that differ from it.
  for (auto& p : pins_) p.last_sent = snapshot(p);
  const uint32_t now = owner_.host_.clock_;
  // Queued, not sent: they are due at the present clock, so the next block delivers them before
  // its first process call, in id order.
  for (size_t id = 0; id < pins_.size(); ++id) {
    // Inputs only; an id the module made no pin for (the count ran past its table) gets none.
    if (pins_[id].direction == DR_OUT || pins_[id].declared < 0) continue;
    QxEvent ev{};
    ev.time_stamp = now;
    ev.event_kind = EVT_PIN_STATUS;
    ev.int_value1 = pins_[id].state;
    ev.ptr_value = static_cast<intptr_t>(id);
    queue(ev, Write());
  }
}

void Dsp::close() {
  need_part("close");
  dispatch(MOD_CLOSE, 0, 0, nullptr, 0.0f);
}

intptr_t Dsp::resume(int32_t index) { return dispatch(MOD_RESUME, index, 0, nullptr, 0.0f); }

intptr_t Dsp::notify(int32_t value, int32_t index, void* ptr) {
  // dispatch() takes index before value, the reverse of this function's own order.
  return dispatch(MOD_GUI_NOTIFY, index, value, ptr, 0.0f);
}

QXProcessInfo Dsp::process_info() {
  QXProcessInfo info{};
  intptr_t r = dispatch(MOD_GET_PROCESS_INFO, 0, 0, nullptr, 0.0f);
  // Copied, so the caller's record does not depend on the module's memory; an answer of 0 leaves
  // it all zero.
  if (r) std::memcpy(&info, reinterpret_cast<const void*>(r), sizeof info);
  return info;
}

// --- inputs and values ------------------------------------------------------------------------

void Dsp::set_input(int32_t id, Signal s) {
  Pin& p = pin_at(id, "set_input");
  if (p.type != DT_FSAMPLE)
    throw std::invalid_argument(part_name(owner_) + ": set_input: pin " + std::to_string(id) +
                                " is not an audio pin");
  // Heard from the next block filled. Signals are read by the host clock, not from the moment they
  // are set: a Samples signal set at clock 128 begins with samples[128].
  p.signal = std::move(s);
}

void Dsp::set_state(int32_t id, int32_t state) { set_state(id, state, owner_.host_.clock_); }

void Dsp::set_state(int32_t id, int32_t state, uint32_t clock) {
  Pin& p = pin_at(id, "set_state");
  // Before open the state is only noted, and open() sends it as the pin's first status event.
  // Afterwards it travels in the event alone and p.state is left as it was.
  if (!open_) {
    p.state = state;
    return;
  }
  QxEvent ev{};
  ev.time_stamp = clock;
  ev.event_kind = EVT_PIN_STATUS;
  ev.int_value1 = state;
  ev.ptr_value = id;
  queue(ev, Write());
}

void Dsp::queue_value(int32_t id, Write w, int32_t state) {
  Pin& p = pin_at(id, "set value");
  w.present = true;
  w.id = id;
  // Before open the state argument is not used; the value waits in the pin for open() to write it
  // to the member.
  if (!open_) {
    p.ivalue = w.ivalue;
    p.fvalue = w.fvalue;
    p.text = w.text;
    return;
  }
  QxEvent ev{};
  ev.time_stamp = owner_.host_.clock_;
  ev.event_kind = EVT_PIN_STATUS;
  ev.int_value1 = state;
  ev.ptr_value = id;
  // The value travels with its event, so the member changes only when that event is delivered and
  // samples processed before it still see the old value.
  queue(ev, std::move(w));
}

void Dsp::set_float(int32_t id, float v, int32_t state) {
  const Pin& p = pin_at(id, "set_float");
  Write w;
  w.fvalue = v;
  // A boolean is tested against zero and not converted through to_int(), so 0.25 counts as true.
  // All three forms are filled in, as apply() picks one by the pin's type.
  w.ivalue = p.type == DT_BOOLEAN ? (v != 0.0f) : to_int(v);
  w.text = format_float(v);
  queue_value(id, std::move(w), state);
}

void Dsp::set_int(int32_t id, int32_t v, int32_t state) {
  const Pin& p = pin_at(id, "set_int");
  Write w;
  // For a boolean pin, 5 gives ivalue 1 while fvalue stays 5.
  w.ivalue = p.type == DT_BOOLEAN ? (v != 0) : v;
  w.fvalue = static_cast<float>(v);
  w.text = format_int(v);
  queue_value(id, std::move(w), state);
}

void Dsp::set_bool(int32_t id, bool v, int32_t state) { set_int(id, v ? 1 : 0, state); }

void Dsp::set_choice(int32_t id, int32_t v, int32_t state) { set_int(id, v, state); }

void Dsp::set_text(int32_t id, const std::string& v, int32_t state) {
  const Pin& p = pin_at(id, "set_text");
  Write w;
  w.text = v;
  w.fvalue = parse_float(v);
  w.ivalue = p.type == DT_BOOLEAN ? (parse_int(v) != 0) : parse_int(v);
  queue_value(id, std::move(w), state);
}

void Dsp::queue_event(const QxEvent& e) {
  need_part("queue_event");
  queue(e, Write());
}

void Dsp::queue(const QxEvent& e, Write w) {
  Pending p;
  p.event = e;
  // Order is kept by queue_ alone, so a link the caller left in the event is not passed on.
  p.event.link = nullptr;
  p.seq = queue_seq_++;
  p.write = std::move(w);
  // Inserts after events of equal time, so these keep the order in which they were queued. With
  // 10, 20, 20 waiting, a new 20 goes last and a 15 goes second.
  auto at = std::upper_bound(queue_.begin(), queue_.end(), p.event.time_stamp,
                             [](uint32_t t, const Pending& q) { return t < q.event.time_stamp; });
  queue_.insert(at, std::move(p));
}

// Writes a value to the member bound to its pin, in the member's own width.
void Dsp::apply(const Write& w) {
  if (w.id < 0 || static_cast<size_t>(w.id) >= pins_.size()) return;
  Pin& p = pins_[static_cast<size_t>(w.id)];
  p.ivalue = w.ivalue;
  p.fvalue = w.fvalue;
  p.text = w.text;
  if (!p.member) return;
  switch (p.type) {
    case DT_FLOAT32:
      std::memcpy(p.member, &p.fvalue, 4);
      break;
    case DT_INT32:
      std::memcpy(p.member, &p.ivalue, 4);
      break;
    case DT_BOOLEAN: {
      bool b = p.ivalue != 0;
      std::memcpy(p.member, &b, 1);
      break;
    }
    case DT_CHOICE: {
      // Clamped to the 16 bits of the member: 40000 becomes 32767, where a plain cast would wrap
      // to -25536.
      int16_t v = static_cast<int16_t>(std::clamp<int32_t>(p.ivalue, INT16_MIN, INT16_MAX));
      std::memcpy(p.member, &v, 2);
      break;
    }
    case DT_FSAMPLE:
      break;
    default: {
      // The module gets the address of the pin's own string, so p.text must outlive the module's
      // use of it. Assigning a new text may move the characters, which is why each write stores
      // the address again.
      char* t = p.text.data();
      std::memcpy(p.member, &t, sizeof t);
      break;
    }
  }
}

float Dsp::read_float(int32_t id) const {
  need_part("read_float");  // the members went with the module
  const Pin& p = pin_at(id, "read_float");
  float v = 0.0f;
  // Reads what the module's member holds now, not the value last set. Other types go through
  // read_int(), which gives 0 for text and audio pins.
  if (p.member && p.type == DT_FLOAT32)
    std::memcpy(&v, p.member, 4);
  else if (p.member)
    v = static_cast<float>(read_int(id));
  return v;
}

int32_t Dsp::read_int(int32_t id) const {
  need_part("read_int");  // the members went with the module
  const Pin& p = pin_at(id, "read_int");
  if (!p.member) return 0;
  switch (p.type) {
    case DT_INT32: {
      int32_t v;
      std::memcpy(&v, p.member, 4);
      return v;
    }
    case DT_BOOLEAN: {
      // Read as a byte, because a bool holding anything but 0 or 1 is undefined in C++; a 2 from
      // the module comes out as 1.
      unsigned char b;
      std::memcpy(&b, p.member, 1);
      return b != 0;
    }
    case DT_CHOICE: {
      int16_t v;
      std::memcpy(&v, p.member, 2);
      return v;
    }
    case DT_FLOAT32: {
      float f;
      std::memcpy(&f, p.member, 4);
      return to_int(f);
    }
    default:
      return 0;
  }
}

bool Dsp::read_bool(int32_t id) const { return read_int(id) != 0; }

int32_t Dsp::read_choice(int32_t id) const { return read_int(id); }

std::string Dsp::read_text(int32_t id) const {
  need_part("read_text");  // the members went with the module
  const Pin& p = pin_at(id, "read_text");
  if (!p.member || !is_text_type(p.type)) return std::string();
  const char* t;
  std::memcpy(&t, p.member, sizeof t);
  // Copied at once, as the module may change or free its text later; a null pointer reads as
  // empty.
  return t ? std::string(t) : std::string();
}

void Dsp::set_connected(int32_t id, intptr_t answer) {
  pin_at(id, "set_connected").connected = answer;
}

void Dsp::route_text(int32_t id, int32_t gui_pin) { pin_at(id, "route_text").route = gui_pin; }

int32_t Dsp::text_route(int32_t id) const {
  const Pin& p = pins_[static_cast<size_t>(id)];
  // A route given by route_text() wins, -1 included, which stands for no GUI pin; only -2 leads on
  // to the rule below.
  if (p.route != -2) return p.route;
  // A pin that is a panel pin as well is its own GUI pin; any other text travels along the
  // patch's wires, which `route_text` stands for. A repeat has no GUI pin of its own.
  if (p.declared < 0 || static_cast<size_t>(p.declared) >= owner_.pins_.size()) return -1;
  const bool panel = (owner_.pins_[static_cast<size_t>(p.declared)].flags & IO_UI_COMMUNICATION);
  return panel && (p.member || id_of(p.declared) == id) ? p.declared : -1;
}

// --- processing -------------------------------------------------------------------------------

const std::vector<float>& Dsp::output(int32_t id) const { return pin_at(id, "output").captured; }

const float* Dsp::buffer(int32_t id) const {
  const Pin& p = pin_at(id, "buffer");
  return p.buffer;
}

void Dsp::clear_outputs() {
  for (auto& p : pins_) p.captured.clear();
}

void Dsp::keep_records(uint32_t which) {
  // Bits outside kAllRecords are dropped. Records already gathered of a kind no longer wanted are
  // thrown away at once.
  kept_ = which & kAllRecords;
  // swap with empty vectors: clear() alone would keep the memory.
  if (!keeps(kStatuses)) std::vector<PinStatus>().swap(statuses_);
  if (!keeps(kSleeps)) std::vector<uint32_t>().swap(sleeps_);
  if (!keeps(kMidi)) std::vector<Midi>().swap(midi_);
  if (!keeps(kTexts)) std::vector<OutputText>().swap(texts_);
  if (!keeps(kAddedEvents)) std::vector<QxEvent>().swap(added_events_);
  if (!keeps(kOutput))
    for (auto& p : pins_) std::vector<float>().swap(p.captured);
}

void Dsp::reserve_capture(uint32_t n) {
  if (!keeps(kOutput)) return;
  // Makes room for the whole run beforehand, so that capture() need not reallocate between blocks.
  for (auto& p : pins_)
    if (p.type == DT_FSAMPLE && p.direction == DR_OUT) p.captured.reserve(p.captured.size() + n);
}

void Dsp::point_members() {
  // Repeated for every block, so a member pointer the module moved during the last one is back at
  // the start of its buffer.
  for (auto& p : pins_) {
    if (p.type != DT_FSAMPLE || !p.member) continue;
    float* b = p.buffer;
    std::memcpy(p.member, &b, sizeof b);
  }
}

void Dsp::fill_inputs(uint32_t start, uint32_t samples) {
  for (auto& p : pins_) {
    if (p.type != DT_FSAMPLE || p.direction == DR_OUT || p.buffer == nullptr) continue;
    float* b = p.buffer;
    // A constant needs no call per sample; the other forms are asked for each clock position.
    if (p.signal.form == Signal::Constant) {
      std::fill(b, b + samples, p.signal.value);
    } else {
      for (uint32_t k = 0; k < samples; ++k) b[k] = p.signal.at(start + k);
    }
  }
}

void Dsp::capture(uint32_t from, uint32_t to) {
  if (!keeps(kOutput)) return;
  for (auto& p : pins_) {
    if (p.type != DT_FSAMPLE || p.direction != DR_OUT || p.buffer == nullptr) continue;
    // Appends the stretch from `from` up to but not including `to`. Where process was skipped for
    // a sleeping part, the samples are whatever the buffer already held.
    p.captured.insert(p.captured.end(), p.buffer + from, p.buffer + to);
  }
}

void Dsp::call_process(uint32_t block_start, int32_t offset, int32_t count) {
  Host& h = owner_.host_;
  // The clock of the piece's first sample, used for the log entry and for the module's clock
  // questions alike.
  const uint32_t at = block_start + static_cast<uint32_t>(offset);
  const size_t e = h.log_.begin_five(
      Dir::ToModule, Side::Dsp, Kind::Process, owner_.number_, 0,
      [](int32_t) -> std::string { return "process"; }, offset, count, nullptr, 0.0f, at);
  if (!process_entry_) {
    h.log_.at(e).note = "null process entry";
    h.fault(part_name(owner_) + ": no process entry to call");
  } else {
    ClockScope scope(h, at);
    ++process_calls_;
    call_module(process_entry_, record_->object_ptr, offset, count);
  }
  h.log_.end(e, 0);
  h.after_module_call();
}

void Dsp::call_event(const Pending& p, bool late) {
  Host& h = owner_.host_;
  // Written before the call, so the module's handler already finds the new value in its member.
  if (p.write.present) apply(p.write);
  // Any event wakes the part. Cleared ahead of the call, so that a sleep set during it stands.
  asleep_ = false;
  QxEvent ev = p.event;
  Call c = Call::five(Dir::ToModule, Side::Dsp, Kind::Event, owner_.number_, ev.event_kind, "event",
                      ev.int_value1, ev.int_value2, nullptr, 0.0f, ev.time_stamp);
  // Set separately because Call::five() takes a pointer, while an event carries a number here.
  c.ptr = ev.ptr_value;
  if (late) c.note = "late";
  size_t e = h.log_.begin(std::move(c));
  {
    // The module is told the event's own time, which for a late event lies before the present
    // position.
    ClockScope scope(h, ev.time_stamp);
    call_module(record_->event_entry, record_->object_ptr, &ev);
  }
  h.log_.end(e, 0);
  h.after_module_call();
}

// Delivers every queued event due at or before `upto`; events due before `position` are late.
void Dsp::deliver_due(uint32_t, uint32_t upto, uint32_t position) {
  int delivered = 0;
  while (!queue_.empty() && !closed_ && queue_.front().event.time_stamp <= upto) {
    // A handler may queue another event that is due at once, so this loop need not end by itself.
    // At the limit the whole queue is dropped, events for later times included.
    if (++delivered > kMaxEventsPerStop) {
      owner_.host_.fault(part_name(owner_) + ": events keep coming due at clock " +
                         std::to_string(position) + "; delivery stopped");
      queue_.clear();
      return;
    }
    // Taken out of the queue before the call, since the module may queue events during it and so
    // shift the elements.
    Pending p = std::move(queue_.front());
    queue_.erase(queue_.begin());
    call_event(p, p.event.time_stamp < position);
  }
}

void Dsp::process_block(uint32_t start, uint32_t length) {
  Host& h = owner_.host_;
  h.in_block_ = true;
  h.block_start_ = start;
  point_members();
  fill_inputs(start, length);
  uint32_t pos = 0;
  while (!closed_) {
    // Splits the block at each event. With start 128, length 64 and an event at 148: process(0,
    // 20), the event, then process(20, 44).
    deliver_due(start, start + pos, start + pos);
    if (closed_) break;
    uint32_t end = length;
    // All events up to start + pos have just been delivered, so the next one lies beyond pos and
    // the piece is never empty. One due at or after the block's end stays queued.
    if (!queue_.empty() && queue_.front().event.time_stamp < start + length)
      end = queue_.front().event.time_stamp - start;
    if (end > pos) {
      if (!asleep_ || h.process_sleepers_)
        call_process(start, static_cast<int32_t>(pos), static_cast<int32_t>(end - pos));
      // Moves on even when a sleeping part was not called, so an event later in the block can
      // still wake it for the rest.
      pos = end;
    }
    if (pos >= length) break;
  }
  // Events a module queued inside the block it was processing are past: deliver them now.
  if (length > 0 && !closed_) deliver_due(start, start + length - 1, start + length);
  // Taken once, after all pieces and late events; a part closed during the block adds nothing.
  if (!closed_) capture(0, length);
  h.in_block_ = false;
}

void Dsp::run(uint32_t n, uint32_t block) {
  need_open("run");
  uint32_t b = block ? block : static_cast<uint32_t>(block_size_);
  if (b > static_cast<uint32_t>(block_size_))
    throw std::invalid_argument(part_name(owner_) + ": run: block larger than the block size");
  Host& h = owner_.host_;
  reserve_capture(n);
  for (uint32_t done = 0; done < n && !closed_;) {
    // The last block may be shorter: 150 samples in blocks of 64 run as 64, 64 and 22.
    uint32_t len = std::min(b, n - done);
    process_block(h.clock_, len);
    // The clock moves only after the block, so everything inside it counts from the same start.
    h.advance(len);
    done += len;
    h.pump();
  }
}

void Dsp::process_call(int32_t offset, int32_t count) {
  need_open("process_call");
  // Added in 64 bits, so that a large offset and count cannot overflow and slip past the limit.
  if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > block_size_)
    throw std::invalid_argument(part_name(owner_) + ": process_call outside the block");
  Host& h = owner_.host_;
  const uint32_t start = h.clock_;
  const uint32_t o = static_cast<uint32_t>(offset), n = static_cast<uint32_t>(count);
  reserve_capture(n);
  h.in_block_ = true;
  h.block_start_ = start;
  point_members();
  fill_inputs(start, o + n);
  // Unlike process_block(), the piece is not split: an event due after its first sample waits for
  // a later delivery and is then marked late.
  deliver_due(start, start + o, start + o);
  if (!closed_ && (!asleep_ || h.process_sleepers_)) call_process(start, offset, count);
  if (!closed_) capture(o, o + n);
  h.in_block_ = false;
  // The skipped offset counts as time passed: offset 16 and count 32 move the clock by 48, though
  // only 32 samples are captured.
  h.advance(o + n);
  h.pump();
}

// --- carrying to the GUI part -------------------------------------------------------------------

std::string Dsp::snapshot(const Pin& p) {
  if (!p.member || p.type == DT_FSAMPLE) return std::string();
  // Text is compared by content, not by address. The leading letter keeps null ("N") apart from
  // empty text ("T").
  if (is_text_type(p.type)) {
    const char* t;
    std::memcpy(&t, p.member, sizeof t);
    return t ? std::string(1, 'T') + t : std::string("N");
  }
  size_t width = p.type == DT_BOOLEAN ? 1 : p.type == DT_CHOICE ? 2 : 4;
  // Raw bytes, so floats compare by bit pattern: an unchanged NaN is no change, while 0 turning
  // into -0 is one.
  return std::string(static_cast<const char*>(p.member), width);
}

// Values a DSP part wrote to the members of its shared output pins go to their GUI pins.
void Dsp::collect_shared(Gui& g) {
  for (size_t id = 0; id < pins_.size(); ++id) {
    Pin& p = pins_[id];
    if (p.direction != DR_OUT || !p.member || p.declared < 0 || p.type == DT_FSAMPLE) continue;
    if (!owner_.pins_[static_cast<size_t>(p.declared)].shared()) continue;
    std::string now = snapshot(p);
    // Compared only when this function runs, so several writes in between are carried as one, with
    // the latest value.
    if (now == p.last_sent) continue;
    p.last_sent = now;
    Gui::Carry c;
    // The GUI side is addressed by declared index, not by DSP pin id, which can differ when
    // panel-only pins are declared.
    c.pin = p.declared;
    if (is_text_type(p.type)) {
      c.is_text = true;
      c.text = read_text(static_cast<int32_t>(id));
    } else if (p.type == DT_FLOAT32) {
      c.is_float = true;
      c.fvalue = read_float(static_cast<int32_t>(id));
    } else {
      c.ivalue = read_int(static_cast<int32_t>(id));
    }
    g.inbox_.push_back(std::move(c));
  }
}

}  // namespace qx

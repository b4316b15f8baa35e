#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "internal.h"
#include "qx_platform_control.h"

namespace qx {

namespace {

// Records handed out by makeModule, to their parts. Callbacks find their part here, so a record
// the host did not make is answered with 0 instead of being trusted.
std::unordered_map<const void*, PartContext*>& registry() {
  // Keyed by record address. The contexts belong to their parts, so ~PartContext has to remove its
  // entry or the map would be left with a dangling pointer.
  static std::unordered_map<const void*, PartContext*> r;
  return r;
}

std::vector<Host*>& live_hosts() {
  static std::vector<Host*> h;
  return h;
}

// Copying the bytes and walking them backwards gives the most significant first on a little-endian
// machine: 0x5158504C yields "QXPL" (0x5158504C). One unprintable byte leaves only the hex form.
std::string mark_text(int32_t mark) {
  char c[4];
  std::memcpy(c, &mark, 4);
  std::string s;
  bool printable = true;
  for (int i = 3; i >= 0; --i) {  // the mark reads most significant byte first: "QXPL"
    if (c[i] < 0x20 || c[i] > 0x7E) printable = false;
    s += c[i];
  }
  char hex[16];
  snprintf(hex, sizeof hex, "0x%08X", static_cast<uint32_t>(mark));
  return printable ? "\"" + s + "\" (" + hex + ")" : std::string(hex);
}

}  // namespace

// The address may have been reused for a newer record and enrolled again, so the entry is erased
// only while it still points to this context.
PartContext::~PartContext() {
  if (record) {
    auto& r = registry();
    auto it = r.find(record);
    if (it != r.end() && it->second == this) r.erase(it);
  }
}

void PartContext::enrol(const void* rec) {
  record = rec;
  registry()[rec] = this;
}

intptr_t QX_CALL host_entry(QXMod_struct_base2* block, int32_t opcode, intptr_t index,
                            intptr_t value, void* ptr, float opt);

// ---------------------------------------------------------------------------------------------

Host::Host() {
  qxp_ctl_reset();
  live_hosts().push_back(this);
}

Host::~Host() {
  // GUI parts are closed across all instances before the first DSP part. Exceptions are swallowed
  // because one leaving a destructor would end the program, and one failing part must not keep the
  // others from being closed.
  for (auto& inst : instances_) {
    try {
      if (inst->gui_.exists() && !inst->gui_.closed_) inst->gui_.close();
    } catch (...) {
    }
  }
  for (auto& inst : instances_) {
    try {
      if (inst->dsp_.exists() && !inst->dsp_.closed_) inst->dsp_.close();
    } catch (...) {
    }
  }
  // The records' entry points are code in the libraries, so no instance may outlive libs_. This
  // host leaves live_hosts only afterwards, so a stray callback during teardown can still be
  // reported to it.
  instances_.clear();
  libs_.clear();
  auto& h = live_hosts();
  h.erase(std::remove(h.begin(), h.end(), this), h.end());
}

void Host::fault(const std::string& message) { faults_.push_back(message); }

void Host::after_module_call() {
  if (!out_of_memory_ || log_.depth() != 0) return;
  out_of_memory_ = false;
  throw std::bad_alloc();
}

std::vector<std::string> Host::take_faults() {
  std::vector<std::string> f;
  f.swap(faults_);
  return f;
}

// The path text is the key, so two spellings of one file give two Library objects. A constructor
// that throws leaves nothing cached, and the next call tries again. The reference survives later
// loads because the map holds pointers.
const Library& Host::load(const std::string& path) {
  auto it = libs_.find(path);
  if (it != libs_.end()) return *it->second;
  auto lib = std::make_unique<Library>(path, &log_);
  if (lib->too_many_types())
    fault(path + ": getModuleProperties never returned 0 (stopped after " +
          std::to_string(Library::kMaxTypes) + " types)");
  const Library& ref = *lib;
  libs_.emplace(path, std::move(lib));
  return ref;
}

// The DSP part is made first even for Parts::GuiOnly, since the pin table is read through it and
// seeds the GUI part. A null from make is accepted and leaves that part missing. The instance
// joins instances_ only at the end, so an exception on the way leaves the list unchanged and the
// number free.
Instance& Host::add(const std::string& path, int32_t type, Parts parts) {
  const Library& lib = load(path);
  if (type < 0 || static_cast<size_t>(type) >= lib.types().size())
    throw Error(path, "no module type " + std::to_string(type) + " (the file has " +
                          std::to_string(lib.types().size()) + ")");
  const int number = static_cast<int>(instances_.size());
  std::unique_ptr<Instance> inst(new Instance(*this, lib, number));
  inst->type_ = lib.types()[static_cast<size_t>(type)];
  const std::string where = "type " + std::to_string(type) + " ";

  {
    Dsp& d = inst->dsp_;
    d.ctx_ = std::make_unique<PartContext>(this, inst.get(), Side::Dsp);
    void* p = lib.make(type, MODULE_KIND_DSP, &host_entry, d.ctx_.get());
    if (p) {
      auto* r = static_cast<QXMod_struct_base2*>(p);
      std::string bad;
      // The mark comes first, since the other fields mean nothing in a record of another kind. A
      // bad record is rejected before record_ is set, so the host never calls through it.
      if (r->block_magic != QX_DSP_MAGIC)
        bad = "mark " + mark_text(r->block_magic) + " is not \"QXPL\"";
      else if (r->block_version != QX_RECORD_VERSION)
        bad = "record version " + std::to_string(r->block_version) + ", expected 1";
      else if (!r->dispatcher_entry)
        bad = "null dispatcher entry";
      else if (!r->process_entry)
        bad = "null process entry";
      else if (!r->event_entry)
        bad = "null event entry";
      else if (!r->object_ptr)
        bad = "null object";
      if (!bad.empty()) throw Error(path, where + "DSP record: " + bad);
      d.record_ = r;
      d.made_ = true;
      // Enrolled before read_pins, whose dispatch calls run module code that may already call the
      // host back.
      d.ctx_->enrol(r);
      d.process_entry_ = r->process_entry;
      d.sample_rate_ = sample_rate_;
      d.block_size_ = block_size_;
      inst->pins_ = read_pins(*inst);
      d.build_pins();
      // A GUI part alone still has the declared pins: the DSP part was made to read them.
      if (parts == Parts::GuiOnly) d.close();
    }
  }

  if (parts != Parts::DspOnly) {
    Gui& g = inst->gui_;
    g.ctx_ = std::make_unique<PartContext>(this, inst.get(), Side::Gui);
    void* p = lib.make(type, MODULE_KIND_GUI, &host_entry, g.ctx_.get());
    if (p) {
      auto* r = static_cast<QXGUI_struct_base*>(p);
      std::string bad;
      if (r->block_magic != QX_GUI_MAGIC)
        bad = "mark " + mark_text(r->block_magic) + " is not \"QXPM\"";
      else if (r->block_version != QX_RECORD_VERSION)
        bad = "record version " + std::to_string(r->block_version) + ", expected 1";
      else if (!r->dispatcher_entry)
        bad = "null dispatcher entry";
      else if (!r->object_ptr)
        bad = "null object";
      if (!bad.empty()) {
        // The instance is not in instances_ yet, so ~Host would not close this DSP part; it has to
        // happen before the throw. With Parts::GuiOnly it is closed already.
        if (inst->dsp_.exists() && !inst->dsp_.closed_) inst->dsp_.close();
        throw Error(path, where + "GUI record: " + bad);
      }
      g.record_ = r;
      g.made_ = true;
      g.ctx_->enrol(r);
      g.seed(inst->pins_);
    }
  }
  instances_.push_back(std::move(inst));
  return *instances_.back();
}

// Asks for pins 0, 1, 2 and so on until the module answers 0. A module that never does is stopped
// at kMaxPins; the pins read so far are returned and a fault is recorded.
std::vector<PinInfo> Host::read_pins(Instance& inst) {
  std::vector<PinInfo> out;
  for (int32_t i = 0; i < kMaxPins; ++i) {
    QXPinProperties p;
    std::memset(&p, 0, sizeof p);
    if (inst.dsp_.dispatch(MOD_GET_PIN_PROPERTIES, i, 0, &p, 0.0f) == 0) return out;
    PinInfo pi;
    pi.index = i;
    pi.variable_ptr = p.variable_ptr;
    pi.direction = p.direction;
    pi.type = p.pin_type;
    pi.name = p.pin_name ? p.pin_name : "";
    // Keeps a null default apart from an empty one, as both become an empty default_text.
    pi.has_default = p.default_text != nullptr;
    pi.default_text = p.default_text ? p.default_text : "";
    pi.has_type_extra = p.type_extra != nullptr;
    pi.type_extra = p.type_extra ? p.type_extra : "";
    pi.flags = p.flags;
    pi.reserved = p.reserved;
    out.push_back(std::move(pi));
  }
  fault(inst.library().path() + ": pin table read stopped after " + std::to_string(kMaxPins) +
        " pins");
  return out;
}

void Host::clone_group(const std::vector<Instance*>& members) {
  // All members are checked before any list is set, so a bad one changes nothing. Each member gets
  // the whole list, itself included, in the given order. Instances outside the call keep their
  // lists, even where those name a member that has now moved to another group.
  for (Instance* m : members) {
    if (!m || &m->host_ != this) throw std::invalid_argument("clone_group: not an instance here");
  }
  for (Instance* m : members) m->clones_ = members;
}

void Host::run(uint32_t n, uint32_t block) {
  std::vector<Dsp*> parts;
  for (auto& inst : instances_)
    if (inst->dsp_.exists() && inst->dsp_.open_ && !inst->dsp_.closed_)
      parts.push_back(&inst->dsp_);
  for (Dsp* d : parts) {
    uint32_t b = block ? block : static_cast<uint32_t>(d->block_size_);
    if (b > static_cast<uint32_t>(d->block_size_))
      throw std::invalid_argument("run: block larger than the block size of dsp" +
                                  std::to_string(d->owner_.number_));
    d->reserve_capture(n);
  }
  uint32_t b = block;
  if (!b) {
    // With block 0 the smallest block size rules, since all parts take the same steps: sizes 64
    // and 128 give 64. Without parts the whole of n is one step.
    b = UINT32_MAX;
    for (Dsp* d : parts) b = std::min(b, static_cast<uint32_t>(d->block_size_));
    if (parts.empty()) b = n ? n : 1;
  }
  for (uint32_t done = 0; done < n;) {
    // The last step takes what is left: n = 100 with b = 64 runs 64 and then 36.
    uint32_t len = std::min(b, n - done);
    // The list was picked before the loop and a part may have closed since, so each step looks
    // again. All parts get the same clock_, which moves only after the last of them.
    for (Dsp* d : parts)
      if (d->open_ && !d->closed_) d->process_block(clock_, len);
    advance(len);
    done += len;
    pump();
  }
}

void Host::pump() {
  for (auto& inst : instances_) {
    Dsp& d = inst->dsp_;
    Gui& g = inst->gui_;
    if (!g.exists() || g.closed_) {
      g.inbox_.clear();
      continue;
    }
    if (d.exists() && d.open_ && !d.closed_) d.collect_shared(g);
    // Storing may notify the module, whose callbacks can add to inbox_. Swapping first keeps the
    // loop's vector fixed; new mail waits for the next pump.
    std::vector<Gui::Carry> mail;
    mail.swap(g.inbox_);
    for (auto& c : mail) {
      if (g.closed_) break;
      if (c.is_text)
        g.store_text(c.pin, c.text, Gui::Origin::Carried);
      else if (c.is_float)
        g.store_float(c.pin, c.fvalue, Gui::Origin::Carried);
      else
        g.store_int(c.pin, c.ivalue, Gui::Origin::Carried);
    }
  }
}

void Instance::start() {
  if (dsp_.exists() && !dsp_.closed()) dsp_.open();
  if (gui_.exists() && !gui_.closed()) gui_.init(false);
}

// ---------------------------------------------------------------------------------------------
// Callbacks.

struct Callbacks {
  // One callback answered; nothing the host throws reaches the module.
  static intptr_t answer(PartContext& ctx, int32_t op, intptr_t index, intptr_t value, void* ptr,
                         float opt);
  static intptr_t dsp(PartContext& ctx, int32_t op, intptr_t index, intptr_t value, void* ptr,
                      float opt);
  static intptr_t gui(PartContext& ctx, int32_t op, intptr_t index, intptr_t value, void* ptr,
                      float opt);
};

intptr_t QX_CALL host_entry(QXMod_struct_base2* block, int32_t opcode, intptr_t index,
                            intptr_t value, void* ptr, float opt) {
  auto& r = registry();
  auto it = r.find(block);
  if (it == r.end()) {
    for (Host* h : live_hosts())
      h->fault("callback opcode " + std::to_string(opcode) +
               " through a record the host did not make");
    return 0;
  }
  return Callbacks::answer(*it->second, opcode, index, value, ptr, opt);
}

intptr_t Callbacks::answer(PartContext& ctx, int32_t op, intptr_t index, intptr_t value, void* ptr,
                           float opt) {
  Host& h = *ctx.host;
  const Log::Level level = h.log_.level();
  try {
    return ctx.side == Side::Dsp ? Callbacks::dsp(ctx, op, index, value, ptr, opt)
                                 : Callbacks::gui(ctx, op, index, value, ptr, opt);
  } catch (const std::bad_alloc&) {
    // The host's own failure, not the module's: the outermost module call reports it on return.
    h.log_.unwind(level);
    h.out_of_memory_ = true;
  } catch (const std::exception& e) {
    h.log_.unwind(level);
    h.fault(std::string("host failed inside a callback: ") + e.what());
  } catch (...) {
    h.log_.unwind(level);
    h.fault("host failed inside a callback");
  }
  return 0;
}

intptr_t Callbacks::dsp(PartContext& ctx, int32_t op, intptr_t index, intptr_t value, void* ptr,
                        float opt) {
  Host& h = *ctx.host;
  Instance& inst = *ctx.inst;
  Dsp& d = inst.dsp_;
  size_t e = h.log_.begin_five(Dir::ToHost, Side::Dsp, Kind::Callback, inst.number_, op,
                               dsp_callback_name, index, value, ptr, opt, d.clock_answer());
  auto note = [&](const char* n) { h.log_.at(e).note = n; };
  auto text = [&](const std::string& t) {
    if (h.log_.storing()) h.log_.at(e).text = t;
  };
  intptr_t result = 0;

  auto known = [&](intptr_t id) { return id >= 0 && id < static_cast<intptr_t>(d.pins_.size()); };
  switch (op) {
    case HOST_GET_PIN_COUNT:
      result = d.pin_count_;
      break;
    case HOST_SAMPLE_CLOCK:
      result = static_cast<intptr_t>(d.clock_answer());
      break;
    case HOST_GET_BLOCK_START_CLOCK:
      if (!known(index)) note("unknown pin");
      result = static_cast<intptr_t>(h.in_block_ ? h.block_start_ : h.clock_);
      break;
    case HOST_GET_PIN_BUFFER:
      if (!known(index)) {
        note("unknown pin");
      } else if (d.pins_[static_cast<size_t>(index)].buffer == nullptr) {
        note("not an audio pin");
      } else {
        result = reinterpret_cast<intptr_t>(d.pins_[static_cast<size_t>(index)].buffer);
      }
      break;
    case HOST_PIN_STATUS:
      if (!known(index)) note("unknown pin");
      if (d.keeps(Dsp::kStatuses))
        d.statuses_.push_back({static_cast<int32_t>(index), static_cast<int32_t>(value),
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ptr))});
      break;
    case HOST_IS_PIN_CONNECTED:
      if (known(index))
        result = d.pins_[static_cast<size_t>(index)].connected;
      else
        note("unknown pin");
      break;
    case HOST_SEND_MIDI:
      if (!known(index)) note("unknown pin");
      if (d.keeps(Dsp::kMidi))
        d.midi_.push_back({static_cast<int32_t>(index), static_cast<int32_t>(value),
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ptr))});
      break;
    case HOST_SLEEP:
      d.asleep_ = true;
      if (d.keeps(Dsp::kSleeps)) d.sleeps_.push_back(d.clock_answer());
      break;
    case HOST_FIRST_CLONE:
    case HOST_NEXT_CLONE: {
      std::vector<Instance*> self{&inst};
      const std::vector<Instance*>& group = inst.clones_.empty() ? self : inst.clones_;
      QXMod_struct_base2* found = nullptr;
      size_t from = 0;
      if (op == HOST_NEXT_CLONE) {
        auto it = std::find(group.begin(), group.end(), &inst);
        from = it == group.end() ? group.size() : static_cast<size_t>(it - group.begin()) + 1;
        if (it == group.end()) note("sender not in its clone list");
      }
      for (size_t i = from; i < group.size() && !found; ++i) {
        const Dsp& m = group[i]->dsp_;
        if (m.exists() && !m.closed_) found = m.record_;
      }
      if (ptr)
        *static_cast<QXMod_struct_base2**>(ptr) = found;
      else
        note("null out pointer");
      if (found) {
        auto f = registry().find(found);
        if (f != registry().end()) text("dsp" + std::to_string(f->second->inst->number_));
      }
      result = reinterpret_cast<intptr_t>(found);
      break;
    }
    case HOST_ADD_EVENT: {
      if (!ptr) {
        note("null event");
        break;
      }
      QxEvent ev;
      std::memcpy(&ev, ptr, sizeof ev);
      ev.link = nullptr;
      if (d.keeps(Dsp::kAddedEvents)) d.added_events_.push_back(ev);
      text(event_kind_name(ev.event_kind) + " @" + std::to_string(ev.time_stamp));
      if (ev.time_stamp < d.clock_answer()) note("in the past");
      d.queue(ev, Dsp::Write());
      break;
    }
    case HOST_SET_OUTPUT_TEXT: {
      std::string t = ptr ? std::string(static_cast<const char*>(ptr)) : std::string();
      if (!ptr) note("null text");
      if (!known(index)) note("unknown pin");
      text(t);
      if (d.keeps(Dsp::kTexts))
        d.texts_.push_back({static_cast<int32_t>(index), t, d.clock_answer()});
      if (known(index)) {
        int32_t to = d.text_route(static_cast<int32_t>(index));
        Gui& g = inst.gui_;
        if (to >= 0 && g.exists() && !g.closed_) {
          Gui::Carry m;
          m.pin = to;
          m.is_text = true;
          m.text = std::move(t);
          g.inbox_.push_back(std::move(m));
        }
      }
      break;
    }
    case HOST_PROCESS_CHANGED:
      d.process_entry_ = d.record_->process_entry;
      if (!d.process_entry_)
        h.fault("dsp" + std::to_string(inst.number_) +
                ": HOST_PROCESS_CHANGED with a null process entry");
      break;
    default:
      note("unknown opcode");
      break;
  }
  // Addresses are no stable thing to show: 1 for an address, 0 for null.
  const bool address = op == HOST_GET_PIN_BUFFER || op == HOST_FIRST_CLONE || op == HOST_NEXT_CLONE;
  h.log_.end(e, address ? (result != 0) : result);
  return result;
}

intptr_t Callbacks::gui(PartContext& ctx, int32_t op, intptr_t index, intptr_t value, void* ptr,
                        float opt) {
  Host& h = *ctx.host;
  Instance& inst = *ctx.inst;
  Gui& g = inst.gui_;
  size_t e = h.log_.begin_five(Dir::ToHost, Side::Gui, Kind::Callback, inst.number_, op,
                               gui_callback_name, index, value, ptr, opt, h.clock_);
  auto note = [&](const std::string& n) { h.log_.at(e).note = n; };
  auto text = [&](const std::string& t) {
    if (h.log_.storing()) h.log_.at(e).text = t;
  };
  size_t saved_entry = g.cur_entry_;
  g.cur_entry_ = e;
  intptr_t result = 0;

  switch (op) {
    case GUIHOST_GET_PIN_COUNT:
      result = g.pin_count();
      break;
    case GUIHOST_SET_PIN_TEXT: {
      std::string t = ptr ? std::string(static_cast<const char*>(ptr)) : std::string();
      text(t);
      if (!ptr) note("null text");
      if (!g.find(index)) {
        note("unknown pin");
        break;
      }
      g.store_text(static_cast<int32_t>(index), t, Gui::Origin::Module);
      break;
    }
    case GUIHOST_GET_PIN_TEXT: {
      static const char kEmpty[] = "";
      const GuiPin* p = g.find(index);
      if (!p) {
        note("unknown pin");
        result = reinterpret_cast<intptr_t>(kEmpty);
        text("");
      } else {
        result = reinterpret_cast<intptr_t>(p->text.c_str());
        text(p->text);
      }
      // An address is not a stable result to show; the text is in the entry.
      h.log_.end(e, result);
      h.log_.at(e).result = p ? 1 : 0;
      g.cur_entry_ = saved_entry;
      return result;
    }
    case GUIHOST_ADD_PIN: {
      std::string name = ptr ? std::string(static_cast<const char*>(ptr)) : std::string();
      text(name);
      int32_t at = g.add_pin(static_cast<int32_t>(index), static_cast<int32_t>(value), name);
      note(at >= 0 ? "pin " + std::to_string(at) : "");
      break;
    }
    case GUIHOST_GET_PIN_VALUE: {
      const GuiPin* p = g.find(index);
      if (!p) {
        note("unknown pin");
        if (ptr) std::memset(ptr, 0, 4);
        break;
      }
      if (!ptr) {
        note("null buffer");
        break;
      }
      if (p->is_float()) {
        std::memcpy(ptr, &p->fvalue, 4);
        text(format_float(p->fvalue));
      } else {
        int32_t v = p->is_int() ? p->ivalue : parse_int(p->text);
        std::memcpy(ptr, &v, 4);
        text(format_int(v));
      }
      break;
    }
    case GUIHOST_SET_PIN_VALUE: {
      GuiPin* p = g.find(index);
      if (!p) {
        note("unknown pin");
        break;
      }
      int32_t at = static_cast<int32_t>(index);
      if (p->is_float()) {
        text(format_float(opt));
        g.store_float(at, opt, Gui::Origin::Module);
      } else {
        int32_t v = static_cast<int32_t>(value);
        text(format_int(v));
        g.store_int(at, v, Gui::Origin::Module);
      }
      break;
    }
    case GUIHOST_SET_EXTRA_DATA: {
      std::string t = ptr ? std::string(static_cast<const char*>(ptr)) : std::string();
      text(t);
      if (value != 0 && value != 1000) note("unexpected value");
      GuiPin* p = g.find(index);
      if (!p) {
        note("unknown pin");
        break;
      }
      p->extra = widen(t);
      break;
    }
    case GUIHOST_GET_EXTRA_DATA: {
      const GuiPin* p = g.find(index);
      auto* buf = static_cast<char16_t*>(ptr);
      if (!p) {
        note("unknown pin");
        if (buf && value > 0) buf[0] = 0;
        break;
      }
      const std::u16string& x = p->extra;
      result = g.extra_length_set_ ? g.extra_length_ : static_cast<intptr_t>(x.size()) + 1;
      text(narrow(x));
      if (buf && value > 0) {
        size_t n = std::min(x.size(), static_cast<size_t>(value) - 1);
        std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), buf);
        buf[n] = 0;
      } else if (buf || value != 0) {
        note("length only");
      }
      break;
    }
    case GUIHOST_SET_CAPTURE:
      g.captured_ = true;
      break;
    case GUIHOST_RELEASE_CAPTURE:
      g.captured_ = false;
      break;
    case GUIHOST_GET_CAPTURE:
      result = g.captured_ ? 1 : 0;
      break;
    case GUIHOST_SET_IDLE:
      g.idle_on_ = index != 0;
      break;
    case GUIHOST_FIND_FILE: {
      std::u16string name;
      if (const auto* n = reinterpret_cast<const char16_t*>(index)) {
        for (size_t i = 0; i < 32768 && n[i]; ++i) name += n[i];
      } else {
        note("null name");
      }
      const std::u16string& answer = g.find_file_set_ ? g.find_file_ : name;
      text(narrow(name) + " -> " + narrow(answer));
      auto* buf = static_cast<char16_t*>(ptr);
      if (buf && value > 0) {
        const size_t units = static_cast<size_t>(value);
        if (g.find_file_unterminated_ && answer.size() >= units) {
          std::copy(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(units), buf);
          note("unterminated");
        } else {
          size_t n = std::min(answer.size(), units - 1);
          std::copy(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(n), buf);
          buf[n] = 0;
        }
        result = 1;
      } else {
        note("no buffer");
      }
      break;
    }
    case GUIHOST_QUERY_25:
      result = g.query25_;
      break;
    default:
      note("unknown opcode");
      break;
  }
  g.cur_entry_ = saved_entry;
  h.log_.end(e, result);
  return result;
}

}  // namespace qx

/*
 * Records the calls between host and modules and turns them into text. Log::begin or
 * Log::begin_five stores a Call and gives back its position, Log::at reaches it while it is held,
 * and Log::end writes its result. Positions count from the start of the log, not from the front of
 * calls_: position p sits at calls_[p - base_], and base_ rises as old calls are dropped. open_
 * holds the positions of calls in progress, oldest first, which limit what drop_finished may
 * remove. The queries filter the held calls, and lines and text render them with Call::str.
 */
#include <cstdio>

#include "qx_library.h"
#include "qx_log.h"

namespace qx {

namespace {

// Keeps a number without a name readable in the log: prefix "EVT_" with -1 gives "EVT_-1".
std::string numbered(const char* prefix, int32_t op) {
  return std::string(prefix) + std::to_string(op);
}

// A text as a quoted C literal: stable, bytes above 0x7E and controls as \xNN.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  // Bytes are read as unsigned: as a negative char, 0xE9 would widen to a row of leading F digits
  // under %02X. Here it becomes \xE9, and a line feed becomes \x0A.
  for (unsigned char ch : s) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20 || ch > 0x7E) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

std::string num(intptr_t v) { return std::to_string(static_cast<long long>(v)); }

}  // namespace

std::string dsp_dispatch_name(int32_t op) {
  switch (op) {
    case MOD_OPEN:
      return "MOD_OPEN";
    case MOD_CLOSE:
      return "MOD_CLOSE";
    case MOD_SET_SAMPLE_RATE:
      return "MOD_SET_SAMPLE_RATE";
    case MOD_SET_BLOCK_SIZE:
      return "MOD_SET_BLOCK_SIZE";
    case MOD_GET_PIN_PROPERTIES:
      return "MOD_GET_PIN_PROPERTIES";
    case MOD_RETIRED_7:
      return "MOD_RETIRED_7";
    case MOD_RESUME:
      return "MOD_RESUME";
    case MOD_RETIRED_10:
      return "MOD_RETIRED_10";
    case MOD_GUI_NOTIFY:
      return "MOD_GUI_NOTIFY";
    case MOD_GET_PROCESS_INFO:
      return "MOD_GET_PROCESS_INFO";
    default:
      return numbered("MOD_OP_", op);
  }
}

std::string gui_dispatch_name(int32_t op) {
  switch (op) {
    case GUI_INITIALISE:
      return "GUI_INITIALISE";
    case GUI_CLOSE:
      return "GUI_CLOSE";
    case GUI_PAINT:
      return "GUI_PAINT";
    case GUI_LBUTTON_DOWN:
      return "GUI_LBUTTON_DOWN";
    case GUI_LBUTTON_UP:
      return "GUI_LBUTTON_UP";
    case GUI_MOUSE_MOVE:
      return "GUI_MOUSE_MOVE";
    case GUI_MODULE_MSG:
      return "GUI_MODULE_MSG";
    case GUI_PIN_VALUE_CHANGE:
      return "GUI_PIN_VALUE_CHANGE";
    case GUI_WINDOW_OPEN:
      return "GUI_WINDOW_OPEN";
    case GUI_WINDOW_CLOSE:
      return "GUI_WINDOW_CLOSE";
    case GUI_IDLE:
      return "GUI_IDLE";
    case GUI_NEW_CONNECTION:
      return "GUI_NEW_CONNECTION";
    case GUI_DISCONNECT:
      return "GUI_DISCONNECT";
    default:
      return numbered("GUI_OP_", op);
  }
}

std::string dsp_callback_name(int32_t op) {
  switch (op) {
    case HOST_PIN_STATUS:
      return "HOST_PIN_STATUS";
    case HOST_IS_PIN_CONNECTED:
      return "HOST_IS_PIN_CONNECTED";
    case HOST_SAMPLE_CLOCK:
      return "HOST_SAMPLE_CLOCK";
    case HOST_SEND_MIDI:
      return "HOST_SEND_MIDI";
    case HOST_GET_PIN_BUFFER:
      return "HOST_GET_PIN_BUFFER";
    case HOST_GET_BLOCK_START_CLOCK:
      return "HOST_GET_BLOCK_START_CLOCK";
    case HOST_SLEEP:
      return "HOST_SLEEP";
    case HOST_FIRST_CLONE:
      return "HOST_FIRST_CLONE";
    case HOST_NEXT_CLONE:
      return "HOST_NEXT_CLONE";
    case HOST_GET_PIN_COUNT:
      return "HOST_GET_PIN_COUNT";
    case HOST_ADD_EVENT:
      return "HOST_ADD_EVENT";
    case HOST_SET_OUTPUT_TEXT:
      return "HOST_SET_OUTPUT_TEXT";
    case HOST_PROCESS_CHANGED:
      return "HOST_PROCESS_CHANGED";
    default:
      return numbered("HOST_OP_", op);
  }
}

// These spellings are compared elsewhere: Call::str looks for GUIHOST_SET_PIN_TEXT and
// GUIHOST_GET_PIN_TEXT as strings, and Filter::matches compares whole names. A spelling changed
// here must change there too.
std::string gui_callback_name(int32_t op) {
  switch (op) {
    case GUIHOST_GET_PIN_COUNT:
      return "GUIHOST_GET_PIN_COUNT";
    case GUIHOST_SET_PIN_TEXT:
      return "GUIHOST_SET_PIN_TEXT";
    case GUIHOST_GET_PIN_TEXT:
      return "GUIHOST_GET_PIN_TEXT";
    case GUIHOST_ADD_PIN:
      return "GUIHOST_ADD_PIN";
    case GUIHOST_GET_PIN_VALUE:
      return "GUIHOST_GET_PIN_VALUE";
    case GUIHOST_SET_PIN_VALUE:
      return "GUIHOST_SET_PIN_VALUE";
    case GUIHOST_SET_EXTRA_DATA:
      return "GUIHOST_SET_EXTRA_DATA";
    case GUIHOST_GET_EXTRA_DATA:
      return "GUIHOST_GET_EXTRA_DATA";
    case GUIHOST_SET_CAPTURE:
      return "GUIHOST_SET_CAPTURE";
    case GUIHOST_RELEASE_CAPTURE:
      return "GUIHOST_RELEASE_CAPTURE";
    case GUIHOST_GET_CAPTURE:
      return "GUIHOST_GET_CAPTURE";
    case GUIHOST_SET_IDLE:
      return "GUIHOST_SET_IDLE";
    case GUIHOST_FIND_FILE:
      return "GUIHOST_FIND_FILE";
    case GUIHOST_QUERY_25:
      return "GUIHOST_QUERY_25";
    default:
      return numbered("GUIHOST_OP_", op);
  }
}

std::string event_kind_name(int32_t kind) {
  switch (kind) {
    case EVT_PIN_STATUS:
      return "EVT_PIN_STATUS";
    case EVT_MIDI:
      return "EVT_MIDI";
    case EVT_RESERVED_6:
      return "EVT_RESERVED_6";
    case EVT_RUN_DELAYED:
      return "EVT_RUN_DELAYED";
    default:
      return numbered("EVT_", kind);
  }
}

// Indents by two spaces per nesting level. At depth 1, dsp instance 2 asking the host with index 3
// and value 0, and getting 1, reads "  dsp2 < HOST_IS_PIN_CONNECTED(3, 0) = 1".
std::string Call::str() const {
  std::string s(static_cast<size_t>(depth) * 2, ' ');
  if (side == Side::Lib) {
    s += "lib";
  } else {
    s += side == Side::Dsp ? "dsp" : "gui";
    s += std::to_string(instance);
  }
  s += dir == Dir::ToModule ? " > " : " < ";
  s += name;
  s += '(';
  std::string args;
  auto add = [&args](const std::string& a) {
    // An empty args means that no argument came before: each piece added has at least one
    // character, as even an empty text arrives as two quotes.
    if (!args.empty()) args += ", ";
    args += a;
  };
  bool show_result = true;
  switch (kind) {
    case Kind::Process:
      add(num(index));
      add(num(value));
      show_result = false;
      break;
    case Kind::Event:
      add(event_kind_name(opcode));
      add(num(index));
      add(num(value));
      // Pin ids are stable; tokens and pointers are not.
      add(opcode == EVT_PIN_STATUS ? num(ptr) : (ptr ? "ptr" : "0"));
      show_result = false;
      break;
    default:
      if (side == Side::Dsp && dir == Dir::ToHost &&
          (opcode == HOST_PIN_STATUS || opcode == HOST_SEND_MIDI)) {
        add(num(index));
        add(num(value));
        add("@" + num(ptr));  // the clock the module gave
      } else if (side == Side::Gui && dir == Dir::ToHost && opcode == GUIHOST_FIND_FILE) {
        add(num(value));  // index is the address of the name; the name is in text
      } else {
        add(num(index));
        add(num(value));
      }
      if (opt != 0.0f) add("opt=" + float_text(opt));
      // For the three text callbacks an empty text is still printed, as "", so that setting or
      // getting an empty text shows in the line. Other calls leave an empty text out.
      if (!text.empty() || (dir == Dir::ToHost &&
                            (name == "GUIHOST_SET_PIN_TEXT" || name == "GUIHOST_GET_PIN_TEXT" ||
                             name == "HOST_SET_OUTPUT_TEXT")))
        add(quoted(text));
      break;
  }
  s += args;
  s += ')';
  if (show_result) s += " = " + num(result);
  // Process and event calls end with their clock, where the other kinds show a result.
  if (kind == Kind::Process || kind == Kind::Event) s += " @" + std::to_string(clock);
  if (!note.empty()) s += " [" + note + "]";
  return s;
}

// An empty name or a negative number in the filter leaves that field unchecked, so a call with a
// negative instance can't be picked out by its instance.
bool Filter::matches(const Call& c) const {
  if (!name.empty() && c.name != name) return false;
  if (dir >= 0 && static_cast<int>(c.dir) != dir) return false;
  if (side >= 0 && static_cast<int>(c.side) != side) return false;
  if (instance >= 0 && c.instance != instance) return false;
  return true;
}

// Calls can nest 64 deep before open_ has to allocate again.
Log::Log() { open_.reserve(64); }

namespace {

// The index in `calls` of position `mark`: a dropped position starts at the oldest call held.
size_t held_index(size_t mark, size_t base) { return mark > base ? mark - base : 0; }

}  // namespace

// Copies the matches, so the returned calls outlive a later drop. With base_ at 10, mark 12 starts
// at index 2, while mark 5 starts at index 0 because positions 5 to 9 are gone.
std::vector<Call> Log::since(size_t mark, const Filter& f) const {
  std::vector<Call> out;
  for (size_t i = held_index(mark, base_); i < calls_.size(); ++i)
    if (f.matches(calls_[i])) out.push_back(calls_[i]);
  return out;
}

size_t Log::count(size_t mark, const Filter& f) const {
  size_t n = 0;
  for (size_t i = held_index(mark, base_); i < calls_.size(); ++i)
    n += f.matches(calls_[i]) ? 1 : 0;
  return n;
}

std::vector<std::string> Log::lines(size_t mark, const Filter& f) const {
  std::vector<std::string> out;
  for (size_t i = held_index(mark, base_); i < calls_.size(); ++i)
    if (f.matches(calls_[i])) out.push_back(calls_[i].str());
  return out;
}

std::string Log::text(size_t mark, const Filter& f) const {
  std::string out;
  for (const auto& l : lines(mark, f)) {
    out += l;
    out += '\n';
  }
  return out;
}

// Lifts the keep_from limit for one drop, then restores it for the calls that follow. A call in
// progress stays, and so do the finished calls behind it, since removal works only from the front.
void Log::clear() {
  const size_t saved = keep_from_;
  keep_from_ = kKeepNone;
  drop_finished();
  keep_from_ = saved;
}

void Log::keep_from(size_t position) {
  keep_from_ = position;
  drop_finished();
}

// Drops calls from the front up to the first one a query may still ask for or still in progress.
void Log::drop_finished() {
  // open_ is in ascending order, so its front is the oldest call in progress. With keep_from_ at
  // 10, that call at 7 and base_ at 5, positions 5 and 6 go and base_ stops at 7.
  size_t upto = keep_from_;
  if (!open_.empty() && open_.front() < upto) upto = open_.front();
  while (!calls_.empty() && base_ < upto) {
    calls_.pop_front();
    ++base_;
  }
}

size_t Log::begin(Call c) {
  if (!storing_) return skip();
  // Catches up on calls that an older open call was holding back: end removes nothing itself, so
  // they go when the next call begins.
  if (base_ < keep_from_) drop_finished();
  c.seq = seq_++;
  c.depth = depth_++;
  calls_.push_back(std::move(c));
  const size_t position = base_ + calls_.size() - 1;
  open_.push_back(position);
  return position;
}

size_t Log::skip() {
  // While nothing is stored nothing is held, so the call's position is counted as dropped.
  ++seq_;
  ++depth_;
  return base_++;
}

// Tests storing_ before calling name_of, so that no name or Call is built while the log is off.
size_t Log::begin_five(Dir dir, Side side, Kind kind, int instance, int32_t opcode, NameOf name_of,
                       intptr_t index, intptr_t value, const void* ptr, float opt, uint32_t clock) {
  if (!storing_) return skip();
  return begin(Call::five(dir, side, kind, instance, opcode, name_of(opcode), index, value, ptr,
                          opt, clock));
}

void Log::end(size_t entry, intptr_t result) {
  if (depth_ > 0) --depth_;
  // Calls normally end in reverse order of their start, which makes the last entry the usual
  // match. Otherwise the entry is searched for from the back, and one already removed by unwind or
  // store is simply not found.
  if (!open_.empty() && open_.back() == entry) {
    open_.pop_back();
  } else {
    for (size_t i = open_.size(); i-- > 0;)
      if (open_[i] == entry) {
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  if (entry >= base_ && entry - base_ < calls_.size()) calls_[entry - base_].result = result;
}

// Returns to an earlier nesting level when calls were left without their end. It only ever lowers
// depth and open_; the abandoned calls stay stored but no longer hold back drop_finished.
void Log::unwind(Level to) {
  if (to.depth < depth_) depth_ = to.depth;
  if (to.open < open_.size()) open_.resize(to.open);
}

Call& Log::at(size_t entry) {
  if (entry >= base_ && entry - base_ < calls_.size()) return calls_[entry - base_];
  return scratch_;  // what is written to it is never read
}

void Log::store(bool on) {
  storing_ = on;
  if (on) return;
  // Moves base_ past every held call, so positions already handed out count as dropped: with base_
  // 10 and 4 calls held it becomes 14, and a later end for position 12 writes no result. depth_ is
  // left alone because those calls still lower it when they end.
  base_ += calls_.size();
  calls_.clear();
  open_.clear();
}

// Level 0 is the outermost call in progress. The result is null past the innermost level or when
// the call is no longer held.
const Call* Log::open_call(size_t level) const {
  if (level >= open_.size()) return nullptr;
  const size_t entry = open_[level];
  return entry >= base_ && entry - base_ < calls_.size() ? &calls_[entry - base_] : nullptr;
}

// Stores ptr as a number and never reads through it. seq and depth are left for Log::begin to set.
Call Call::five(Dir dir, Side side, Kind kind, int instance, int32_t opcode, std::string name,
                intptr_t index, intptr_t value, const void* ptr, float opt, uint32_t clock) {
  Call c;
  c.dir = dir;
  c.side = side;
  c.kind = kind;
  c.instance = instance;
  c.opcode = opcode;
  c.name = std::move(name);
  c.index = index;
  c.value = value;
  c.ptr = reinterpret_cast<intptr_t>(ptr);
  c.opt = opt;
  c.clock = clock;
  return c;
}

}  // namespace qx

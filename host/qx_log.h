// The host's ordered log of every call between host and modules, in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace qx {

enum class Side : uint8_t { Lib, Dsp, Gui };    // Lib: the two exports
enum class Dir : uint8_t { ToModule, ToHost };  // host -> module call, or module -> host callback
enum class Kind : uint8_t { Export, Dispatch, Process, Event, Callback };

// One call. Pointers are kept as numbers but never rendered, so rendered lines are stable.
struct Call {
  uint64_t seq = 0;
  Dir dir = Dir::ToModule;
  Side side = Side::Lib;
  Kind kind = Kind::Dispatch;
  int instance = -1;   // the instance's creation number; -1 for export calls
  int depth = 0;       // calls in progress when this one began
  int32_t opcode = 0;  // dispatcher or callback opcode; the event kind for an event
  std::string name;    // "MOD_OPEN", "GUIHOST_SET_PIN_TEXT", "process", "event", "makeModule"...
  intptr_t index = 0;  // process: offset; event: int_value1
  intptr_t value = 0;  // process: count; event: int_value2
  intptr_t ptr = 0;    // the pointer argument as a number; event: ptr_value
  float opt = 0.0f;
  uint32_t clock = 0;  // the host's sample clock answer when the call began (event: its time)
  intptr_t result = 0;
  std::string text;  // a text passed or answered (pin texts, names, values read or written)
  std::string note;  // "unknown pin", "late", "depth limit", ... empty when all was in order

  // A call of the five arguments (dispatcher or callback).
  static Call five(Dir dir, Side side, Kind kind, int instance, int32_t opcode, std::string name,
                   intptr_t index, intptr_t value, const void* ptr, float opt, uint32_t clock);

  bool to_host() const { return dir == Dir::ToHost; }
  // A stable line: indent by depth, "dsp0 > MOD_OPEN(0, 0) = 0", "  gui1 < GUIHOST_SET_PIN_TEXT(3,
  // "abc") = 0", "dsp0 > process(0, 64) @128", "dsp0 > event(EVT_PIN_STATUS, 0, 0, 2) @0".
  std::string str() const;
};

// Which calls to select. Empty name = any name.
struct Filter {
  std::string name;
  int dir = -1;       // -1 any, else static_cast<int>(Dir)
  int side = -1;      // -1 any, else static_cast<int>(Side)
  int instance = -1;  // -1 any
  Filter() = default;
  Filter(const char* n) : name(n) {}             // NOLINT: a name alone is the common filter
  Filter(std::string n) : name(std::move(n)) {}  // NOLINT
  Filter& only(Dir d) {
    dir = static_cast<int>(d);
    return *this;
  }
  Filter& only(Side s) {
    side = static_cast<int>(s);
    return *this;
  }
  Filter& of(int inst) {
    instance = inst;
    return *this;
  }
  bool matches(const Call& c) const;
};

// Positions in the log number every call since the log began (mark()); they stay valid when
// older calls are dropped, and a query from a dropped position starts at the oldest call held.
class Log {
 public:
  static constexpr size_t kKeepNone = SIZE_MAX;  // keep_from(): hold only calls in progress

  Log();

  // Position to query from later: entries made after this call.
  size_t mark() const { return base_ + calls_.size(); }
  // The oldest position still held; the calls held are positions first() to mark() - 1.
  size_t first() const { return base_; }
  const std::deque<Call>& all() const { return calls_; }
  std::vector<Call> since(size_t mark, const Filter& f = Filter()) const;
  size_t count(size_t mark, const Filter& f = Filter()) const;
  // Rendered lines (Call::str) of the selected entries, and those lines joined with '\n'.
  std::vector<std::string> lines(size_t mark, const Filter& f = Filter()) const;
  std::string text(size_t mark, const Filter& f = Filter()) const;
  void clear();  // drops every finished call held; positions go on counting

  // How much history is held, for users that read less than the whole run:
  // - keep_from(p): no query will start before position p, so the calls before it are dropped
  //   as the log goes on. Calls still in progress are held whatever p says: a fault report names
  //   them. keep_from(0), the default, holds the whole run; keep_from(kKeepNone) only the calls
  //   in progress.
  // - store(false): no call is held at all, not even one in progress, and the host builds no
  //   entry (storing() tells it); positions still count, at() gives a scratch entry. For a
  //   benchmark, whose host path should cost the module and the call alone.
  void keep_from(size_t position);
  size_t kept_from() const { return keep_from_; }
  void store(bool on);  // off also drops every call held
  bool storing() const { return storing_; }

  // For the host: a call begins (entered with the current depth, which then grows) and ends.
  size_t begin(Call c);
  // begin(Call::five(...)) with the name `name_of(opcode)`; builds nothing while not storing.
  using NameOf = std::string (*)(int32_t);
  size_t begin_five(Dir dir, Side side, Kind kind, int instance, int32_t opcode, NameOf name_of,
                    intptr_t index, intptr_t value, const void* ptr, float opt, uint32_t clock);
  void end(size_t entry, intptr_t result);
  // The entry at a position; a scratch entry for a position not held.
  Call& at(size_t entry);
  int depth() const { return depth_; }
  // The nesting now, and a return to it: for a call left by an exception, whose end() never came.
  struct Level {
    int depth = 0;
    size_t open = 0;
  };
  Level level() const { return {depth_, open_.size()}; }
  void unwind(Level to);
  // The calls in progress, outermost first (level 0), while they are stored; null past them.
  // Allocates nothing, so a crash report may read it.
  size_t open_count() const { return open_.size(); }
  const Call* open_call(size_t level) const;

 private:
  void drop_finished();
  size_t skip();  // begin() while nothing is stored

  std::deque<Call> calls_;
  size_t base_ = 0;           // the position of calls_.front()
  size_t keep_from_ = 0;      // positions before it may be dropped
  std::vector<size_t> open_;  // positions of the stored calls in progress, outermost first
  bool storing_ = true;
  Call scratch_;
  uint64_t seq_ = 0;
  int depth_ = 0;
};

// Readable opcode names for each table; "MOD_OP_99"-style names for unknown opcodes.
std::string dsp_dispatch_name(int32_t op);
std::string gui_dispatch_name(int32_t op);
std::string dsp_callback_name(int32_t op);
std::string gui_callback_name(int32_t op);
std::string event_kind_name(int32_t kind);

}  // namespace qx

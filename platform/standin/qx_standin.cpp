// The stand-in's keys, clock, generator and module names, and the steering of them.
// Plain process-wide state without locks: one thread at a time (see qx_platform.h).
#include <dlfcn.h>

#include <array>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "qx_platform.h"
#include "qx_platform_control.h"
#include "qx_standin_internal.h"

namespace {

constexpr int32_t kKeyCount = 256;

struct Key {
  bool down = false;
  bool pressed = false;  // pressed since the previous query
};

struct ModuleName {
  std::string lower;  // the name as marked, ASCII lower case
  bool loaded = false;
};

using SteadyClock = std::chrono::steady_clock;

// Taken when the library is loaded, which is when the program starts for a host that links it.
const SteadyClock::time_point g_load_time = SteadyClock::now();

struct State {
  std::array<Key, kKeyCount> keys{};

  bool clock_fixed = false;
  uint32_t clock_ms = 0;  // the fixed reading while clock_fixed

  uint32_t rand_state = 1;
  std::vector<int32_t> rand_steered;
  size_t rand_next = 0;

  // Entries are never removed before a reset, so a name keeps its handle (the entry's address).
  std::deque<ModuleName> modules;
};

State g_state;
const char g_program_anchor = 0;  // its address is the program's handle

bool valid_key(int32_t vkey) { return vkey >= 0 && vkey < kKeyCount; }

// Two's-complement reading of a 32-bit pattern, without an implementation-defined conversion.
int32_t to_signed(uint32_t v) {
  return v < 0x80000000u ? static_cast<int32_t>(v)
                         : static_cast<int32_t>(v - 0x80000000u) - INT32_MAX - 1;
}

uint32_t real_clock_ms() {
  const auto elapsed = SteadyClock::now() - g_load_time;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));  // modulo 2^32
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_name(const char* name) {
  std::string s(name);
  for (char& c : s) c = ascii_lower(c);
  return s;
}

ModuleName* find_module(const std::string& lower) {
  for (ModuleName& m : g_state.modules)
    if (m.lower == lower) return &m;
  return nullptr;
}

}  // namespace

extern "C" {

int16_t qxp_GetAsyncKeyState(int32_t vkey) {
  if (!valid_key(vkey)) return 0;
  Key& key = g_state.keys[static_cast<size_t>(vkey)];
  int32_t result = (key.down ? 0x8000 : 0) | (key.pressed ? 1 : 0);
  key.pressed = false;
  return static_cast<int16_t>(result >= 0x8000 ? result - 0x10000 : result);
}

void* qxp_GetModuleHandleA(const char* name) {
  if (name == nullptr) return const_cast<char*>(&g_program_anchor);
  ModuleName* m = find_module(lower_name(name));
  return (m != nullptr && m->loaded) ? m : nullptr;
}

int32_t qxp_clock(void) {
  return to_signed(g_state.clock_fixed ? g_state.clock_ms : real_clock_ms());
}

int32_t qxp_rand(void) {
  if (g_state.rand_next < g_state.rand_steered.size()) {
    const int32_t v = g_state.rand_steered[g_state.rand_next++];
    return static_cast<int32_t>(static_cast<uint32_t>(v) & QXP_RAND_MAX);
  }
  g_state.rand_state = g_state.rand_state * 214013u + 2531011u;
  return static_cast<int32_t>((g_state.rand_state >> 16) & QXP_RAND_MAX);
}

void qxp_srand(uint32_t seed) { g_state.rand_state = seed; }

qx_hinstance qxp_instance_of_address(const void* address) {
  Dl_info info{};
  if (address != nullptr && dladdr(address, &info) != 0 && info.dli_fbase != nullptr)
    return info.dli_fbase;
  return const_cast<char*>(&g_program_anchor);
}

int qxp_ctl_available(void) { return 1; }

void qxp_ctl_reset(void) {
  g_state = State{};
  qxp_standin::reset_calendar();
  qxp_standin::reset_fpu();
}

void qxp_ctl_set_key(int32_t vkey, int down) {
  if (!valid_key(vkey)) return;
  Key& key = g_state.keys[static_cast<size_t>(vkey)];
  if (down && !key.down) key.pressed = true;
  key.down = down != 0;
}

void qxp_ctl_press_key(int32_t vkey) {
  if (!valid_key(vkey)) return;
  Key& key = g_state.keys[static_cast<size_t>(vkey)];
  key.pressed = true;
  key.down = false;
}

void qxp_ctl_set_clock(int32_t ms) {
  g_state.clock_fixed = true;
  g_state.clock_ms = static_cast<uint32_t>(ms);
}

void qxp_ctl_advance_clock(int32_t ms) {
  if (!g_state.clock_fixed) {
    g_state.clock_ms = real_clock_ms();
    g_state.clock_fixed = true;
  }
  g_state.clock_ms += static_cast<uint32_t>(ms);  // modulo 2^32, negative steps included
}

void qxp_ctl_real_clock(void) { g_state.clock_fixed = false; }

void qxp_ctl_set_rand_sequence(const int32_t* values, int32_t count) {
  g_state.rand_steered.clear();
  g_state.rand_next = 0;
  if (values != nullptr && count > 0) g_state.rand_steered.assign(values, values + count);
}

void qxp_ctl_set_module_loaded(const char* name, int loaded) {
  if (name == nullptr) return;
  const std::string lower = lower_name(name);
  ModuleName* m = find_module(lower);
  if (m == nullptr) {
    if (!loaded) return;
    g_state.modules.push_back(ModuleName{lower, false});
    m = &g_state.modules.back();
  }
  m->loaded = loaded != 0;
}

}  // extern "C"

// The platform stand-in's facilities a scenario steers: keys, clock, rand, time, module names.
// Where the facilities are the system's own (Windows) each command is a script error.
#include <cstdint>
#include <string>
#include <vector>

#include "qx_platform_control.h"
#include "qxhost_script_commands.h"

namespace qxhost::script {

namespace {

// The commands make their control call first and come here afterwards, so where steering is
// unavailable the script stops with an error instead of going on as if the call had worked.
void steered(const char* verb) {
  if (!qxp_ctl_available())
    throw ScriptError(std::string(verb) + ": the platform cannot be steered here");
}

void set_key(Session&, Args& a) {
  int32_t vk = a.int32("key code", 0, 255);
  size_t how = a.choice("key action", {"down", "up", "press"});
  a.done();
  // Choice 2 is a press with its own call. For the other two, how == 0 turns "down" into true and
  // "up" into false.
  if (how == 2)
    qxp_ctl_press_key(vk);
  else
    qxp_ctl_set_key(vk, how == 0);
  steered("key");
}

void set_clock(Session&, Args& a) {
  size_t how = a.choice("clock action", {"set", "advance", "real"});
  // "real" takes no number, so none is read for it and ms stays an unused 0.
  int32_t ms = how == 2 ? 0 : a.int32("milliseconds");
  a.done();
  if (how == 0)
    qxp_ctl_set_clock(ms);
  else if (how == 1)
    qxp_ctl_advance_clock(ms);
  else
    qxp_ctl_real_clock();
  steered("clock");
}

void set_rand(Session&, Args& a) {
  std::vector<int32_t> v;
  while (a.more()) {
    // Checked before the push, so exactly kMaxList values are accepted and the next one throws.
    if (v.size() >= kMaxList)
      throw ScriptError("more than " + std::to_string(kMaxList) + " values");
    v.push_back(a.int32("rand value"));
  }
  // The loop has taken every remaining word, so no done() is needed. With no values the sequence
  // is passed with a count of 0.
  qxp_ctl_set_rand_sequence(v.data(), static_cast<int32_t>(v.size()));
  steered("rand");
}

void set_time(Session&, Args& a) {
  int64_t seconds = a.integer("seconds", INT64_MIN, INT64_MAX);
  int32_t zone = a.more() ? a.int32("UTC offset", -86400, 86400) : 0;
  a.done();
  qxp_ctl_set_time(seconds, zone);
  steered("time");
}

void set_module(Session&, Args& a) {
  const std::string name = a.text("module name");
  size_t how = a.choice("module state", {"loaded", "unloaded"});
  a.done();
  qxp_ctl_set_module_loaded(name.c_str(), how == 0);
  steered("module");
}

const Command kTable[] = {
    {"key", set_key},   {"clock", set_clock},   {"rand", set_rand},
    {"time", set_time}, {"module", set_module},
};

}  // namespace

extern const CommandGroup kPlatformCommands = group(kTable);

}  // namespace qxhost::script

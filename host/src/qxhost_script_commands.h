// The commands of the scenario language, in groups by what they drive. A command is one row of
// its group's table, beside its handler; Session::execute looks the first word up in the groups.
// The README's command table lists them for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "qxhost_script_args.h"
#include "qxhost_script_session.h"

namespace qxhost::script {

struct Command {
  const char* verb;
  void (*run)(Session& s, Args& a);  // the words after the verb
};

struct CommandGroup {
  const Command* commands;
  size_t count;
};

template <size_t N>
constexpr CommandGroup group(const Command (&table)[N]) {
  return {table, N};
}

// VALUE INDEX [TEXT] of message and dspnotify: ptr() is the text when one is given, else null.
struct NoticeWords {
  explicit NoticeWords(Args& a);
  int32_t value = 0, index = 0;
  bool has_text = false;
  std::string text;
  void* ptr() { return has_text ? &text[0] : nullptr; }
};

// qxhost_script_setup.cpp: load, new, pins, rate, block, open, init, start, close.
extern const CommandGroup kSetupCommands;
// qxhost_script_gui.cpp: what a user and the host do to a GUI part.
extern const CommandGroup kGuiCommands;
// qxhost_script_dsp.cpp: what reaches a DSP part: inputs, values, states, events, answers.
extern const CommandGroup kDspCommands;
// qxhost_script_host.cpp: processing and the host's session-wide settings, marks and dispatch.
extern const CommandGroup kHostCommands;
// qxhost_script_platform.cpp: the platform stand-in: keys, clock, rand, time, module names.
extern const CommandGroup kPlatformCommands;
// qxhost_script_print.cpp: print and its forms.
extern const CommandGroup kPrintCommands;

}  // namespace qxhost::script

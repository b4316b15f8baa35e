// What the rest of a scenario can still show, worked out before it runs, so that a long run holds
// no more than a later print can read: the call log from the oldest position a later `print log`
// starts from (a mark, or the start when no mark comes before it), and the records of an
// instance's DSP part (states, texts, sleeps, MIDI, output samples) only while a later
// `print INST ...` shows them.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "qxhost_script_words.h"

namespace qxhost::script {

class Session;

class Plan {
 public:
  // The words of every line; a line that does not split into words is empty (the run stops
  // there). What a line would refuse when it runs does not matter: the plan only ever keeps more.
  explicit Plan(const std::vector<std::vector<Token>>& lines);

  // After line `line` (0-based) of the script ran in `s`: lets the host drop what no later line
  // can show.
  void after(size_t line, Session& s);

 private:
  static constexpr size_t kNever = 0;  // "until" of what no later line reads (lines count from 1)
  static constexpr size_t kKinds = 5;  // states, texts, sleeps, midi, output

  // Per line: the last line (1-based) whose `print log` starts at the mark this line sets.
  std::vector<size_t> mark_until_;
  size_t start_until_ = kNever;  // the same for the start of the log
  // The positions of marks set so far that a later line still reads, by the line that set them.
  std::map<size_t, size_t> live_marks_;
  // Per instance name and record kind: the last line (1-based) that prints it.
  std::map<std::string, std::array<size_t, kKinds>> print_until_;
};

}  // namespace qxhost::script

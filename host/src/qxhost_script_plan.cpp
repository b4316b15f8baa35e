#include "qxhost_script_plan.h"

#include <algorithm>

#include "qxhost_script_session.h"

namespace qxhost::script {

namespace {

constexpr size_t kNoLine = SIZE_MAX;

// The record kinds a print form shows, in the order of Plan::print_until_, with what they hold.
struct RecordForm {
  const char* word;
  uint32_t record;
};
constexpr RecordForm kRecordForms[] = {
    {"states", qx::Dsp::kStatuses}, {"texts", qx::Dsp::kTexts},   {"sleeps", qx::Dsp::kSleeps},
    {"midi", qx::Dsp::kMidi},       {"output", qx::Dsp::kOutput},
};

bool is(const std::vector<Token>& words, size_t i, const char* word) {
  return i < words.size() && words[i].text == word;
}

}  // namespace

Plan::Plan(const std::vector<std::vector<Token>>& lines) : mark_until_(lines.size(), kNever) {
  static_assert(sizeof kRecordForms / sizeof kRecordForms[0] == kKinds, "one entry a kind");
  size_t last_mark = kNoLine;  // the line of the last `mark`; none: the start of the log
  std::map<std::string, size_t> named;
  for (size_t line = 0; line < lines.size(); ++line) {
    const std::vector<Token>& w = lines[line];
    if (is(w, 0, "mark")) {
      last_mark = line;
      if (w.size() > 1) named[w[1].text] = line;
    } else if (is(w, 0, "print") && is(w, 1, "log")) {
      // As `print log` reads its words: `name X` and `inst X` are filters, any other word a mark.
      size_t from = last_mark;
      bool known = true;
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i].text == "name" || w[i].text == "inst") {
          ++i;
          continue;
        }
        auto it = named.find(w[i].text);
        known = it != named.end();  // an unknown mark is a script error: the run ends there
        if (known) from = it->second;
      }
      if (known) (from == kNoLine ? start_until_ : mark_until_[from]) = line + 1;
    } else if (is(w, 0, "print") && w.size() > 2) {
      for (size_t k = 0; k < kKinds; ++k)
        if (w[2].text == kRecordForms[k].word) print_until_[w[1].text][k] = line + 1;
    }
  }
}

void Plan::after(size_t line, Session& s) {
  const size_t now = line + 1;  // lines up to here have run
  if (line < mark_until_.size() && mark_until_[line] > now) live_marks_[line] = s.last_mark;
  for (auto it = live_marks_.begin(); it != live_marks_.end();)
    it = mark_until_[it->first] > now ? std::next(it) : live_marks_.erase(it);
  size_t from = start_until_ > now ? 0 : qx::Log::kKeepNone;
  for (const auto& m : live_marks_) from = std::min(from, m.second);
  if (from != s.host().log().kept_from()) s.host().log().keep_from(from);

  for (auto& [name, inst] : s.insts) {
    qx::Dsp& d = inst->dsp();
    if (!d.exists()) continue;
    uint32_t wanted = 0;
    auto p = print_until_.find(name);
    if (p != print_until_.end())
      for (size_t k = 0; k < kKinds; ++k)
        if (p->second[k] > now) wanted |= kRecordForms[k].record;
    if (wanted == d.kept_records()) continue;
    d.keep_records(wanted);
    // Records dropped: what `forget` put behind of them starts again from none.
    Session::Seen& seen = s.seen[name];
    if (!d.keeps(qx::Dsp::kStatuses)) seen.states = 0;
    if (!d.keeps(qx::Dsp::kTexts)) seen.texts = 0;
    if (!d.keeps(qx::Dsp::kSleeps)) seen.sleeps = 0;
    if (!d.keeps(qx::Dsp::kMidi)) seen.midi = 0;
  }
}

}  // namespace qxhost::script

/*
 * Keeps one program-wide record of what qxhost is doing and, after a crash, turns it into a
 * one-line message. describe_crash combines that record with the calls still open in the host's
 * log, so both must be current before module code runs.
 */
#include "qxhost_context.h"

#include <cstdio>

namespace qxhost {

Doing& doing() {
  static Doing d;
  return d;
}

void describe_crash(char* out, size_t size, const char* fault) {
  const Doing& d = doing();
  const char* where = d.where.empty() ? "qxhost" : d.where.c_str();
  const qx::Call* call = nullptr;
  if (d.host) {
    // The innermost host -> module call among the calls in progress is where the fault happened.
    const qx::Log& log = d.host->log();
    // Goes from the innermost level outwards and passes over calls to the host: if a module was
    // called at level 0 and called back at level 1, level 0 is chosen.
    for (size_t level = log.open_count(); level-- > 0 && !call;) {
      const qx::Call* c = log.open_call(level);
      if (c && c->dir == qx::Dir::ToModule) call = c;
    }
  }
  if (!call) {
    std::snprintf(out, size, "%s: crashed outside any module call: %s", where, fault);
    return;
  }
  const char* side = call->side == qx::Side::Lib   ? "lib"
                     : call->side == qx::Side::Dsp ? "dsp"
                                                   : "gui";
  const auto& insts = d.host->instances();
  // The instance number is an index into instances(), and may not be listed there yet, hence the
  // range check.
  if (call->instance >= 0 && static_cast<size_t>(call->instance) < insts.size()) {
    const qx::Instance& inst = *insts[static_cast<size_t>(call->instance)];
    std::snprintf(out, size, "%s: the module \"%s\" of %s crashed: %s, during %s%d > %s", where,
                  inst.type().name.c_str(), inst.library().path().c_str(), fault, side,
                  call->instance, call->name.c_str());
  } else if (call->instance >= 0) {  // a part still being made: its file is the one being added
    std::snprintf(out, size, "%s: the module file %s crashed: %s, during %s%d > %s", where,
                  d.file.c_str(), fault, side, call->instance, call->name.c_str());
  } else {
    // A negative instance belongs to no part, so no number follows the side.
    std::snprintf(out, size, "%s: the module file %s crashed: %s, during %s > %s", where,
                  d.file.c_str(), fault, side, call->name.c_str());
  }
}

}  // namespace qxhost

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
    // The calls in progress are, for each depth below the current one, the last entry made at
    // that depth; the innermost host -> module call among them is where the fault happened.
    const std::vector<qx::Call>& calls = d.host->log().all();
    size_t pos = calls.size();
    for (int level = d.host->log().depth() - 1; level >= 0 && !call; --level) {
      while (pos > 0 && calls[pos - 1].depth != level) --pos;
      if (pos == 0) break;
      const qx::Call& c = calls[--pos];
      if (c.dir == qx::Dir::ToModule) call = &c;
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
  if (call->instance >= 0 && static_cast<size_t>(call->instance) < insts.size()) {
    const qx::Instance& inst = *insts[static_cast<size_t>(call->instance)];
    std::snprintf(out, size, "%s: the module \"%s\" of %s crashed: %s, during %s%d > %s", where,
                  inst.type().name.c_str(), inst.library().path().c_str(), fault, side,
                  call->instance, call->name.c_str());
  } else if (call->instance >= 0) {  // a part still being made: its file is the one being added
    std::snprintf(out, size, "%s: the module file %s crashed: %s, during %s%d > %s", where,
                  d.file.c_str(), fault, side, call->instance, call->name.c_str());
  } else {
    std::snprintf(out, size, "%s: the module file %s crashed: %s, during %s > %s", where,
                  d.file.c_str(), fault, side, call->name.c_str());
  }
}

}  // namespace qxhost

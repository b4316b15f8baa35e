// Checks of what audio-path modules tell the host about their streams.
#pragma once

#include <string>
#include <vector>

#include "qx_host.h"

namespace qx_checks {

// A stream state or sleep request as a line: "8:ST_ONE_CHANGE@64" for HOST_PIN_STATUS (DSP pin
// id, state, the clock the module gave) and "sleep@128" for HOST_SLEEP (the host's clock when it
// was asked); empty for any other call.
inline std::string StreamCall(const qx::Call& c) {
  if (c.to_host() && c.name == "HOST_PIN_STATUS") {
    return std::to_string(c.index) + ":" + qx::state_name(static_cast<int32_t>(c.value)) + "@" +
           std::to_string(static_cast<uint32_t>(c.ptr));
  }
  if (c.to_host() && c.name == "HOST_SLEEP") return "sleep@" + std::to_string(c.clock);
  return std::string();
}

// The stream states and sleep requests instance `instance` sent since `mark`, in order, from the
// host's call log.
inline std::vector<std::string> StreamCalls(const qx::Host& host, size_t mark, int instance) {
  std::vector<std::string> out;
  for (const qx::Call& c :
       host.log().since(mark, qx::Filter().only(qx::Dir::ToHost).of(instance))) {
    std::string line = StreamCall(c);
    if (!line.empty()) out.push_back(std::move(line));
  }
  return out;
}

// Makes `members` one voice-clone group and opens them in its order: the first open numbers them
// all, each later one again.
inline void OpenCloneGroup(qx::Host& host, const std::vector<qx::Instance*>& members) {
  host.clone_group(members);
  for (qx::Instance* m : members) m->dsp().open();
}

}  // namespace qx_checks

// The sleep countdown of the audio-path modules. When a module's output is about to stop
// changing it starts the countdown with its block size and installs a countdown process
// function, which does the module's normal work for the block and then counts the block off:
// once the count is used up it asks the host to sleep, on that block and on every later one for
// as long as the countdown process stays installed (the count is not reset).
#pragma once

#include <stdint.h>

#include "QXModule_base.h"

inline void qx_sleep_countdown_start(int& countdown, int32_t block_size) { countdown = block_size; }

// Counts `sample_count` samples off and sends HOST_SLEEP when none are left. A used-up count
// stays at or below 0 without running on (it would overflow after enough blocks).
inline void qx_sleep_countdown_step(QXModule_base& module, int& countdown, int32_t sample_count) {
  if (countdown > 0) {
    countdown = sample_count >= countdown ? 0 : countdown - (sample_count > 0 ? sample_count : 0);
  }
  if (countdown <= 0) module.CallHost(HOST_SLEEP, 0, 0, nullptr, 0.0f);
}

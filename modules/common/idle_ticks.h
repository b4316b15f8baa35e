// Idle-call counting of the panel time-outs and animations.
#pragma once

#include <stdint.h>

// Counts one idle call. The count stops at the int range instead of overflowing, which only a
// time-out near INT32_MAX idle calls can reach; a stopped count still compares as reached.
inline void qx_count_tick(int& ticks) {
  if (ticks < INT32_MAX) ++ticks;
}

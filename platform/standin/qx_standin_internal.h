// Pieces of the stand-in that live in separate sources but reset together.
#pragma once

#include <stdint.h>

namespace qxp_standin {

void reset_calendar();
void reset_fpu();

// The UTC offset that local times are given in, seconds east of UTC.
int32_t utc_offset();

}  // namespace qxp_standin

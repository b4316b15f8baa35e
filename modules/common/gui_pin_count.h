// The pins a GUI part's host reports (GUIHOST_GET_PIN_COUNT, repeated pins included), counted
// from pin `first` on: the repeated pins of a module whose fixed pins come first.
#pragma once

#include <stdint.h>

#include "QXGUI_base.h"

// The host's pin count less `first` (0 or more), kept in the range where `first` plus the result
// is still an int, so that a pin index formed from it never overflows.
inline int qx_gui_pins_from(QXGUI_base& gui, int first) {
  const int64_t n =
      static_cast<int64_t>(gui.CallHost(GUIHOST_GET_PIN_COUNT, 0, 0, nullptr, 0.0f)) - first;
  if (n > static_cast<int64_t>(INT32_MAX) - first) return INT32_MAX - first;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int>(n);
}

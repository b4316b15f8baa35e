// The pin table of a label deliverable: its own leading rows (lists, output pair, "Clear"), its
// sixteen value pins of one row, then "Default Text" and "Time-Out".
#pragma once

#include <stddef.h>

#include <array>

#include "qx_pin_table.h"

constexpr int kQxLabelValues = 16;

template <size_t H>
constexpr std::array<QXPinRow, H + kQxLabelValues + 2> qx_label_pin_table(const QXPinRow (&head)[H],
                                                                          const QXPinRow& value) {
  std::array<QXPinRow, H + kQxLabelValues + 2> rows{};
  size_t i = 0;
  for (; i < H; ++i) rows[i] = head[i];
  for (int k = 0; k < kQxLabelValues; ++k) rows[i++] = value;
  rows[i++] = {"Default Text", DR_INPUT, DT_STRING, nullptr, nullptr, IO_UI_COMMUNICATION};
  rows[i] = {"Time-Out", DR_INPUT, DT_INT32, nullptr, nullptr, IO_UI_COMMUNICATION};
  return rows;
}

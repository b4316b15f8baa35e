// The pin table of a label deliverable: its own leading rows (lists, output pair, "Clear"), its
// sixteen value pins of one row, then "Default Text" and "Time-Out"; and where the label frame
// finds each of those pins.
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

// Where a label finds its pins.
struct QxLabelPins {
  int lists[3];      // lists that must all be non-empty, read in this order
  int list_count;    // 2 or 3
  int output_first;  // output pair, written in this order
  int output_second;
  int clear;        // "Clear"
  int first_value;  // value pins first_value .. last_value
  int last_value;
  int position_offset;  // position k of value pin p is p - position_offset
  int default_text;     // "Default Text"
  int time_out;         // "Time-Out", in idle calls
};

// The roles of the pins of a table built by qx_label_pin_table from `head`: the value pins,
// "Default Text" and "Time-Out" follow the head, the first value pin at position 1. The
// deliverable names the roles of its head rows:
//   QxLabelPinRoles(kHead).lists(0, 1, 2).outputs(3, 4).clear(5)
class QxLabelPinRoles {
 public:
  template <size_t H>
  constexpr explicit QxLabelPinRoles(const QXPinRow (&)[H]) : m_pins{} {
    const int head = static_cast<int>(H);
    m_pins.first_value = head;
    m_pins.last_value = head + kQxLabelValues - 1;
    m_pins.position_offset = head - 1;
    m_pins.default_text = head + kQxLabelValues;
    m_pins.time_out = head + kQxLabelValues + 1;
  }

  // The lists, in reading order; with two, the third slot is unused.
  constexpr QxLabelPinRoles lists(int first, int second) const {
    QxLabelPinRoles next = *this;
    next.m_pins.lists[0] = first;
    next.m_pins.lists[1] = second;
    next.m_pins.lists[2] = -1;
    next.m_pins.list_count = 2;
    return next;
  }
  constexpr QxLabelPinRoles lists(int first, int second, int third) const {
    QxLabelPinRoles next = lists(first, second);
    next.m_pins.lists[2] = third;
    next.m_pins.list_count = 3;
    return next;
  }
  // The output pair, in the order it is written.
  constexpr QxLabelPinRoles outputs(int first, int second) const {
    QxLabelPinRoles next = *this;
    next.m_pins.output_first = first;
    next.m_pins.output_second = second;
    return next;
  }
  constexpr QxLabelPinRoles clear(int pin) const {
    QxLabelPinRoles next = *this;
    next.m_pins.clear = pin;
    return next;
  }
  constexpr operator QxLabelPins() const { return m_pins; }

 private:
  QxLabelPins m_pins;
};

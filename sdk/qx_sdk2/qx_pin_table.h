// Pin tables: a module declares its pins as a static array of rows in answer order, and its
// getPinProperties answers from it.
#pragma once

#include "qx_records.h"

struct QXPinRow {
  const char* name;
  int32_t direction;         // EDirection
  int32_t type;              // EPlugDataType
  const char* default_text;  // or null
  const char* type_extra;    // choice list or range text, or null
  int32_t flags;             // IO_* flags
};

// Fills `p` (all zero on entry) from row `index` of `rows`, writing only the fields that are not
// 0, and binds `member` (may be null). False for an index outside the table.
bool qx_fill_pin(const QXPinRow* rows, int32_t count, int32_t index, QXPinProperties* p,
                 void* member = nullptr);

template <int32_t N>
bool qx_fill_pin(const QXPinRow (&rows)[N], int32_t index, QXPinProperties* p,
                 void* member = nullptr) {
  return qx_fill_pin(rows, N, index, p, member);
}

/*
 * Answers a pin query by copying one row of a static table into the caller's record.
 */
#include "qx_pin_table.h"

bool qx_fill_pin(const QXPinRow* rows, int32_t count, int32_t index, QXPinProperties* p,
                 void* member) {
  if (index < 0 || index >= count) return false;
  const QXPinRow& row = rows[index];
  if (member != nullptr) p->variable_ptr = member;
  // Skipping 0 loses nothing in a zeroed record: 0 already means DR_INPUT and DT_CHOICE.
  if (row.direction != 0) p->direction = row.direction;
  if (row.type != 0) p->pin_type = row.type;
  if (row.name != nullptr) p->pin_name = row.name;
  if (row.default_text != nullptr) p->default_text = row.default_text;
  if (row.type_extra != nullptr) p->type_extra = row.type_extra;
  if (row.flags != 0) p->flags = row.flags;
  return true;
}

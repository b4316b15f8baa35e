// Walking the fields of a comma list without copying it.
#pragma once

#include <string_view>

#include "qx_text.h"

// Calls `f(k, field)` for fields k = 1, 2, ... of `list`, at most `max_fields` of them, and
// returns how many it visited. A field is the text between one "," and the next (the first starts
// at the beginning). With `with_tail` the text after the last comma is a field too, so a list of
// c commas has c + 1 fields and one that ends with "," an empty last field; without it only
// fields closed by a comma count and the rest of the text is ignored.
template <class F>
int qx_for_each_field(std::string_view list, int max_fields, bool with_tail, F&& f) {
  int k = 0;
  size_t start = 0;
  while (k < max_fields) {
    const size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) {
      if (with_tail) f(++k, qx_substr(list, start));
      break;
    }
    f(++k, qx_substr(list, start, comma - start));
    start = comma + 1;
  }
  return k;
}

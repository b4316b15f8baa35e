// Building pin tables of many like pins at compile time.
#pragma once

#include <stddef.h>

#include <array>

#include "qx_pin_table.h"

// Row `head` followed by N copies of `repeat`: a pin table of one pin and N pins of one name.
template <size_t N>
constexpr std::array<QXPinRow, N + 1> qx_head_and_repeats(const QXPinRow& head,
                                                          const QXPinRow& repeat) {
  std::array<QXPinRow, N + 1> rows{};
  rows[0] = head;
  for (size_t i = 1; i <= N; ++i) rows[i] = repeat;
  return rows;
}

// The static names "<prefix>1" to "<prefix>N" of numbered pins; names[k] is "<prefix>k".
template <int N>
struct QxNumberedNames {
  static_assert(N > 0 && N < 1000, "up to three digits");
  static constexpr size_t kPrefixLimit = 16;

  constexpr explicit QxNumberedNames(const char* prefix) {
    for (int k = 1; k <= N; ++k) {
      char* name = text[k - 1];
      size_t i = 0;
      for (; i < kPrefixLimit && prefix[i] != '\0'; ++i) name[i] = prefix[i];
      char digits[3] = {};
      int n = 0;
      for (int v = k; v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
      while (n > 0) name[i++] = digits[--n];
    }
  }
  constexpr const char* operator[](int k) const { return text[k - 1]; }

  char text[N][kPrefixLimit + 4] = {};
};

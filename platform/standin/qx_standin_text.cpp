// The stand-in's conversions between wide texts and the ANSI code page, Windows-1252: one code
// unit to one byte and back, by the table generated from the system's own conversions.
#include <algorithm>

#include "qx_cp1252_table.h"
#include "qx_platform.h"

namespace {

// The byte of one code unit: its entry in the table, '?' for a unit the table does not list.
unsigned char to_cp1252(char16_t c) {
  const QxCp1252Unit* const end = qx_cp1252_units + qx_cp1252_unit_count;
  const QxCp1252Unit* const at = std::lower_bound(
      qx_cp1252_units, end, c, [](const QxCp1252Unit& e, char16_t unit) { return e.unit < unit; });
  return at != end && at->unit == c ? at->byte : '?';
}

// What both conversions share: the arguments they take, the failure (dst left empty where it can
// be), and the end (dst terminated, the result).
bool usable(const void* src, int32_t src_len, const void* dst, int32_t dst_cap) {
  return src != nullptr && src_len != 0 && src_len >= -1 && dst_cap >= 0 &&
         (dst != nullptr || dst_cap == 0);
}

template <typename Dst>
int32_t failed(Dst* dst, int32_t dst_cap) {
  if (dst != nullptr && dst_cap > 0) dst[0] = 0;
  return 0;
}

template <typename Dst>
int32_t finish(Dst* dst, int32_t dst_cap, int32_t needed, int32_t written) {
  if (dst_cap == 0) return needed;
  dst[written < dst_cap - 1 ? written : dst_cap - 1] = 0;
  return needed <= dst_cap ? needed : 0;
}

}  // namespace

extern "C" int32_t qxp_WideToAnsi(const qx_wchar* src, int32_t src_len, char* dst,
                                  int32_t dst_cap) {
  if (!usable(src, src_len, dst, dst_cap)) return failed(dst, dst_cap);
  const bool to_nul = src_len == -1;
  int32_t needed = 0;   // bytes the whole conversion takes
  int32_t written = 0;  // bytes placed in dst
  for (int32_t i = 0; to_nul || i < src_len; ++i) {
    const char16_t c = src[i];
    if (needed == INT32_MAX) return failed(dst, dst_cap);  // beyond a 32-bit count
    ++needed;
    if (dst_cap > 0 && written < dst_cap) dst[written++] = static_cast<char>(to_cp1252(c));
    if (to_nul && c == 0) break;
  }
  return finish(dst, dst_cap, needed, written);
}

extern "C" int32_t qxp_AnsiToWide(const char* src, int32_t src_len, qx_wchar* dst,
                                  int32_t dst_cap) {
  if (!usable(src, src_len, dst, dst_cap)) return failed(dst, dst_cap);
  const bool to_nul = src_len == -1;
  int32_t needed = 0;  // one unit a byte, all of them placed while dst has room
  for (int32_t i = 0; to_nul || i < src_len; ++i) {
    if (needed == INT32_MAX) return failed(dst, dst_cap);  // beyond a 32-bit count
    ++needed;
    if (i < dst_cap) dst[i] = qx_cp1252_bytes[static_cast<unsigned char>(src[i])];
    if (to_nul && src[i] == 0) break;
  }
  return finish(dst, dst_cap, needed, needed);
}
